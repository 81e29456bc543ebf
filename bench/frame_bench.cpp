// Frames of the viewer's scene at 800 x 600 in the headless context: every demo model, a
// generated 1,000,000-triangle model, and two generated models drawn as files opened by name
// (one of many materials in interleaved face groups, one with transparent and tiled ones),
// solid and wire frame, drawn immediately and from the
// compiled lists; the compiled frame by turns with a bare replay of the same calls (for the
// wire frame a plain GL_LINES list of the same segments) in a frame that holds nothing else.
// Then the first draw of each model (the compile), the scene's start up to its first frame,
// and the memory the lists take.
//
// Runs in the demo data folder written by the demo_data target.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "platform/scripted/scripted.h"
#include "scene/demo_scene.h"
#include "state/globals.h"
#include "tests/support/demo_fixture.h"
#include "tests/support/tds_writer.h"

namespace {

const int frameWidth = 800, frameHeight = 600;
const int bigObjects = 16, bigColumns = 251, bigRows = 126;  // 16 x 62,500 triangles
const int bigModel = demo::modelCount;                       // its number among the models
// The models drawn by material groups, and their size: 16 tiles of 101 x 51 vertices.
const int manyMaterialsModel = bigModel + 1, transparentModel = bigModel + 2;
const int lastModel = transparentModel;
const int fileColumns = 101, fileRows = 51, manyMaterials = 64;

DemoScene* scene = nullptr;
// The generated models, by number less bigModel.
Model* generated[3] = {nullptr, nullptr, nullptr};
std::string bigPath;

std::string modelName(int model) {
    if (model == bigModel) return "million";
    if (model == manyMaterialsModel) return "manyMaterials";
    if (model == transparentModel) return "transparent";
    std::string file = demo::modelFiles[model];
    return file.substr(0, file.find('.'));
}

// One tile of the big model: a wavy grid in the file's plane y = 0, which faces the start
// camera, with texture coordinates when textured.
tds::Mesh bigTile(int index, bool textured, int columns = bigColumns, int rows = bigRows) {
    const int bigColumns = columns, bigRows = rows;
    tds::Mesh mesh;
    mesh.name = "Tile" + std::to_string(index);
    const float side = 1.0f;
    const float left = -2.0f + side * float(index % 4), bottom = -2.0f + side * float(index / 4);
    for (int r = 0; r < bigRows; ++r) {
        for (int c = 0; c < bigColumns; ++c) {
            float u = float(c) / float(bigColumns - 1), v = float(r) / float(bigRows - 1);
            float x = left + side * u, z = bottom + side * v;
            mesh.points.push_back({x, 0.05f * std::sin(9 * x) * std::cos(7 * z), z});
            if (textured) mesh.uvs.push_back({u, v});
        }
    }
    tds::MaterialGroup group{textured ? "Checker" : "Clay", {}};
    for (int r = 0; r + 1 < bigRows; ++r) {
        for (int c = 0; c + 1 < bigColumns; ++c) {
            uint16_t a = uint16_t(r * bigColumns + c), b = uint16_t(a + 1);
            uint16_t d = uint16_t(a + bigColumns), e = uint16_t(d + 1);
            for (tds::Triangle face : {tds::Triangle{a, b, e}, tds::Triangle{a, e, d}}) {
                group.faces.push_back(uint16_t(mesh.faces.size()));
                mesh.faces.push_back(face);
            }
        }
    }
    mesh.groups.push_back(group);
    return mesh;
}

// Half the tiles coloured, half textured with a demo texture.
bool writeBigModel(const std::string& path) {
    std::vector<tds::Mesh> tiles;
    for (int i = 0; i < bigObjects; ++i) tiles.push_back(bigTile(i, i % 2 == 1));
    std::vector<tds::Material> materials = {{"Clay", 190, 120, 90, ""},
                                            {"Checker", 255, 255, 255, "checker.bmp"}};
    return tds::writeFile(path, tds::modelFile(materials, tiles));
}

// A tile of a model drawn by material groups: its faces dealt out to materialCount groups in
// runs of a row's faces, so that every material has faces all over the tile.
tds::Mesh groupedTile(int index, int materialCount, int firstMaterial) {
    tds::Mesh mesh = bigTile(index, true, fileColumns, fileRows);
    std::vector<tds::MaterialGroup> groups(static_cast<size_t>(materialCount));
    for (int m = 0; m < materialCount; ++m) groups[size_t(m)].material = "M" + std::to_string(firstMaterial + m);
    const size_t rowFaces = size_t(fileColumns - 1) * 2;
    for (size_t face = 0; face < mesh.faces.size(); ++face)
        groups[(face / rowFaces + size_t(index)) % size_t(materialCount)].faces.push_back(uint16_t(face));
    mesh.groups = groups;
    return mesh;
}

tds::Material fileMaterial(int index, bool textured) {
    return tds::Material{"M" + std::to_string(index), uint8_t(40 + 3 * index), uint8_t(200 - 2 * index),
                         uint8_t(90 + index), textured ? "CHECKER.BMP" : ""};
}

// 64 materials, every fourth textured; each tile has faces of 16 of them.
bool writeManyMaterialsModel(const std::string& path) {
    std::vector<tds::Material> materials;
    for (int m = 0; m < manyMaterials; ++m) materials.push_back(fileMaterial(m, m % 4 == 0));
    std::vector<tds::Mesh> tiles;
    for (int i = 0; i < bigObjects; ++i) tiles.push_back(groupedTile(i, 16, (i * 16) % manyMaterials));
    return tds::writeFile(path, tds::modelFile(materials, tiles));
}

// Four materials: opaque, transparent, textured and tiled, transparent and textured.
bool writeTransparentModel(const std::string& path) {
    std::vector<tds::Bytes> materials;
    const tds::Bytes tiling = tds::join({tds::chunk(tds::MAP_U_SCALE, tds::f32(3)),
                                         tds::chunk(tds::MAP_ROTATION, tds::f32(20))});
    for (int m = 0; m < 4; ++m) {
        tds::Bytes clear = m % 2 == 1 ? tds::intPercentChunk(tds::TRANSPARENCY, 50) : tds::Bytes{};
        materials.push_back(tds::materialBlock(fileMaterial(m, m >= 2), clear, m >= 2 ? tiling : tds::Bytes{}));
    }
    std::vector<tds::Mesh> tiles;
    for (int i = 0; i < bigObjects; ++i) tiles.push_back(groupedTile(i, 4, 0));
    return tds::writeFile(path, tds::modelFileOfBlocks(materials, tiles));
}

// The model drawn in slot 0 while a benchmark runs; a generated model takes the slot meanwhile.
class Selected {
public:
    explicit Selected(int model) : swapped(model >= bigModel), slot(model - bigModel) {
        if (swapped) std::swap(scene->models[0], generated[slot]);
        scene->modelIndex = swapped ? 0 : model;
    }
    ~Selected() {
        if (swapped) std::swap(scene->models[0], generated[slot]);
    }
    Model* operator->() const { return scene->models[scene->modelIndex]; }
    Model& operator*() const { return *scene->models[scene->modelIndex]; }

private:
    bool swapped;
    int slot;
};

void dropLists(Model& model) {
    if (model.solidList) glDeleteLists(model.solidList, 1);
    if (model.wireframeList) glDeleteLists(model.wireframeList, 1);
    model.solidList = model.wireframeList = 0;
}

int64_t triangleCount(const Model& model) {
    int64_t count = 0;
    for (const MeshObject& object : model.modelData.objects) count += object.numFaces;
    return count;
}

double arrayBytes(const Model& model) {
    double bytes = 0;
    for (const MeshObject& o : model.modelData.objects)
        bytes += double(o.numVerts) * 2 * sizeof(Vec3) + double(o.numTexVerts) * sizeof(Vec2) +
                 double(o.numFaces) * sizeof(Face);
    return bytes;
}

// What the process holds on its heap; the software rasteriser keeps list data there.
double heapBytes() {
    struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

void renderSceneFrame() {
    FrameInput noInput;
    scene->renderFrame(noInput);
    glFinish();
}

// ---- Frames of the scene ----

void sceneFrames(benchmark::State& state, int model, bool wireframe, bool lists) {
    Selected selected(model);
    selected->useDisplayLists = lists;
    scene->switches.wireframe = wireframe;
    renderSceneFrame();  // compiles on the first draw
    for (auto _ : state) renderSceneFrame();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(triangleCount(*selected));
    selected->useDisplayLists = true;
    scene->switches.wireframe = false;
}

// ---- Bare replays: the model's triangles, or its edges as GL_LINES, and nothing else ----

// The scene's view from the start camera with the headlight, lit, and no overlay.
void beginBareFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(frameWidth) / double(frameHeight), double(0.09f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 5, 0, 0, 4, 0, 1, 0);
    const GLfloat light[] = {0, 0, 5, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glRotatef(-90, 1, 0, 0);
    glEnable(GL_LIGHTING);
}

bool inRange(const MeshObject& object, const Face& face) {
    for (int32_t index : face.vertexIndex)
        if (index < 0 || index >= object.numVerts) return false;
    return true;
}

// The calls the model sends for one corner, written out again.
void sendEnd(const Model& model, const MeshObject& object, int32_t index) {
    glNormal3fv(&object.normals[index].x);
    if (object.hasTexture && object.materialId >= 0 && object.materialId < 100) {
        if (object.texVerts && index < object.numTexVerts) glTexCoord2fv(&object.texVerts[index].u);
    } else if (object.materialId >= 0 &&
               size_t(object.materialId) < model.modelData.materials.size()) {
        glColor3ubv(model.modelData.materials[object.materialId].color);
    }
    glVertex3fv(&object.verts[index].x);
}

// Per object its texture state, then every face's three edges as GL_LINES with the model's
// corner calls at both ends: the pixels of the model's wire frame, in the plainest list.
void compileBareSegments(const Model& model) {
    for (const MeshObject& object : model.modelData.objects) {
        bool textured = object.hasTexture && object.materialId >= 0 && object.materialId < 100;
        if (textured)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        glColor3ub(255, 255, 255);
        if (textured) glBindTexture(GL_TEXTURE_2D, model.textureIds[object.materialId]);
        if (!object.faces || !object.verts || !object.normals) continue;
        glBegin(GL_LINES);
        for (int32_t f = 0; f < object.numFaces; ++f) {
            const Face& face = object.faces[f];
            if (!inRange(object, face)) continue;
            for (int k = 0; k < 3; ++k) {
                sendEnd(model, object, face.vertexIndex[k]);
                sendEnd(model, object, face.vertexIndex[(k + 1) % 3]);
            }
        }
        glEnd();
    }
}

// A model drawn by material groups issues the same calls in its list as immediately: its bare
// list holds those.
GLuint compileBare(Model& model, bool wireframe) {
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    if (wireframe && model.options.materialGroups)
        model.drawWireframeImmediate();
    else if (wireframe)
        compileBareSegments(model);
    else
        model.drawSolidImmediate();
    glEndList();
    return list;
}

void drawBareFrame(GLuint list) {
    beginBareFrame();
    glCallList(list);
    glDisable(GL_LIGHTING);
    glFinish();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A scene frame from the compiled lists and a bare frame, by turns, so that both meet the same
// load on the machine; sceneToBare is the scene's frame rate over the bare one.
void compiledAgainstBare(benchmark::State& state, int model, bool wireframe) {
    Selected selected(model);
    scene->switches.wireframe = wireframe;
    GLuint list = compileBare(*selected, wireframe);
    renderSceneFrame();  // compiles the model's list
    double sceneSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        renderSceneFrame();
        sceneSeconds += secondsSince(start);
        start = std::chrono::steady_clock::now();
        drawBareFrame(list);
        bareSeconds += secondsSince(start);
    }
    glDeleteLists(list, 1);
    scene->switches.wireframe = false;
    double frames = double(state.iterations());
    state.counters["sceneFps"] = frames / sceneSeconds;
    state.counters["bareFps"] = frames / bareSeconds;
    state.counters["sceneToBare"] = bareSeconds / sceneSeconds;
}

// ---- The first draw in a mode: compiling, and replaying once ----

// The time is the first draw's; compileMs is that less the replay that follows it.
void firstDraw(benchmark::State& state, int model, bool wireframe) {
    Selected selected(model);
    double compileSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropLists(*selected);
        beginBareFrame();
        glFinish();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        wireframe ? selected->drawWireframe() : selected->drawSolid();
        glFinish();
        double first = secondsSince(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        wireframe ? selected->drawWireframe() : selected->drawSolid();
        glFinish();
        compileSeconds += first - secondsSince(start);
        state.ResumeTiming();
    }
    glDisable(GL_LIGHTING);
    state.counters["compileMs"] = 1000 * compileSeconds / double(state.iterations());
}

// ---- Memory of the lists ----

// The heap growth of one more list of the model, averaged over three compiled after a first
// one (which also pays for what the rasteriser sets up once). Small lists share the vertex
// buffers of earlier ones, so only the large models' figures say much.
void listMemory(benchmark::State& state, int model, bool wireframe) {
    Selected selected(model);
    const int counted = 3;
    double bytes = 0;
    for (auto _ : state) {
        dropLists(*selected);
        std::vector<GLuint> lists;
        double before = 0;
        for (int i = 0; i <= counted; ++i) {
            glFinish();
            if (i == 1) before = heapBytes();
            GLuint& list = wireframe ? selected->wireframeList : selected->solidList;
            list = 0;
            wireframe ? selected->drawWireframe() : selected->drawSolid();
            lists.push_back(list);
        }
        glFinish();
        bytes = (heapBytes() - before) / counted;
        for (GLuint list : lists) glDeleteLists(list, 1);
        selected->solidList = selected->wireframeList = 0;
    }
    state.counters["listMB"] = bytes / 1e6;
    state.counters["arraysMB"] = arrayBytes(*selected) / 1e6;
    state.counters["listPerArrayByte"] = bytes / arrayBytes(*selected);
}

// ---- Start: the scene built (ten imports, their textures) and its first frame drawn ----

void startToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        delete scene;
        scene = nullptr;
        glFinish();
        state.ResumeTiming();
        scene = new DemoScene();
        renderSceneFrame();
    }
    if (sceneError || !scripted::boxes().empty())
        state.SkipWithError("the scene reported a failure");
}

