#include "import3ds/importer.h"

#include <cmath>
#include <cstring>
#ifdef __linux__
#include <cerrno>
#include <unistd.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "import3ds/chunk_fields.h"
#include "import3ds/chunk_ids.h"
#include "import3ds/material_properties.h"
#include "import3ds/normals.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "platform/win32.h"

using namespace chunk_id;
using chunk_fields::colorByte;
using chunk_fields::floatAt;
using chunk_fields::u16At;
using chunk_fields::u32At;

namespace {

const uint32_t scratchSize = 200000;
const uint32_t nameAreaSize = 255;
const uint64_t minArrayLimit = 64ull << 20;
const uint64_t arrayLimitPerFileByte = 64;
// A skip longer than this seeks instead of reading.
const uint32_t longestReadSkip = scratchSize;
const uint32_t headerBytes = 6;

// A chunk that holds nothing and whose handler does nothing with it: six zero bytes (or a
// zero identifier whose length was cut to nothing), as a run of zeros in a file reads.
bool isEmptyZeroChunk(const Chunk& chunk) {
    return chunk.id == 0 && chunk.length == 0 && chunk.bytesRead == headerBytes;
}

// How many headers of six bytes a reader takes before it has consumed bytes (the last one may
// run past them).
uint64_t headersToCover(uint64_t bytes) { return (bytes + headerBytes - 1) / headerBytes; }

// The offset of the first byte at or after position that is not zero in the area's size bytes
// at position, or size when all are zero.
size_t zerosAtStart(const unsigned char* area, size_t size) {
    size_t i = 0;
    for (uint64_t word; i + 8 <= size; i += 8) {
        std::memcpy(&word, area + i, 8);
        if (word != 0) break;
    }
    while (i < size && area[i] == 0) ++i;
    return i;
}

#ifdef __linux__
// The bytes of the hole of a sparse file that starts at position (zero when position holds
// data), up to the file's end. The descriptor's offset is left where it was, since the stream
// reading through it counts on it.
uint64_t holeAt(int descriptor, uint64_t position, uint64_t end) {
    off_t kept = lseek(descriptor, 0, SEEK_CUR);
    if (kept < 0) return 0;
    off_t data = lseek(descriptor, off_t(position), SEEK_DATA);
    bool noDataAfter = data < 0 && errno == ENXIO;
    lseek(descriptor, kept, SEEK_SET);
    if (noDataAfter) return end > position ? end - position : 0;
    return data > off_t(position) ? uint64_t(data) - position : 0;
}
#endif

// The zero bytes the file holds from position on, counted up to most: the holes of a sparse
// file are passed without reading them. On Linux the stream's position is left as it is;
// elsewhere it moves, and the caller sets it.
uint64_t zeroBytesFrom(FILE* file, uint64_t position, uint64_t end, uint64_t most,
                       std::vector<unsigned char>& area) {
    if (area.empty()) area.resize(scratchSize);
    uint64_t zeros = 0;
    while (zeros < most && position + zeros < end) {
        uint64_t at = position + zeros;
#ifdef __linux__
        uint64_t hole = holeAt(fileno(file), at, end);
        if (hole > 0) {
            zeros += hole < most - zeros ? hole : most - zeros;
            continue;
        }
#endif
        uint64_t wanted = most - zeros < area.size() ? most - zeros : area.size();
#ifdef __linux__
        ssize_t got = pread(fileno(file), area.data(), size_t(wanted), off_t(at));
        if (got <= 0) break;
#else
        size_t got = std::fread(area.data(), 1, size_t(wanted), file);
        if (got == 0) break;
#endif
        size_t zeroRun = zerosAtStart(area.data(), size_t(got));
        zeros += zeroRun;
        if (zeroRun < size_t(got)) break;
    }
    return zeros < most ? zeros : most;
}

// Record i of the records at the front of a Face array turned into face i, noted in summary.
void widenFaceRecord(unsigned char* bytes, uint32_t i, FaceSummary& summary) {
    const unsigned char* record = bytes + i * 8;
    uint32_t corners[3] = {u16At(record), u16At(record + 2), u16At(record + 4)};
    for (uint32_t corner : corners)
        if (corner > summary.highestCorner) summary.highestCorner = corner;
    if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2])
        summary.repeatsACorner = true;
    std::memcpy(bytes + i * sizeof(Face), corners, sizeof corners);
}

