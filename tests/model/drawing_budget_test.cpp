// A window frame's drawing within its budget: the pieces drawn from the arrays stop once the
// frame has run past its time with input waiting, never outside such a frame; pieces shrink
// where they take long; a model whose first drawing ran past the budget is never compiled.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include <vector>

#include "model/array_drawing.h"
#include "model/drawable_model.h"
#include "model/drawing_budget.h"
#include "platform/scripted/scripted.h"

namespace {

// A strip of count triangles across the view, with its normals.
struct Strip {
    std::vector<Vec3> verts, normals;
    std::vector<Face> faces;
    MeshObject object;

    explicit Strip(int count) {
        for (int i = 0; i <= count / 2 + 1; ++i)
            for (float y : {-0.5f, 0.5f}) {
                verts.push_back(Vec3{-0.9f + 1.8f * float(i) / float(count / 2 + 1), y, 0});
                normals.push_back(Vec3{0, 0, 1});
            }
        for (int t = 0; t < count; ++t) {
            int i = t / 2;
            if (t % 2 == 0) faces.push_back(Face{{2 * i, 2 * i + 1, 2 * i + 2}});
            else faces.push_back(Face{{2 * i + 1, 2 * i + 3, 2 * i + 2}});
        }
        object.numVerts = int32_t(verts.size());
        object.numFaces = int32_t(faces.size());
        object.verts = verts.data();
        object.normals = normals.data();
        object.faces = faces.data();
    }
    ~Strip() { object = MeshObject(); }
};

// The triangles that reach the rasteriser while draw runs.
template <typename Draw>
GLuint trianglesDrawn(Draw draw) {
    GLuint query = 0, drawn = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &drawn);
    glDeleteQueries(1, &query);
    return drawn;
}

bool waiting() { return true; }
bool nothingWaiting() { return false; }

class DrawingBudget : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.ok());
        scripted::setPerformanceFrequency(1000);
        scripted::advanceCounterOnEachRead(0);
    }
    void TearDown() override {
        endBudgetedFrame();
        scripted::advanceCounterOnEachRead(0);
    }
    scripted::GlContext context{64, 64};
    Strip strip{20000};
};

// A clock that moves 50 ms at each reading, against a budget of 250 ms: the first few pieces
// go, then the frame stops where input waits; without input, or answering nothing, it runs to
// the end; outside a budgeted frame every piece is drawn.
TEST_F(DrawingBudget, PiecesStopOnceTheFrameRanPastItsBudgetWithInputToAnswer) {
    const GLsizei corners = GLsizei(strip.faces.size() * 3);
    const GLuint* indices = reinterpret_cast<const GLuint*>(strip.faces.data());
    auto drawAll = [&] {
        CornerPieces pieces(500);
        drawCornersFromArrays(strip.object, false, indices, corners, pieces);
    };
    struct Case {
        const char* name;
        bool budgeted;
        bool answerDue;
        InputWaiting input;
        bool cut;
    } cases[] = {
        {"no budgeted frame", false, false, waiting, false},
        {"nothing to answer", true, false, nothingWaiting, false},
        {"input waiting", true, false, waiting, true},
        {"the frame's own input to answer", true, true, nothingWaiting, true},
    };
    for (const Case& c : cases) {
        scripted::advanceCounterOnEachRead(50);
        if (c.budgeted) startBudgetedFrame(0.25, c.answerDue, c.input);
        GLuint drawn = trianglesDrawn(drawAll);
        EXPECT_EQ(c.budgeted && !drawingGoesOn(), c.cut) << c.name;
        endBudgetedFrame();
        scripted::advanceCounterOnEachRead(0);
        if (c.cut) {
            EXPECT_GT(drawn, 0u) << c.name << ": the pieces before the budget ran out are drawn";
            EXPECT_LT(drawn, 20000u / 4) << c.name;
        } else {
            EXPECT_EQ(drawn, 20000u) << c.name;
        }
    }
    EXPECT_EQ(trianglesDrawn(drawAll), 20000u) << "after the frame, everything is drawn again";
}