// Every demo model compiled in one mode, one after the other, as if all were drawn at start.
void compileAllTen(benchmark::State& state, bool wireframe) {
    for (auto _ : state) {
        state.PauseTiming();
        for (Model* model : scene->models) dropLists(*model);
        beginBareFrame();
        glFinish();
        state.ResumeTiming();
        for (Model* model : scene->models) wireframe ? model->drawWireframe() : model->drawSolid();
        glFinish();
    }
    glDisable(GL_LIGHTING);
}

template <typename... Args>
benchmark::internal::Benchmark* add(const std::string& name, Args&&... args) {
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void registerAll() {
    const char* const modes[] = {"solid", "wireframe"};
    for (int model = 0; model <= lastModel; ++model) {
        for (bool wireframe : {false, true}) {
            std::string name = modelName(model) + "/" + modes[wireframe];
            add("Frame/" + name + "/immediate", sceneFrames, model, wireframe, false);
            add("Frame/" + name + "/compiled", sceneFrames, model, wireframe, true);
            add("AgainstBare/" + name, compiledAgainstBare, model, wireframe)->MinTime(2.0);
            add("FirstDraw/" + name, firstDraw, model, wireframe)
                ->Iterations(model >= bigModel || model == 0 ? 3 : 10);
            add("ListMemory/" + name, listMemory, model, wireframe)->Iterations(1);
        }
    }
    add("Start/SceneAndFirstFrame", startToFirstFrame)->Iterations(3);
    for (bool wireframe : {false, true})
        add(std::string("Start/CompileAllTen/") + modes[wireframe], compileAllTen, wireframe)
            ->Iterations(3);
}

bool setUp() {
    std::error_code error;
    std::filesystem::current_path(VERTIKO_DEMO_RUN_DIR, error);
    if (error) return std::fprintf(stderr, "frame_bench: no demo data folder\n"), false;
    bigPath = demo::makeTemporaryFolder();
    if (bigPath.empty()) return false;
    const std::string folder = bigPath;
    bigPath += "/million.3ds";
    std::filesystem::copy_file("data/checker.bmp", folder + "/checker.bmp", error);
    if (error || !writeBigModel(bigPath) || !writeManyMaterialsModel(folder + "/many.3ds") ||
        !writeTransparentModel(folder + "/transparent.3ds"))
        return false;
    scripted::reset();
    Settings.width = frameWidth;
    Settings.height = frameHeight;
    Settings.fullscreen = true;  // the scene takes the settings size, as in full screen
    sceneError = 0;
    scene = new DemoScene();
    generated[0] = new Model(bigPath.c_str());
    generated[1] = new Model((folder + "/many.3ds").c_str(), fileModelOptions());
    generated[2] = new Model((folder + "/transparent.3ds").c_str(), fileModelOptions());
    if (sceneError) return std::fprintf(stderr, "frame_bench: the scene failed\n"), false;
    return true;
}

void tearDown() {
    for (Model* model : generated) delete model;
    delete scene;
    if (!bigPath.empty()) {
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(bigPath).parent_path(), error);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    scripted::GlContext context(frameWidth, frameHeight);
    bool ready = context.ok() && setUp();
    if (ready) {
        registerAll();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    tearDown();
    return ready ? 0 : 1;
}