#ifdef __SSE2__
// Folds two records (a, b, c, flags each, in 16-bit lanes) into the running highest corner,
// kept biased by 0x8000 for the signed comparison SSE2 offers, and the running lanes where a
// record names one vertex at two corners.
void noteTwoRecords(__m128i records, __m128i& highestBiased, __m128i& repeats) {
    const __m128i corners = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const int bca = _MM_SHUFFLE(3, 0, 2, 1);
    __m128i rotated = _mm_shufflehi_epi16(_mm_shufflelo_epi16(records, bca), bca);
    repeats = _mm_or_si128(repeats, _mm_and_si128(_mm_cmpeq_epi16(records, rotated), corners));
    __m128i biased = _mm_xor_si128(_mm_and_si128(records, corners), _mm_set1_epi16(-32768));
    highestBiased = _mm_max_epi16(highestBiased, biased);
}
#endif

// Turns count face records (8 bytes each: corners a, b, c and the flags, little-endian u16) at
// the front of a Face array into the faces, in place: from the last record back, so that a
// face's place only covers records already turned. Four records at a time where possible.
// Returns what the faces hold, for the normal pass.
FaceSummary widenFaceRecords(unsigned char* bytes, uint32_t count) {
    const uint32_t recordBytes = 8, faceBytes = 12;
    static_assert(sizeof(Face) == faceBytes, "a face is three 32-bit corners");
    FaceSummary summary;
    uint32_t i = count;
#ifdef __SSE2__
    for (; i % 4 != 0; --i) widenFaceRecord(bytes, i - 1, summary);
    const __m128i zero = _mm_setzero_si128();
    __m128i highestBiased = _mm_set1_epi16(-32768), repeats = zero;
    for (; i > 0; i -= 4) {
        const unsigned char* records = bytes + (i - 4) * recordBytes;
        __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records));
        __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + 16));
        noteTwoRecords(first, highestBiased, repeats);
        noteTwoRecords(second, highestBiased, repeats);
        // Each record widened to four 32-bit lanes: a, b, c, flags.
        __m128 r0 = _mm_castsi128_ps(_mm_unpacklo_epi16(first, zero));
        __m128 r1 = _mm_castsi128_ps(_mm_unpackhi_epi16(first, zero));
        __m128 r2 = _mm_castsi128_ps(_mm_unpacklo_epi16(second, zero));
        __m128 r3 = _mm_castsi128_ps(_mm_unpackhi_epi16(second, zero));
        __m128 c0a1 = _mm_shuffle_ps(r0, r1, _MM_SHUFFLE(0, 0, 2, 2));
        __m128 c2a3 = _mm_shuffle_ps(r2, r3, _MM_SHUFFLE(0, 0, 2, 2));
        float* faces = reinterpret_cast<float*>(bytes + (i - 4) * faceBytes);
        _mm_storeu_ps(faces, _mm_shuffle_ps(r0, c0a1, _MM_SHUFFLE(2, 0, 1, 0)));  // a0 b0 c0 a1
        _mm_storeu_ps(faces + 4, _mm_shuffle_ps(r1, r2, _MM_SHUFFLE(1, 0, 2, 1)));  // b1 c1 a2 b2
        _mm_storeu_ps(faces + 8, _mm_shuffle_ps(c2a3, r3, _MM_SHUFFLE(2, 1, 2, 0)));  // c2 a3 b3 c3
    }
    uint16_t lanes[8];
    __m128i highest = _mm_xor_si128(highestBiased, _mm_set1_epi16(-32768));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), highest);
    for (uint16_t lane : lanes)
        if (lane > summary.highestCorner) summary.highestCorner = lane;
    if (_mm_movemask_epi8(repeats) != 0) summary.repeatsACorner = true;
