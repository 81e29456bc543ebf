#include "model/drawable_model.h"

#include "model/drawing_budget.h"

#include <utility>

namespace {

const int textureSlots = 100;

// Objects are drawn with their texture only when their material has a slot in the table.
bool drawsTextured(const MeshObject& object) {
    return object.hasTexture && object.materialId >= 0 && object.materialId < textureSlots;
}

bool hasTexCoord(const MeshObject& object, int32_t index) {
    return object.texVerts && index < object.numTexVerts;
}

void setObjectState(const MeshObject& object, const GLuint textureIds[textureSlots]) {
    if (drawsTextured(object)) {
        glEnable(GL_TEXTURE_2D);
        glColor3ub(255, 255, 255);
        glBindTexture(GL_TEXTURE_2D, textureIds[object.materialId]);
    } else {
        glDisable(GL_TEXTURE_2D);
        glColor3ub(255, 255, 255);
    }
}

// The material colour of an object drawn untextured, which the loops send at every corner;
// null when they send none.
const uint8_t* cornerColor(const ModelData& modelData, const MeshObject& object) {
    if (drawsTextured(object)) return nullptr;
    if (object.materialId < 0 || size_t(object.materialId) >= modelData.materials.size())
        return nullptr;
    return modelData.materials[object.materialId].color;
}

// The normal, then the texture coordinate or the material colour, of one corner.
void sendAttributes(const ModelData& modelData, const MeshObject& object, int32_t index) {
    const Vec3& normal = object.normals[index];
    glNormal3f(normal.x, normal.y, normal.z);
    if (drawsTextured(object)) {
        if (hasTexCoord(object, index))
            glTexCoord2f(object.texVerts[index].u, object.texVerts[index].v);
    } else if (const uint8_t* color = cornerColor(modelData, object)) {
        glColor3ub(color[0], color[1], color[2]);
    }
}

void sendCorner(const ModelData& modelData, const MeshObject& object, int32_t index) {
    sendAttributes(modelData, object, index);
    const Vec3& vertex = object.verts[index];
    glVertex3f(vertex.x, vertex.y, vertex.z);
}

void sendFace(const ModelData& modelData, const MeshObject& object, const Face& face) {
    for (int32_t index : face.vertexIndex) sendCorner(modelData, object, index);
}

void drawFaceLoops(const ModelData& modelData, const MeshObject& object) {
    for (int32_t f = 0; f < object.numFaces && object.faces; ++f) {
        if (!faceInRange(object, object.faces[f])) continue;
        glBegin(GL_LINE_LOOP);
        sendFace(modelData, object, object.faces[f]);
        glEnd();
    }
}

// Closing an outline sends its first corner again. That corner carries what it carried at the
// start of the loop unless it has no texture coordinate of its own (a textured object with
// fewer coordinates than vertices): it would take the third corner's instead of the one in
// force before the face.
bool segmentsMatchLoops(const MeshObject& object) {
    return !drawsTextured(object) || !object.texVerts || object.numTexVerts >= object.numVerts;
}

// The outlines as one GL_LINES block of each face's three edges, in loop order and direction,
// which rasterises the same pixels as a loop per face. Every corner carries what it carries in
// the loops: its normal, its texture coordinate when the object is drawn textured, and the
// object's one material colour otherwise, which is sent once before the block instead. The
// last outline's third corner is sent again after the block, so that the current normal,
// coordinate and colour are left as the loops leave them.
void drawFaceSegments(const ModelData& modelData, const MeshObject& object) {
    const Vec3* normals = object.normals;
    const Vec3* verts = object.verts;
    const Vec2* texVerts = drawsTextured(object) ? object.texVerts : nullptr;
    const int32_t texVertCount = object.numTexVerts;
    const uint8_t* color = cornerColor(modelData, object);
    const Face* lastDrawn = nullptr;
    for (int32_t f = 0; f < object.numFaces && object.faces; ++f) {
        const Face& face = object.faces[f];
        if (!faceInRange(object, face)) continue;
        if (!lastDrawn) {
            if (color) glColor3ub(color[0], color[1], color[2]);
            glBegin(GL_LINES);
        }
        const int32_t* corner = face.vertexIndex;
        const int32_t ends[6] = {corner[0], corner[1], corner[1], corner[2], corner[2], corner[0]};
        for (int32_t index : ends) {
            glNormal3f(normals[index].x, normals[index].y, normals[index].z);
            if (texVerts && index < texVertCount)
                glTexCoord2f(texVerts[index].u, texVerts[index].v);
            glVertex3f(verts[index].x, verts[index].y, verts[index].z);
        }
        lastDrawn = &face;
    }
    if (!lastDrawn) return;
    glEnd();
    sendAttributes(modelData, object, lastDrawn->vertexIndex[2]);
}

// The face batches of the drawing by material groups; with the demo's textures, those of the
// table stand for the materials' textures.
void planMaterialDrawing(const ModelData& modelData, const GLuint textureIds[textureSlots],
                         std::vector<MaterialTexture>& materialTextures, std::vector<FaceBatch>& faceBatches,
                         bool batchesPlanned) {
    if (materialTextures.empty()) {
        materialTextures.resize(modelData.materials.size());
        for (size_t i = 0; i < materialTextures.size() && i < size_t(textureSlots); ++i)
            materialTextures[i].name = textureIds[i];
    }
    if (!batchesPlanned) faceBatches = planFaceBatches(modelData);
}

// An object whose triangles can go from its arrays exactly as the corner loop sends them.
bool drawsFromArrays(const MeshObject& object) {
    if (!object.faces || object.numFaces <= 0 || !object.verts || !object.normals) return false;
    if (drawsTextured(object) && object.texVerts && object.numTexVerts < object.numVerts)
        return false;
    for (int32_t f = 0; f < object.numFaces; ++f)
        if (!faceInRange(object, object.faces[f])) return false;
    return true;
}

// Every corner carries its normal and, drawn textured, its texture coordinate; drawn in colour,
// the one material colour of every corner is set once before. The last corner's attributes are
// sent again afterwards, since the arrays leave the current ones undefined.
void drawObjectFromArrays(const ModelData& modelData, const MeshObject& object,
                          CornerPieces* pieces) {
    bool textured = drawsTextured(object) && object.texVerts;
    if (const uint8_t* color = cornerColor(modelData, object))
        glColor3ub(color[0], color[1], color[2]);
    // A face is three int32 corners, all in range (drawsFromArrays), so the face list is the
    // index list.
    const GLuint* corners = reinterpret_cast<const GLuint*>(object.faces);
    const GLsizei count = GLsizei(object.numFaces) * 3;
    if (pieces)
        drawCornersFromArrays(object, textured, corners, count, *pieces);
    else
        drawCornersFromArrays(object, textured, corners, count);
    sendAttributes(modelData, object, object.faces[object.numFaces - 1].vertexIndex[2]);
}

int32_t drawableObjectCount(const ModelData& modelData) {
    int32_t count = modelData.objectCount;
    if (size_t(count) > modelData.objects.size()) count = int32_t(modelData.objects.size());
    return count;
}

}  // namespace

