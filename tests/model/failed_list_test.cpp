// A display list the GL has no memory for: the model deletes it and draws immediately from then
// on. The GL's own error query is wrapped at link time (--wrap=glGetError), so that the one
// query after compiling can answer GL_OUT_OF_MEMORY, which Mesa gives for no list of test size.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>

#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tds_writer.h"

namespace {
GLenum injectedError = GL_NO_ERROR;
int injectedTaken = 0;
}  // namespace

extern "C" GLenum __real_glGetError();

// The next query answers the injected error once; every other one asks the GL.
extern "C" GLenum __wrap_glGetError() {
    if (injectedError == GL_NO_ERROR) return __real_glGetError();
    GLenum error = injectedError;
    injectedError = GL_NO_ERROR;
    ++injectedTaken;
    return error;
}

namespace {

const int viewSize = 32;
const unsigned squareColour = 0x20A040;

// One square of the given colour over the right half of the view.
std::string writeSquare(const TempFolder& folder) {
    tds::Material material;
    material.name = "paint";
    material.r = 0x20, material.g = 0xA0, material.b = 0x40;
    tds::Mesh mesh;
    mesh.name = "square";
    mesh.points = {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    mesh.groups = {{"paint", {0, 1}}};
    folder.write("data/model/square.3ds", tds::modelFile({material}, {mesh}));
    return "data/model/square.3ds";
}

scripted::Frame drawn(Model& model) {
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    model.drawSolid();
    glFinish();
    return scripted::readFrame();
}

bool anyListExists() {
    for (GLuint name = 1; name < 16; ++name)
        if (glIsList(name)) return true;
    return false;
}

TEST(FailedList, IsDeletedAndTheModelDrawsImmediatelyFromThenOn) {
    scripted::reset();
    scripted::GlContext context(viewSize, viewSize);
    ASSERT_TRUE(context.ok());
    TempFolder folder;
    Model model(writeSquare(folder).c_str());

    injectedError = GL_OUT_OF_MEMORY;
    scripted::Frame first = drawn(model);
    ASSERT_EQ(injectedTaken, 1) << "the compile did not ask for the GL's error";
    EXPECT_EQ(first.rgbAt(24, 16), squareColour) << "the failed frame still draws the model";
    EXPECT_EQ(first.rgbAt(8, 16), 0u);
    EXPECT_EQ(model.solidList, 0u);
    EXPECT_FALSE(anyListExists()) << "the failed list was not deleted";

    // Vertices moved after the failure show: the drawing is issued anew each time.
    for (MeshObject& object : model.modelData.objects)
        for (int32_t v = 0; v < object.numVerts; ++v) object.verts[v].x -= 1;
    scripted::Frame moved = drawn(model);
    EXPECT_EQ(moved.rgbAt(8, 16), squareColour);
    EXPECT_EQ(moved.rgbAt(24, 16), 0u);
    model.drawWireframe();
    EXPECT_EQ(model.solidList, 0u);
    EXPECT_EQ(model.wireframeList, 0u);
    EXPECT_FALSE(anyListExists()) << "a list was compiled after the failure";
    EXPECT_EQ(injectedTaken, 1);
}

TEST(FailedList, AListThatCompilesIsKept) {
    scripted::reset();
    scripted::GlContext context(viewSize, viewSize);
    ASSERT_TRUE(context.ok());
    TempFolder folder;
    Model model(writeSquare(folder).c_str());
    EXPECT_EQ(drawn(model).rgbAt(24, 16), squareColour);
    EXPECT_NE(model.solidList, 0u);
    EXPECT_TRUE(glIsList(model.solidList));
    for (MeshObject& object : model.modelData.objects)
        for (int32_t v = 0; v < object.numVerts; ++v) object.verts[v].x -= 1;
    EXPECT_EQ(drawn(model).rgbAt(24, 16), squareColour) << "replayed as compiled";
}

}  // namespace