#endif
    for (; i > 0; --i) widenFaceRecord(bytes, i - 1, summary);
    return summary;
}

}  // namespace

ModelImporter::ModelImporter() : currentChunk(new Chunk), nestedChunk(new Chunk) {}

ModelImporter::~ModelImporter() {
    if (file) std::fclose(file);
    delete currentChunk;
    delete nestedChunk;
}

void ModelImporter::import(ModelData& model, const char* path) {
    fileNotOpened = false;
    notA3ds = false;
    arraysTooLarge = false;
    file = platform::openFile(path, "rb");
    if (!file) {
        fileNotOpened = true;
        showBox("Unable to find the file: %s!", path, "Error");
        return;
    }
    setArrayLimit();
    readChunkHeader(*currentChunk);
    if (currentChunk->bytesRead < 6 || currentChunk->id != PRIMARY) {
        notA3ds = true;
        showBox("Unable to load PRIMARY chuck from file: %s!", path, "Error");
        finishImport();
        return;
    }
    readMainChunks(model, *currentChunk);
    finishImport();
}

void ModelImporter::finishImport() {
    std::fclose(file);
    file = nullptr;
    delete currentChunk;
    delete nestedChunk;
    currentChunk = nullptr;
    nestedChunk = nullptr;
}

// A box shows the path as it is; standard error gets it escaped, so that no byte of a file's
// name can forge a line or move the terminal's cursor.
void ModelImporter::showBox(const char* format, const char* path, const char* caption) {
    char message[255];
    std::string shown = messageBoxes ? std::string(path) : platform::escapedText(path, std::strlen(path));
    std::snprintf(message, sizeof message, format, shown.c_str());
    report(message, caption);
}

void ModelImporter::report(const char* message, const char* caption) {
    if (quiet) return;
    if (messageBoxes)
        MessageBoxA(nullptr, message, caption, MB_OK);
    else
        std::fprintf(stderr, "%s: %s\n", caption, message);
}

// The arrays of one import may take 64 bytes per byte of the file, and at least 64 MB.
void ModelImporter::setArrayLimit() {
    long long size = 0;
    if (fseeko(file, 0, SEEK_END) == 0) size = ftello(file);
    if (size < 0) size = 0;
    std::rewind(file);
    fileSize = uint64_t(size);
    const uint64_t largest = UINT64_MAX / arrayLimitPerFileByte;
    arrayLimit = uint64_t(size) > largest ? UINT64_MAX : uint64_t(size) * arrayLimitPerFileByte;
    if (arrayLimit < minArrayLimit) arrayLimit = minArrayLimit;
}

// Takes bytes more for the model's arrays and records, bytes released less; ends the import
// instead when the total would pass the limit.
bool ModelImporter::reserveArrays(uint64_t bytes, uint64_t releasedBytes) {
    uint64_t total = arrayBytes - releasedBytes + bytes;
    if (total > arrayLimit) {
        ended = true;
        arraysTooLarge = true;
        return false;
    }
    arrayBytes = total;
    return true;
}

void ModelImporter::readChunkHeader(Chunk& chunk) {
    unsigned char idBytes[2] = {0, 0};
    unsigned char lengthBytes[4] = {0, 0, 0, 0};
    size_t idRead = std::fread(idBytes, 1, 2, file);
    size_t lengthRead = std::fread(lengthBytes, 1, 4, file);
    chunk.id = u16At(idBytes);
    chunk.length = u32At(lengthBytes);
    chunk.bytesRead = uint32_t(idRead + lengthRead);
    if (chunk.bytesRead < 6) ended = true;
}

void ModelImporter::readChunkHeaderWithin(Chunk& chunk, uint32_t room) {
    readChunkHeader(chunk);
    if (chunksEndWithTheirParent && chunk.length > room) chunk.length = room;
}

