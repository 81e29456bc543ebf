// Reads one .3ds file into a ModelData and computes its vertex normals.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "import3ds/model_data.h"
#include "import3ds/normals.h"

class ModelImporter {
public:
    ModelImporter();
    ~ModelImporter();
    ModelImporter(const ModelImporter&) = delete;
    ModelImporter& operator=(const ModelImporter&) = delete;

    // Reads the file at path into model (empty) and computes the normals. Problems are shown
    // in message boxes, or written on standard error while messageBoxes is false; the two that
    // leave the model empty are noted in the flags below.
    void import(ModelData& model, const char* path);

    bool messageBoxes = true;
    // Problems go unreported while quiet (a file read again after its problems were shown).
    bool quiet = false;
    // Files opened by name: each face list's smoothing groups are read into the object
    // (readsSmoothingGroups), and its normals follow them (smoothsByGroups: see
    // smoothByGroups in normals.h; implies reading them).
    bool readsSmoothingGroups = false;
    bool smoothsByGroups = false;
    // Called for each object as soon as it is read, its normals computed: nothing later in the
    // file changes it, so the callee may use it and release its arrays.
    std::function<void(ModelData&, MeshObject&)> objectRead;
    // False: each object read is dropped from the model after objectRead (its arrays released),
    // so that reading a file of many objects keeps none of them; objectCount still counts them.
    bool keepsObjects = true;
    // Asked for each object, by its index in the file, once its name is read: an object not
    // wanted keeps its name and nothing else, and the reader skips the rest of it.
    std::function<bool(int32_t index)> objectWanted;
    // A chunk whose length claims more than is left of its parent ends where its parent ends,
    // so that one damaged length loses that chunk's rest only and the chunks after it are
    // read (files opened by name). False: it runs on into the bytes after its parent, which
    // are then read as its own.
    bool chunksEndWithTheirParent = false;
    // What the last import met: the file could not be opened / does not start with PRIMARY;
    // the arrays would have grown past their limit, so the model ends where they would.
    bool fileNotOpened = false;
    bool notA3ds = false;
    bool arraysTooLarge = false;

    // Deepest nesting of chunk levels the reader descends into; deeper chunks are skipped.
    static const int maxLevels = 32;

private:
    FILE* file = nullptr;
    // Every body, or rest of a body, that is skipped lands here.
    std::vector<unsigned char> scratch;
    // The work memory of normals by smoothing groups, reused from object to object.
    SmoothingScratch smoothingScratch;
    Chunk* currentChunk = nullptr;
    Chunk* nestedChunk = nullptr;

    // The import ends at the first short header read or when the arrays would grow too large.
    bool ended = false;
    int levels = 0;
    // Bytes of the model's arrays (normals included) and the most they may take.
    uint64_t arrayBytes = 0;
    uint64_t arrayLimit = 0;
    uint32_t version = 0;
    // The file's size, taken when it is opened: skipped bytes are seeked over up to it.
    uint64_t fileSize = 0;
    // The first position of each material name, for the materials before the last one (only
    // the last material of the list still changes), so that face materials find theirs in
    // constant time however many materials the file holds.
    std::unordered_map<std::string, int> firstMaterialOf;
    int indexedMaterials = 0;
    // What the reader noted of the current object's face list while widening it.
    FaceSummary faceSummary;
    const Face* summarisedFaces = nullptr;
    // What is left of the face list whose sub-chunks are being read: a smoothing-group chunk is
    // the list's when it fits in the rest. Closed once a sub-chunk runs past the list's end.
    struct FaceListRoom {
        bool open = true;
        uint32_t rest = 0;
        bool holds(const Chunk& record) const { return open && record.length <= rest; }
        void take(const Chunk& record) {
            open = open && record.bytesRead <= rest;
            rest = open ? rest - uint32_t(record.bytesRead) : 0;
        }
        // What take does for count chunks of six bytes each, one after another.
        void takeEmptyChunks(uint64_t count) {
            open = open && count <= rest / 6;
            rest = open ? rest - uint32_t(count * 6) : 0;
        }
    };

    void readChunkHeader(Chunk& chunk);
    // The header of a chunk inside a parent that has room bytes left for it.
    void readChunkHeaderWithin(Chunk& chunk, uint32_t room);
    uint64_t readString(char* destination);
    template <typename ReadOne>
    void readSubChunks(Chunk& parent, const Chunk* firstHeader, ReadOne readOne,
                       FaceListRoom* room = nullptr);
    uint64_t takeEmptyChunks(uint64_t most);
    void readMainChunks(ModelData& model, Chunk& parent, const Chunk* firstHeader = nullptr);
    void readObjectChunks(ModelData& model, MeshObject& object, Chunk& parent, FaceListRoom* room);
    void readMeshChunk(ModelData& model, MeshObject& object, Chunk& record, FaceListRoom* room);
    void readMaterialChunks(ModelData& model, Chunk& parent, bool insideTextureMap = false);
    template <typename Entry>
    int32_t replaceList(Entry*& array, int32_t& entries, uint64_t bytesPerEntry, Chunk& chunk);
    void readVertexList(MeshObject& object, Chunk& chunk);
    void readFaceList(ModelData& model, MeshObject& object, Chunk& list, const Chunk& level);
    bool readFaceRecords(MeshObject& object, Chunk& list);
    void readFaceListChunks(ModelData& model, MeshObject& object, Chunk& list, const Chunk& level);
    void readTexCoordList(MeshObject& object, Chunk& chunk);
    void readFaceMaterial(ModelData& model, MeshObject& object, Chunk& chunk);
    void readFaceGroup(MeshObject& object, int32_t materialId, Chunk& chunk);
    void readSmoothingGroups(MeshObject& object, Chunk& chunk, bool inFaceList);
    void readDiffuseColor(MaterialInfo& material, Chunk& chunk);
    bool readMaterialProperty(MaterialInfo& material, bool insideTextureMap, Chunk& chunk);
    uint32_t readSmallBody(unsigned char* area, uint32_t areaSize, Chunk& chunk);
    int findMaterial(const ModelData& model, const char* name);
    void finishImport();

    void readEditorData(ModelData& model, Chunk& chunk);
    void readFileVersion(Chunk& chunk);
    void readNamedObject(ModelData& model, Chunk& chunk);
    void readMaterialBlock(ModelData& model, Chunk& chunk);
    uint32_t readBody(void* destination, uint32_t count, Chunk& chunk);
    uint32_t restOf(const Chunk& chunk) const;
    void readRestInto(void* area, uint32_t areaSize, Chunk& chunk);
    void readListInto(void* area, uint32_t areaSize, Chunk& chunk);
    void skipRest(Chunk& chunk);
    bool canDescend() const { return levels < maxLevels; }
    bool reserveArrays(uint64_t bytes, uint64_t releasedBytes);
    void setArrayLimit();
    void showBox(const char* format, const char* path, const char* caption);
    void report(const char* message, const char* caption);
};