void setModelDrawingState() {
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
}

DrawableModel::DrawableModel(bool materialGroups)
    : textureIds{}, modelData(), materialGroups(materialGroups),
      forms{&DrawableModel::drawObjects, &DrawableModel::drawObjectsFromArrays,
            &DrawableModel::drawObjectLoops, &DrawableModel::drawObjectSegments} {
    if (materialGroups)
        forms = DrawingForms{&DrawableModel::drawOpaqueBatches, &DrawableModel::drawOpaqueBatchesFromArrays,
                             &DrawableModel::drawBatchOutlines, &DrawableModel::drawBatchOutlines};
}

DrawableModel::~DrawableModel() {
    if (solidList) glDeleteLists(solidList, 1);
    if (wireframeList) glDeleteLists(wireframeList, 1);
    releaseModelData(modelData);
    std::vector<MeshObject>().swap(modelData.objects);
    std::vector<MaterialInfo>().swap(modelData.materials);
}

void DrawableModel::planBatchesAhead() {
    if (!materialGroups) return;
    faceBatches = planFaceBatches(modelData);
    batchesPlanned = true;
}

void DrawableModel::prepare() {
    if (materialGroups) planMaterialDrawing(modelData, textureIds, materialTextures, faceBatches, batchesPlanned);
    setModelDrawingState();
}

// The object takes the place of the model's one object, and its batches those of the model,
// planned for an object at that place. The depth order is planned anew for each object.
void DrawableModel::drawArrivingObject(MeshObject& object, std::vector<FaceBatch>& batches) {
    modelData.objectCount = 1;
    modelData.objects.resize(1);
    std::swap(modelData.objects[0], object);
    faceBatches.swap(batches);
    depthOrder = DepthOrder();
    drawSolidFromArrays();
    releaseObjectArrays(modelData.objects[0]);
    modelData.objects[0] = MeshObject();
    faceBatches.clear();
    batches.clear();
}

void DrawableModel::drawSolid() {
    drawFromList(solidList, solidDraws, forms.solid, forms.solid, forms.solidFromArrays);
    drawTransparentFaces();
}

void DrawableModel::drawWireframe() {
    drawFromList(wireframeList, wireframeDraws, forms.listedOutlines, forms.outlines, forms.outlines);
}

void DrawableModel::drawSolidImmediate() {
    (this->*forms.solid)();
    drawTransparentFaces();
}

void DrawableModel::drawWireframeImmediate() { (this->*forms.outlines)(); }

void DrawableModel::drawSolidFromArrays() {
    (this->*forms.solidFromArrays)();
    drawTransparentFaces();
}