// Reads up to and including the first zero byte. At most 254 characters are stored; the rest
// of a longer name is consumed. Returns the bytes consumed.
uint64_t ModelImporter::readString(char* destination) {
    uint64_t consumed = 0;
    uint32_t stored = 0;
    unsigned char c;
    while (std::fread(&c, 1, 1, file) == 1) {
        ++consumed;
        if (c == 0) break;
        if (stored < nameAreaSize - 1) destination[stored++] = char(c);
    }
    destination[stored] = 0;
    return consumed;
}

uint32_t ModelImporter::readBody(void* destination, uint32_t count, Chunk& chunk) {
    uint32_t got = count == 0 ? 0 : uint32_t(std::fread(destination, 1, count, file));
    chunk.bytesRead += got;
    return got;
}

// What the chunk's length says is left; nothing when the handler has already read past it.
uint32_t ModelImporter::restOf(const Chunk& chunk) const {
    return chunk.length > chunk.bytesRead ? chunk.length - chunk.bytesRead : 0;
}

// The rest of the chunk into an area of areaSize bytes; what does not fit is skipped.
void ModelImporter::readRestInto(void* area, uint32_t areaSize, Chunk& chunk) {
    uint32_t rest = restOf(chunk);
    uint32_t wanted = rest < areaSize ? rest : areaSize;
    if (readBody(area, wanted, chunk) < wanted) return;
    skipRest(chunk);
}

// readRestInto for a list: the part of the area the chunk does not fill is set to zero.
void ModelImporter::readListInto(void* area, uint32_t areaSize, Chunk& chunk) {
    uint64_t before = chunk.bytesRead;
    readRestInto(area, areaSize, chunk);
    uint32_t filled = uint32_t(chunk.bytesRead - before);
    if (filled < areaSize)
        std::memset(static_cast<unsigned char*>(area) + filled, 0, areaSize - filled);
}

// A long rest is seeked over, as far as the file goes: what a read would have consumed.
void ModelImporter::skipRest(Chunk& chunk) {
    uint32_t longRest = restOf(chunk);
    long long position = longRest > longestReadSkip ? ftello(file) : -1;
    if (position >= 0) {
        uint64_t left = fileSize > uint64_t(position) ? fileSize - uint64_t(position) : 0;
        uint64_t skipped = longRest < left ? longRest : left;
        if (fseeko(file, position + (long long)skipped, SEEK_SET) == 0) {
            chunk.bytesRead += skipped;
            return;
        }
    }
    for (uint32_t rest = restOf(chunk); rest > 0; rest = restOf(chunk)) {
        if (scratch.empty()) scratch.resize(scratchSize);
        uint32_t piece = rest < scratchSize ? rest : scratchSize;
        if (readBody(scratch.data(), piece, chunk) < piece) return;
    }
}

// Consumes the empty zero chunks (six zero bytes each) that follow in the file, at most most of
// them, and returns how many: a run of them is passed at once, as reading them one by one
// would leave it, however long it is.
uint64_t ModelImporter::takeEmptyChunks(uint64_t most) {
    long long start = ftello(file);
    if (most == 0 || start < 0) return 0;
    uint64_t fitting = fileSize / headerBytes;
    uint64_t wanted = (most < fitting ? most : fitting) * headerBytes;
    uint64_t chunks = zeroBytesFrom(file, uint64_t(start), fileSize, wanted, scratch) / headerBytes;
#ifdef __linux__
    if (chunks == 0) return 0;
#endif
    if (fseeko(file, start + (long long)(chunks * headerBytes), SEEK_SET) != 0) return 0;
    return chunks;
}

