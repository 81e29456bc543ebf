// Where a file's model is placed before it is drawn: the file's up axis and the fit, as the
// modelview that placeFileModel leaves.
#include <cmath>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "inspect/file_model_drawing.h"
#include "inspect/model_fit.h"
#include "platform/scripted/scripted.h"
#include "state/globals.h"
#include "tests/model/case_names.h"
#include "view/camera.h"
#include "view/frame_input.h"

namespace {

struct Point {
    double x, y, z;
};

// Where the current modelview takes the point.
Point placed(const Point& p) {
    // OpenGL hands the matrix back column by column, so a row's entries lie four apart and m[12]
    // to m[14] are the translation. The bottom row is left out because moves, turns and scalings
    // keep it at 0, 0, 0, 1.
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    return Point{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                 m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                 m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

ModelFit fitOf(double x, double y, double z, double scale) {
    ModelFit fit;
    fit.centre[0] = x, fit.centre[1] = y, fit.centre[2] = z;
    fit.scale = scale;
    return fit;
}

// The expected point comes from taking off the centre, then scaling, then turning (x, y, z) to (x,
// z, -y) when z is up. With centre (1, 2, 3) and scale 2, the point (1, 3, 3) becomes (0, 1, 0),
// then (0, 2, 0), then (0, 0, -2).
struct PlacementCase {
    const char* what;
    bool yUp;
    bool fitted;
    ModelFit fit;
    Point inFile, expected;  // a point of the file, and where it lands from an identity view
};
PRINT_CASE_AS_WHAT(PlacementCase)

const PlacementCase placementCases[] = {
    {"y up unfitted stays as it is", true, false, ModelFit(), {1, 2, 3}, {1, 2, 3}},
    {"z up turns the file's z to the view's y", false, false, ModelFit(), {1, 2, 3}, {1, 3, -2}},
    {"the fit's centre goes to the origin", true, true, fitOf(1, 2, 3, 2), {1, 2, 3}, {0, 0, 0}},
    {"the fit scales about its centre", true, true, fitOf(1, 2, 3, 2), {2, 2, 3}, {2, 0, 0}},
    {"z up turns after the fit", false, true, fitOf(1, 2, 3, 2), {1, 3, 3}, {0, 0, -2}},
    {"z up turns the fitted z to y", false, true, fitOf(1, 2, 3, 0.5), {1, 2, 5}, {0, 1, 0}},
};

class FileModelPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FileModelPlacement, TakesTheFilesPointWhereTheViewShowsIt) {
    const PlacementCase& c = GetParam();
    scripted::GlContext context(8, 8);
    ASSERT_TRUE(context.ok());
    // The key table is global, so a value left there by an earlier test could otherwise reach this
    // one.
    keys['T'] = keys['S'] = 0;
    Camera camera(Camera::AwayFromCursor{});
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    placeFileModel(camera, c.yUp, c.fitted ? &c.fit : nullptr, FrameInput());
    Point p = placed(c.inFile);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5);
    // Checked both ways: the fit's scaling also changes the length of normals, while an unfitted
    // model must leave the state off, as a new context has it.
    EXPECT_EQ(c.fitted, bool(glIsEnabled(GL_NORMALIZE))) << "a fitted model's normals are renormalised";
}

INSTANTIATE_TEST_SUITE_P(Cases, FileModelPlacement, ::testing::ValuesIn(placementCases),
                         NameByWhat());

}  // namespace