// The transparent faces of files opened by name, in depth order, anew for every view; a model
// without transparent batches (every one of the demo's) makes no call here.
void DrawableModel::drawTransparentFaces() { depthOrder.draw(modelData, faceBatches, materialTextures); }

void DrawableModel::drawObjects() {
    for (int32_t i = 0; i < drawableObjectCount(modelData); ++i) {
        const MeshObject& object = modelData.objects[i];
        setObjectState(object, textureIds);
        glBegin(GL_TRIANGLES);
        for (int32_t f = 0; f < object.numFaces && object.faces; ++f) {
            if (faceInRange(object, object.faces[f])) sendFace(modelData, object, object.faces[f]);
        }
        glEnd();
    }
}

void DrawableModel::drawObjectLoops() {
    for (int32_t i = 0; i < drawableObjectCount(modelData); ++i) {
        const MeshObject& object = modelData.objects[i];
        setObjectState(object, textureIds);
        drawFaceLoops(modelData, object);
    }
}

void DrawableModel::drawObjectsFromArrays() {
    for (int32_t i = 0; i < drawableObjectCount(modelData); ++i) {
        const MeshObject& object = modelData.objects[i];
        setObjectState(object, textureIds);
        if (drawsFromArrays(object)) {
            drawObjectFromArrays(modelData, object, pieces);
            continue;
        }
        glBegin(GL_TRIANGLES);
        for (int32_t f = 0; f < object.numFaces && object.faces; ++f) {
            if (faceInRange(object, object.faces[f])) sendFace(modelData, object, object.faces[f]);
        }
        glEnd();
    }
}

// What the wire-frame list holds: per object the same state calls, then its outlines as
// segments where that gives the same pixels, as loops where it does not.
void DrawableModel::drawObjectSegments() {
    for (int32_t i = 0; i < drawableObjectCount(modelData); ++i) {
        const MeshObject& object = modelData.objects[i];
        setObjectState(object, textureIds);
        if (segmentsMatchLoops(object))
            drawFaceSegments(modelData, object);
        else
            drawFaceLoops(modelData, object);
    }
}

void DrawableModel::drawOpaqueBatches() {
    drawFaceBatches(modelData, faceBatches, materialTextures, FaceShape::Filled,
                    CornerSource::Calls, nullptr, BatchKinds::Opaque);
}

void DrawableModel::drawOpaqueBatchesFromArrays() {
    drawFaceBatches(modelData, faceBatches, materialTextures, FaceShape::Filled,
                    CornerSource::Arrays, pieces, BatchKinds::Opaque);
}

void DrawableModel::drawBatchOutlines() {
    drawFaceBatches(modelData, faceBatches, materialTextures, FaceShape::Outlined);
}

// Replays the list, compiled from `listed` first when there is none yet. Draws immediately
// instead while lists are off, for a model with nothing to draw (which so makes no GL call),
// when no list name is left, and (with beforeList) at the first draw while the compile waits
// for the second.
// A model whose drawing before the list runs past a budgeted frame's budget keeps drawing that
// way, in pieces that can stop, and is never compiled: a list is replayed whole.
void DrawableModel::drawFromList(GLuint& list, int& draws, void (DrawableModel::*listed)(),
                         void (DrawableModel::*immediate)(), void (DrawableModel::*beforeList)()) {
    bool waiting = useDisplayLists && compileAtSecondDraw && (draws == 0 || tooSlowForLists);
    if (draws < 2) ++draws;
    if (useDisplayLists && !list && !waiting && drawableObjectCount(modelData) > 0)
        list = compileList(listed);
    if (useDisplayLists && list) {
        glCallList(list);
    } else if (waiting) {
        const double start = secondsIntoFrame();
        (this->*beforeList)();
        if (inBudgetedFrame() && (!drawingGoesOn() || secondsIntoFrame() - start > frameBudgetSeconds()))
            tooSlowForLists = true;
    } else {
        (this->*immediate)();
    }
}

// A new list holding what draw issues, or 0 when no list name is left. When the GL runs out
// of memory for it, the incomplete list is deleted and the model draws immediately from then on.
GLuint DrawableModel::compileList(void (DrawableModel::*draw)()) {
    GLuint list = glGenLists(1);
    if (!list) return 0;
    UnbudgetedDrawing whole;
    glNewList(list, GL_COMPILE);
    (this->*draw)();
    glEndList();
    if (glGetError() == GL_OUT_OF_MEMORY) {
        glDeleteLists(list, 1);
        useDisplayLists = false;
        return 0;
    }
    return list;
}

ArrivalPlanner::ArrivalPlanner(std::vector<MaterialInfo> materials) {
    single.materials = std::move(materials);
    single.materialCount = int32_t(single.materials.size());
    single.objectCount = 1;
    single.objects.resize(1);
}

std::vector<FaceBatch> ArrivalPlanner::plan(MeshObject& object) {
    std::swap(single.objects[0], object);
    std::vector<FaceBatch> batches = planFaceBatches(single);
    std::swap(single.objects[0], object);
    return batches;
}