// Reads the sub-chunks of parent one after another, each handed to readOne, until the parent's
// length is used up or the import ends; firstHeader, when given, is the first sub-chunk's
// header, already read. One level of nesting while it runs. An empty zero chunk, which every
// readOne passes over (taking it from room, the face list's room the parent lies in, if any),
// is followed by the rest of its run at once.
template <typename ReadOne>
void ModelImporter::readSubChunks(Chunk& parent, const Chunk* firstHeader, ReadOne readOne,
                                  FaceListRoom* room) {
    ++levels;
    Chunk record;
    Chunk* outer = currentChunk;
    currentChunk = &record;
    bool pending = firstHeader != nullptr;
    while (!ended && (pending || parent.bytesRead < parent.length)) {
        if (pending) {
            record = *firstHeader;
            pending = false;
        } else {
            readChunkHeaderWithin(record, restOf(parent));
            if (ended) break;
        }
        readOne(record);
        parent.bytesRead += record.bytesRead;
        if (ended || !isEmptyZeroChunk(record) || parent.bytesRead >= parent.length) continue;
        uint64_t more = takeEmptyChunks(headersToCover(parent.length - parent.bytesRead));
        parent.bytesRead += more * headerBytes;
        if (room) room->takeEmptyChunks(more);
    }
    currentChunk = outer;
    --levels;
}

void ModelImporter::readMainChunks(ModelData& model, Chunk& parent, const Chunk* firstHeader) {
    version = 0;
    readSubChunks(parent, firstHeader, [&](Chunk& record) {
        switch (record.id) {
        case FILE_VERSION: readFileVersion(record); break;
        case EDITOR_DATA: readEditorData(model, record); break;
        case NAMED_OBJECT: readNamedObject(model, record); break;
        case MATERIAL_BLOCK: readMaterialBlock(model, record); break;
        default: skipRest(record); break;
        }
    });
}

void ModelImporter::readFileVersion(Chunk& chunk) {
    unsigned char field[4] = {0, 0, 0, 0};
    std::memcpy(field, &version, 4);
    readRestInto(field, 4, chunk);
    std::memcpy(&version, field, 4);
    if ((u32At(field) & 0xFFFF) > 3)
        report("This 3DS file is over version 3 so it may load incorrectly", "Warning");
}

// The first sub-chunk is the mesh version, read blindly, when its body fits the 4-byte version
// field. Exporters that omit it start with an object or a material, which is read instead.
void ModelImporter::readEditorData(ModelData& model, Chunk& chunk) {
    if (!canDescend()) {
        skipRest(chunk);
        return;
    }
    readChunkHeaderWithin(*nestedChunk, restOf(chunk));
    if (ended) return;
    if (restOf(*nestedChunk) > 4) {
        readMainChunks(model, chunk, nestedChunk);
        return;
    }
    unsigned char field[4];
    std::memcpy(field, &version, 4);
    readRestInto(field, 4, *nestedChunk);
    std::memcpy(&version, field, 4);
    chunk.bytesRead += nestedChunk->bytesRead;
    readMainChunks(model, chunk);
}

void ModelImporter::readNamedObject(ModelData& model, Chunk& chunk) {
    if (!canDescend()) {
        skipRest(chunk);
        return;
    }
    if (!reserveArrays(sizeof(MeshObject), 0)) return;
    ++model.objectCount;
    model.objects.push_back(MeshObject());
    MeshObject& object = model.objects.back();
    chunk.bytesRead += readString(object.name);
    if (objectWanted && !objectWanted(model.objectCount - 1)) {
        skipRest(chunk);
        return;
    }
    summarisedFaces = nullptr;
    readObjectChunks(model, object, chunk, nullptr);
    // Nothing later in the file changes the object's arrays: its normals are computed now,
    // while they are still in the cache, rather than after the whole file. Where the normals
    // follow smoothing groups, the plain ones are not made at all.
    bool byGroups = smoothsByGroups && smoothByGroups(object, smoothingScratch);
    if (!byGroups && object.faces && object.faces == summarisedFaces)
        computeObjectNormals(object, faceSummary);
    else if (!byGroups)
        computeObjectNormals(object);
    if (objectRead) objectRead(model, object);
    if (keepsObjects) return;
    releaseObjectArrays(model.objects.back());
    model.objects.pop_back();
}

