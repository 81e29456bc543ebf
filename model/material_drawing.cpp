#define GL_GLEXT_PROTOTYPES
#include "model/material_drawing.h"

#include "model/drawing_budget.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "model/array_drawing.h"

namespace {

struct Rgba {
    GLfloat v[4];
};

const MaterialInfo* materialOf(const ModelData& modelData, int32_t index) {
    if (index < 0 || size_t(index) >= modelData.materials.size()) return nullptr;
    return &modelData.materials[size_t(index)];
}

bool isTransparent(const MaterialInfo* material) { return material && material->transparency > 0; }

Rgba colorOf(const uint8_t (&c)[3], float alpha) {
    return Rgba{{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, alpha}};
}

bool hasTiling(const MapTiling& map) {
    return map.uScale != 1 || map.vScale != 1 || map.uOffset != 0 || map.vOffset != 0 ||
           map.rotation != 0;
}

// The face material of every face of the object: the last group naming it, else -1.
std::vector<int32_t> faceMaterials(const MeshObject& object) {
    std::vector<int32_t> materials(size_t(object.faces ? object.numFaces : 0), -1);
    for (const FaceGroup& group : object.materialGroups)
        for (uint16_t face : group.faces)
            if (face < materials.size()) materials[face] = group.materialId;
    return materials;
}

// Whether any two corners of the face name one vertex: filled, it covers no pixel.
bool repeatsACorner(const Face& face) {
    const int32_t* c = face.vertexIndex;
    return c[0] == c[1] || c[1] == c[2] || c[0] == c[2];
}

// Whether all three corners name one vertex: no pixel filled or outlined.
bool isPoint(const Face& face) {
    const int32_t* c = face.vertexIndex;
    return c[0] == c[1] && c[1] == c[2];
}

// The material's colours as OpenGL materials, and its diffuse colour as the current colour
// (what shows with lighting off). A textured material is white, so that the texture's own
// colours show under the light.
void setMaterialColors(const MaterialInfo* material, bool textured) {
    const float alpha = material ? 1.0f - material->transparency : 1.0f;
    const uint8_t grey[3] = {noMaterialGrey, noMaterialGrey, noMaterialGrey};
    const uint8_t white[3] = {255, 255, 255};
    Rgba diffuse = colorOf(textured ? white : material ? material->color : grey, alpha);
    Rgba ambient = material && material->hasAmbient && !textured ? colorOf(material->ambient, alpha) : diffuse;
    Rgba specular{{0, 0, 0, 1}};
    GLfloat shininess = 0;
    if (material) {
        float strength = material->shininessStrength;
        specular = Rgba{{material->specular[0] / 255.0f * strength, material->specular[1] / 255.0f * strength,
                         material->specular[2] / 255.0f * strength, 1}};
        shininess = material->shininess * 128.0f;
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.v);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    glColor4fv(diffuse.v);
}

void setTexture(const MaterialInfo* material, const MaterialTexture& texture) {
    if (!texture.name) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    if (texture.alpha) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (hasTiling(material->map)) {
        glTranslatef(material->map.uOffset, material->map.vOffset, 0);
        glRotatef(material->map.rotation, 0, 0, 1);
        glScalef(material->map.uScale, material->map.vScale, 1);
    }
    glMatrixMode(GL_MODELVIEW);
}

void setBlending(bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        // The colour blends by the face's alpha, the alpha itself as coverage: a half
        // transparent face over nothing leaves alpha one half (not one quarter), over an
        // opaque face alpha one, so that a picture over a transparent background keeps the
        // face's colour once the colour is divided by the alpha again.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

MaterialTexture textureOf(const std::vector<MaterialTexture>& textures, int32_t material) {
    if (material < 0 || size_t(material) >= textures.size()) return MaterialTexture();
    return textures[size_t(material)];
}

void setBatchState(const ModelData& modelData, const FaceBatch& batch,
                   const std::vector<MaterialTexture>& textures) {
    const MaterialInfo* material = materialOf(modelData, batch.material);
    MaterialTexture texture = material ? textureOf(textures, batch.material) : MaterialTexture();
    setMaterialColors(material, texture.name != 0);
    setTexture(material, texture);
    setBlending(isTransparent(material));
    // Every face is lit on the side it is seen from, two-sided material or not: a room seen
    // from outside or the open end of a shell is shaded as its front would be, not black.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

void sendCorner(const MeshObject& object, int32_t index, bool textured) {
    const Vec3& normal = object.normals[index];
    glNormal3f(normal.x, normal.y, normal.z);
    if (textured && object.texVerts && index < object.numTexVerts)
        glTexCoord2f(object.texVerts[index].u, object.texVerts[index].v);
    const Vec3& vertex = object.verts[index];
    glVertex3f(vertex.x, vertex.y, vertex.z);
}

void drawBatchFaces(const MeshObject& object, const FaceBatch& batch, bool textured, FaceShape shape) {
    const bool outlined = shape == FaceShape::Outlined;
    if (!outlined) glBegin(GL_TRIANGLES);
    int asked = 0;
    for (int32_t f : batch.faces) {
        if (++asked == facesBetweenQuestions) {
            asked = 0;
            if (!drawingGoesOn()) break;
        }
        const Face& face = object.faces[f];
        if (!faceInRange(object, face) || (!outlined && repeatsACorner(face))) continue;
        if (outlined) glBegin(GL_LINE_LOOP);
        for (int32_t index : face.vertexIndex) sendCorner(object, index, textured);
        if (outlined) glEnd();
    }
    if (!outlined) glEnd();
}

// The corners of the batch's drawable faces, three to a face, in face order.
std::vector<GLuint> cornerIndices(const MeshObject& object, const FaceBatch& batch) {
    std::vector<GLuint> corners;
    corners.reserve(batch.faces.size() * 3);
    for (int32_t f : batch.faces) {
        const Face& face = object.faces[f];
        if (!faceInRange(object, face) || repeatsACorner(face)) continue;
        for (int32_t index : face.vertexIndex) corners.push_back(GLuint(index));
    }
    return corners;
}

// The filled faces from the object's arrays in one call, as drawBatchFaces sends them corner by
// corner. Only where that gives the same picture: a textured object needs a coordinate for
// every vertex, and a transparent batch has no corners planned. The last corner's normal and
// coordinate are sent again afterwards, since the arrays leave the current ones undefined.
bool drawBatchFromArrays(const MeshObject& object, const FaceBatch& batch, bool textured,
                         CornerPieces& pieces) {
    bool withCoordinates = textured && object.texVerts;
    if (withCoordinates && object.numTexVerts < object.numVerts) return false;
    const std::vector<GLuint>& corners = batch.corners;
    if (corners.empty()) return batch.faces.empty();
    drawCornersFromArrays(object, withCoordinates, corners.data(), GLsizei(corners.size()),
                          pieces);
    const GLuint last = corners.back();
    glNormal3f(object.normals[last].x, object.normals[last].y, object.normals[last].z);
    if (withCoordinates) glTexCoord2f(object.texVerts[last].u, object.texVerts[last].v);
    return true;
}

void restoreFrameState() {
    const GLfloat noSpecular[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    const bool transparent = false;
    setBlending(transparent);
    glDisable(GL_ALPHA_TEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glEnable(GL_COLOR_MATERIAL);
}

}  // namespace

std::vector<FaceBatch> planFaceBatches(const ModelData& modelData) {
    std::vector<FaceBatch> opaque, transparent;
    size_t objects = std::min(size_t(modelData.objectCount < 0 ? 0 : modelData.objectCount), modelData.objects.size());
    for (size_t i = 0; i < objects; ++i) {
        const MeshObject& object = modelData.objects[i];
        std::vector<int32_t> materials = faceMaterials(object);
        std::map<int32_t, FaceBatch> byMaterial;
        for (size_t f = 0; f < materials.size(); ++f) {
            if (isPoint(object.faces[f])) continue;
            FaceBatch& batch = byMaterial[materials[f]];
            batch.object = int32_t(i);
            batch.material = materials[f];
            batch.faces.push_back(int32_t(f));
        }
        for (auto& entry : byMaterial) {
            bool clear = isTransparent(materialOf(modelData, entry.first));
            // Transparent faces are drawn in depth order, not from the batch's corners.
            if (!clear) entry.second.corners = cornerIndices(object, entry.second);
            (clear ? transparent : opaque).push_back(std::move(entry.second));
        }
    }
    for (FaceBatch& batch : transparent) opaque.push_back(std::move(batch));
    return opaque;
}

bool isTransparentBatch(const ModelData& modelData, const FaceBatch& batch) {
    return isTransparent(materialOf(modelData, batch.material));
}

void drawFaceBatches(const ModelData& modelData, const std::vector<FaceBatch>& batches,
                     const std::vector<MaterialTexture>& textures, FaceShape shape,
                     CornerSource source, CornerPieces* pieces, BatchKinds kinds) {
    if (batches.empty()) return;  // nothing to draw, and no state to change
    CornerPieces ownPieces;
    CornerPieces& sent = pieces ? *pieces : ownPieces;
    glDisable(GL_COLOR_MATERIAL);
    for (const FaceBatch& batch : batches) {
        if (!drawingGoesOn()) break;
        if (kinds == BatchKinds::Opaque && isTransparentBatch(modelData, batch)) continue;
        const MeshObject& object = modelData.objects[size_t(batch.object)];
        setBatchState(modelData, batch, textures);
        bool textured = textureOf(textures, batch.material).name != 0;
        if (source == CornerSource::Arrays && shape == FaceShape::Filled &&
            drawBatchFromArrays(object, batch, textured, sent))
            continue;
        drawBatchFaces(object, batch, textured, shape);
    }
    restoreFrameState();
}

void DepthOrder::plan(const ModelData& modelData, const std::vector<FaceBatch>& batches) {
    planned = true;
    for (size_t b = 0; b < batches.size(); ++b) {
        const FaceBatch& batch = batches[b];
        if (!isTransparentBatch(modelData, batch)) continue;
        const MeshObject& object = modelData.objects[size_t(batch.object)];
        for (int32_t f : batch.faces) {
            const Face& face = object.faces[f];
            if (!faceInRange(object, face) || repeatsACorner(face)) continue;
            const Vec3 &a = object.verts[face.vertexIndex[0]], &p = object.verts[face.vertexIndex[1]],
                       &c = object.verts[face.vertexIndex[2]];
            entries.push_back(Entry{int32_t(b), f, int32_t(entries.size()), 0});
            centres.push_back(Vec3{(a.x + p.x + c.x) / 3, (a.y + p.y + c.y) / 3, (a.z + p.z + c.z) / 3});
        }
    }
}

// Far to near: the eye looks down its -z, so the farthest face has the lowest eye z. Faces at
// one depth keep the order of the plan, so that every sort of one view gives one order.
void DepthOrder::sort(const GLfloat m[16]) {
    std::memcpy(sortedFor, m, sizeof sortedFor);
    ++sorts;
    for (Entry& entry : entries) {
        const Vec3& p = centres[size_t(entry.planned)];
        entry.depth = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        // A face of a point not a number goes first, so that the order stays one.
        if (!(entry.depth == entry.depth)) entry.depth = -std::numeric_limits<float>::infinity();
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.depth < b.depth || (a.depth == b.depth && a.planned < b.planned);
    });
}

void DepthOrder::draw(const ModelData& modelData, const std::vector<FaceBatch>& batches,
                      const std::vector<MaterialTexture>& textures) {
    if (!planned) plan(modelData, batches);
    if (entries.empty()) return;
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    if (sorts == 0 || std::memcmp(modelview, sortedFor, sizeof modelview) != 0) sort(modelview);
    // Each run of faces of one material is one block of triangles in that material, whatever
    // objects its faces belong to.
    glDisable(GL_COLOR_MATERIAL);
    bool goesOn = true;
    for (size_t i = 0; i < entries.size() && goesOn;) {
        const FaceBatch& batch = batches[size_t(entries[i].batch)];
        setBatchState(modelData, batch, textures);
        bool textured = textureOf(textures, batch.material).name != 0;
        glBegin(GL_TRIANGLES);
        for (; i < entries.size() && batches[size_t(entries[i].batch)].material == batch.material; ++i) {
            if (i % facesBetweenQuestions == 0 && !(goesOn = drawingGoesOn())) break;
            const MeshObject& object = modelData.objects[size_t(batches[size_t(entries[i].batch)].object)];
            for (int32_t index : object.faces[entries[i].face].vertexIndex) sendCorner(object, index, textured);
        }
        glEnd();
    }
    restoreFrameState();
}