// A piece that takes more than an eighth of the budget halves the pieces of the rest of the
// frame and of the next ones, down to 128 triangles; quick pieces grow them back, never past
// the plain size.
TEST_F(DrawingBudget, PiecesShrinkWhereTheyTakeLongAndGrowBack) {
    startBudgetedFrame(0.8, false, nothingWaiting);
    for (int i = 0; i < 20; ++i) pieceTook(budgetedPieceTriangles(4096), 0.001);
    EXPECT_EQ(budgetedPieceTriangles(4096), 4096);
    pieceTook(4096, 0.2);
    EXPECT_EQ(budgetedPieceTriangles(4096), 2048);
    for (int i = 0; i < 10; ++i) pieceTook(budgetedPieceTriangles(4096), 0.2);
    EXPECT_EQ(budgetedPieceTriangles(4096), 128);
    for (int i = 0; i < 10; ++i) pieceTook(budgetedPieceTriangles(4096), 0.001);
    EXPECT_EQ(budgetedPieceTriangles(4096), 4096);
    endBudgetedFrame();
    EXPECT_EQ(budgetedPieceTriangles(4096), 4096) << "outside a budgeted frame, the plain size";
}

// The first drawing of a model that ran past the budget leaves it uncompiled, drawn in pieces
// at every frame; a quick one is compiled at its second drawing, as always.
TEST_F(DrawingBudget, AModelTooSlowForTheBudgetIsNeverCompiled) {
    for (bool slow : {false, true}) {
        DrawableModel model(false);
        model.modelData.objectCount = 1;
        model.modelData.objects.resize(1);
        MeshObject& object = model.modelData.objects[0];
        object = strip.object;
        model.compileAtSecondDraw = true;
        for (int frame = 0; frame < 3; ++frame) {
            scripted::advanceCounterOnEachRead(slow ? 100 : 0);
            startBudgetedFrame(0.25, false, nothingWaiting);
            model.drawSolid();
            endBudgetedFrame();
        }
        scripted::advanceCounterOnEachRead(0);
        EXPECT_EQ(model.tooSlowForLists, slow);
        EXPECT_EQ(bool(glIsList(1)) || bool(glIsList(2)), !slow) << (slow ? "slow" : "quick");
        object = MeshObject();
        model.modelData.objects.clear();
    }
}

}  // namespace

namespace {

// A model of the strip drawn by material batches, as files opened by name are.
struct BatchedStrip {
    Strip strip{20000};
    DrawableModel model{true};
    BatchedStrip() {
        model.modelData.objectCount = 1;
        model.modelData.objects.resize(1);
        model.modelData.objects[0] = strip.object;
        model.prepare();
    }
    ~BatchedStrip() {
        model.modelData.objects[0] = MeshObject();
        model.modelData.objects.clear();
    }
};

// The faces sent one by one stop too, between batches and every few thousand faces; but a
// display list compiled in a budgeted frame holds the whole model, since it is replayed whole
// ever after.
TEST_F(DrawingBudget, FacesSentOneByOneStopTooButACompiledListHoldsTheWholeModel) {
    BatchedStrip batched;
    ASSERT_FALSE(batched.model.faceBatches.empty());
    scripted::advanceCounterOnEachRead(100);
    startBudgetedFrame(0.25, true, nothingWaiting);
    GLuint sentOneByOne = trianglesDrawn([&] { batched.model.drawSolidImmediate(); });
    endBudgetedFrame();
    EXPECT_GT(sentOneByOne, 0u);
    EXPECT_LT(sentOneByOne, 20000u);

    startBudgetedFrame(0.25, true, nothingWaiting);
    GLuint compiledAndReplayed = trianglesDrawn([&] { batched.model.drawSolid(); });
    endBudgetedFrame();
    scripted::advanceCounterOnEachRead(0);
    EXPECT_EQ(compiledAndReplayed, 20000u);
    EXPECT_EQ(trianglesDrawn([&] { batched.model.drawSolid(); }), 20000u) << "the list, replayed";
}

}  // namespace