void ModelImporter::readMaterialBlock(ModelData& model, Chunk& chunk) {
    if (!canDescend()) {
        skipRest(chunk);
        return;
    }
    if (!reserveArrays(sizeof(MaterialInfo), 0)) return;
    ++model.materialCount;
    model.materials.push_back(MaterialInfo());
    readMaterialChunks(model, chunk);
}

// room: the face list whose bytes parent lies in (a mesh chunk inside a face list), or null.
void ModelImporter::readObjectChunks(ModelData& model, MeshObject& object, Chunk& parent, FaceListRoom* room) {
    readSubChunks(parent, nullptr, [&](Chunk& record) {
        if (record.id != FACE_LIST) {
            readMeshChunk(model, object, record, room);
            return;
        }
        readFaceList(model, object, record, parent);
        // The new face list takes the place of the one around.
        if (room) room->open = false;
    }, room);
}

// One chunk of a mesh other than a face list, in the face list room when it is one's sub-chunk.
// A mesh chunk inside a face list ends the list's room: what follows it reads as outside.
void ModelImporter::readMeshChunk(ModelData& model, MeshObject& object, Chunk& record, FaceListRoom* room) {
    switch (record.id) {
    case TRIANGLE_MESH:
        if (canDescend())
            readObjectChunks(model, object, record, room);
        else
            skipRest(record);
        if (room) room->open = false;
        return;
    case VERTEX_LIST: readVertexList(object, record); break;
    case FACE_MATERIAL: readFaceMaterial(model, object, record); break;
    case TEXCOORD_LIST: readTexCoordList(object, record); break;
    case SMOOTH_GROUP: readSmoothingGroups(object, record, room && room->holds(record)); break;
    case LOCAL_AXES:
        object.hasLocalAxes = true;
        skipRest(record);
        break;
    default: skipRest(record); break;
    }
    if (room) room->take(record);
}

void ModelImporter::readMaterialChunks(ModelData& model, Chunk& parent, bool insideTextureMap) {
    readSubChunks(parent, nullptr, [&](Chunk& record) {
        MaterialInfo& material = model.materials[model.materialCount - 1];
        switch (record.id) {
        case MATERIAL_NAME: readRestInto(material.name, nameAreaSize - 1, record); break;
        case DIFFUSE_COLOR: readDiffuseColor(material, record); break;
        case TEXTURE_MAP:
            if (canDescend())
                readMaterialChunks(model, record, true);
            else
                skipRest(record);
            break;
        case MAP_FILENAME: readRestInto(material.textureFile, nameAreaSize - 1, record); break;
        default:
            if (!readMaterialProperty(material, insideTextureMap, record)) skipRest(record);
            break;
        }
    });
}

// The unsigned 16-bit count that starts a list, and a new array of that many entries, not yet
// filled, in place of the object's old one. bytesPerEntry is what an entry costs against the
// array limit. Returns the count, or -1 when the arrays would pass the limit.
template <typename Entry>
int32_t ModelImporter::replaceList(Entry*& array, int32_t& entries, uint64_t bytesPerEntry,
                                   Chunk& chunk) {
    unsigned char countBytes[2] = {0, 0};
    readBody(countBytes, 2, chunk);
    uint32_t count = u16At(countBytes);
    if (!reserveArrays(count * bytesPerEntry, uint64_t(entries) * bytesPerEntry)) return -1;
    delete[] array;
    array = new Entry[count];
    entries = int32_t(count);
    return int32_t(count);
}

// The file's floats are IEEE little-endian, as the host's are. A vertex costs its normal too.
void ModelImporter::readVertexList(MeshObject& object, Chunk& chunk) {
    int32_t count = replaceList(object.verts, object.numVerts, 2 * sizeof(Vec3), chunk);
    if (count >= 0) readListInto(object.verts, uint32_t(count) * uint32_t(sizeof(Vec3)), chunk);
}

// A face list: its records, then its sub-chunks (face materials, smoothing groups) within its
// bytes. level is the chunk that holds the list, whose end also ends the sub-chunks.
void ModelImporter::readFaceList(ModelData& model, MeshObject& object, Chunk& list, const Chunk& level) {
    if (readFaceRecords(object, list)) readFaceListChunks(model, object, list, level);
}

// The records are read with one fread into the front of the face array and widened there.
// Records the file lacks read as zero. False when the arrays would pass their limit.
bool ModelImporter::readFaceRecords(MeshObject& object, Chunk& list) {
    int32_t count = replaceList(object.faces, object.numFaces, sizeof(Face), list);
    if (count < 0) return false;
    const uint32_t recordBytes = 8;
    static_assert(sizeof(Face) >= recordBytes, "the records must fit the face array");
    unsigned char* records = reinterpret_cast<unsigned char*>(object.faces);
    uint32_t wanted = uint32_t(count) * recordBytes;
    uint32_t got = readBody(records, wanted, list);
    std::memset(records + got, 0, wanted - got);
    faceSummary = widenFaceRecords(records, uint32_t(count));
    summarisedFaces = object.faces;
    object.smoothingGroups.clear();
    return true;
}

// Reads the sub-chunks after the records while the list has bytes left, and level too (its
// bytes read so far plus the list's). The reading stops at the first sub-chunk that runs past
// the list's end or is a mesh: the chunks after it are the mesh's, read by the caller. A face
// list among the sub-chunks replaces this one; the reading goes on in the new one's bytes.
void ModelImporter::readFaceListChunks(ModelData& model, MeshObject& object, Chunk& list,
                                       const Chunk& level) {
    FaceListRoom room;
    room.rest = restOf(list);
    Chunk record;
    while (!ended && room.open && room.rest > 0 && level.bytesRead + list.bytesRead < level.length) {
        readChunkHeaderWithin(record, level.length - (level.bytesRead + list.bytesRead));
        if (ended) break;
        if (record.id != FACE_LIST)
            readMeshChunk(model, object, record, &room);
        else if (readFaceRecords(object, record))
            room = FaceListRoom{true, restOf(record)};
        list.bytesRead += record.bytesRead;
        uint64_t levelRead = level.bytesRead + list.bytesRead;
        if (ended || !isEmptyZeroChunk(record) || !room.open || levelRead >= level.length) continue;
        uint64_t byRoom = headersToCover(room.rest), byLevel = headersToCover(level.length - levelRead);
        uint64_t more = takeEmptyChunks(byRoom < byLevel ? byRoom : byLevel);
        room.takeEmptyChunks(more);
        list.bytesRead += more * headerBytes;
    }
}

void ModelImporter::readTexCoordList(MeshObject& object, Chunk& chunk) {
    int32_t count = replaceList(object.texVerts, object.numTexVerts, sizeof(Vec2), chunk);
    if (count >= 0) readListInto(object.texVerts, uint32_t(count) * uint32_t(sizeof(Vec2)), chunk);
}

void ModelImporter::readFaceMaterial(ModelData& model, MeshObject& object, Chunk& chunk) {
    char materialName[nameAreaSize] = {};
    chunk.bytesRead += readString(materialName);
    int32_t groupMaterial = -1;
    if (model.materialCount > 0) {
        object.materialId = findMaterial(model, materialName);
        groupMaterial = object.materialId;
        if (object.materialId >= 0 && model.materials[object.materialId].textureFile[0] != 0)
            object.hasTexture = true;
    }
    readFaceGroup(object, groupMaterial, chunk);
    skipRest(chunk);
}

// The first material whose name equals name, or -1; the same answer as a search from the
// front of the list, without one (a file of n materials and n face materials would cost n^2).
int ModelImporter::findMaterial(const ModelData& model, const char* name) {
    int last = model.materialCount - 1;
    for (; indexedMaterials < last; ++indexedMaterials)
        firstMaterialOf.emplace(model.materials[indexedMaterials].name, indexedMaterials);
    auto found = firstMaterialOf.find(name);
    if (found != firstMaterialOf.end()) return found->second;
    return std::strcmp(name, model.materials[last].name) == 0 ? last : -1;
}

// The first colour sub-chunk, whatever its identifier, gives the colour: three bytes, or three
// floats from 0 to 1 for the float kinds.
void ModelImporter::readDiffuseColor(MaterialInfo& material, Chunk& chunk) {
    readChunkHeaderWithin(*nestedChunk, restOf(chunk));
    if (ended) return;
    uint16_t id = nestedChunk->id;
    if ((id == COLOR_FLOAT || id == LIN_COLOR_FLOAT) && restOf(*nestedChunk) >= 12) {
        unsigned char floats[12];
        if (readBody(floats, 12, *nestedChunk) == 12) {
            for (int i = 0; i < 3; ++i) material.color[i] = colorByte(floatAt(floats + 4 * i));
            skipRest(*nestedChunk);
        }
    } else {
        readRestInto(material.color, 3, *nestedChunk);
    }
    chunk.bytesRead += nestedChunk->bytesRead;
}

// The rest of the chunk into area when it fits, else skipped. Returns the bytes in area.
uint32_t ModelImporter::readSmallBody(unsigned char* area, uint32_t areaSize, Chunk& chunk) {
    uint32_t rest = restOf(chunk);
    if (rest > areaSize) {
        skipRest(chunk);
        return 0;
    }
    return readBody(area, rest, chunk);
}

// Reads the property chunks of a material (and, inside a texture map, the map's amount and
// tiling), consuming what a skip would. False for any other chunk, which the caller skips.
bool ModelImporter::readMaterialProperty(MaterialInfo& material, bool insideTextureMap, Chunk& chunk) {
    if (!isMaterialProperty(chunk.id, insideTextureMap)) return false;
    unsigned char body[materialPropertyAreaSize];
    uint32_t size = readSmallBody(body, materialPropertyAreaSize, chunk);
    applyMaterialProperty(material, chunk.id, body, size);
    skipRest(chunk);
    return true;
}

// A group's face numbers: a 16-bit count, then that many 16-bit numbers, as far as the chunk
// holds them.
void ModelImporter::readFaceGroup(MeshObject& object, int32_t materialId, Chunk& chunk) {
    unsigned char countBytes[2] = {0, 0};
    if (restOf(chunk) < 2 || readBody(countBytes, 2, chunk) < 2) return;
    uint32_t count = u16At(countBytes);
    uint32_t held = restOf(chunk) / 2;
    if (count > held) count = held;
    if (!reserveArrays(sizeof(FaceGroup) + uint64_t(count) * 2, 0)) return;
    FaceGroup group;
    group.materialId = materialId;
    group.faces.resize(count);
    uint32_t got = count == 0 ? 0 : readBody(group.faces.data(), count * 2, chunk) / 2;
    group.faces.resize(got);
    for (uint16_t& face : group.faces) face = u16At(reinterpret_cast<unsigned char*>(&face));
    object.materialGroups.push_back(std::move(group));
}

// The masks belong to the face list whose sub-chunk they are (inFaceList: the chunk lies within
// the list's bytes), one 32-bit mask per face. A chunk anywhere else, of another size, or cut
// short by the end of the file leaves the object without masks. Consumes what a skip would.
void ModelImporter::readSmoothingGroups(MeshObject& object, Chunk& chunk, bool inFaceList) {
    uint64_t bytes = uint64_t(object.numFaces) * 4;
    object.smoothingGroups.clear();
    if (!(readsSmoothingGroups || smoothsByGroups) || !inFaceList || object.numFaces <= 0 ||
        restOf(chunk) != bytes || arrayBytes + bytes > arrayLimit || !reserveArrays(bytes, 0)) {
        skipRest(chunk);
        return;
    }
    std::vector<uint32_t> masks(size_t(object.numFaces));
    if (readBody(masks.data(), uint32_t(bytes), chunk) < bytes) return;
    for (uint32_t& mask : masks) mask = u32At(reinterpret_cast<unsigned char*>(&mask));
    object.smoothingGroups.swap(masks);
}
