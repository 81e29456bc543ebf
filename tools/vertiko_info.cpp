// vertiko-info: imports .3ds files with the viewer's importer and prints what they hold.
//
//   vertiko-info [--help] [--json] [--full] FILE...
//
// Exit status 0 when every file was read (or --help was given), 1 when one could not be opened
// or did not start with a PRIMARY chunk, 2 on a usage error.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "import3ds/importer.h"
#include "import3ds/model_data.h"
#include "import3ds/normals.h"
#include "import3ds/vertex_box.h"
#include "model/model_options.h"
#include "model/texture_lookup.h"
#include "platform/arguments.h"
#include "platform/console/console.h"
#include "platform/shown_text.h"

namespace {

// The file names are borrowed pointers into the argument strings that main holds, so those strings
// must outlive this.
struct Options {
    bool help = false;
    bool json = false;
    bool full = false;
    std::vector<const char*> files;
};

// One file's import and what it said. The path is borrowed from Options; main gives the model's
// arrays back with releaseModelData after printing.
struct Report {
    const char* path;
    ModelData model;
    std::vector<console::Box> messages;
    double importSeconds = 0;
};

// Goes to stdout when asked for with --help and to stderr after a usage error.
const char usage[] =
    "usage: vertiko-info [--help] [--json] [--full] FILE...\n"
    "Prints the objects and materials of .3ds files as the viewer reads them.\n"
    "\n"
    "  --help   print this text and exit\n"
    "  --json   print one JSON array, one element per file\n"
    "  --full   add every array of every object: vertices, normals, texture coordinates, faces\n"
    "  --       every argument after it is a FILE\n";

// False means a usage error: an unknown option or no file at all. Options and files may be mixed,
// as "a.3ds --json b.3ds" gives two files and JSON output.
bool parseArguments(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!optionsEnded && std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && std::strcmp(arg, "--help") == 0) {
            options.help = true;
            // Returns at once, so --help needs no file and the arguments after it are not checked.
            // An unknown option before it is still an error.
            return true;
        } else if (!optionsEnded && std::strcmp(arg, "--json") == 0) {
            options.json = true;
        } else if (!optionsEnded && std::strcmp(arg, "--full") == 0) {
            // The next test lets a single "-" through as a file name, since it has no second
            // character. After "--" none of these tests apply: "-- --json" names a file called
            // --json.
            options.full = true;
        } else if (!optionsEnded && arg[0] == '-' && arg[1] != 0) {
            std::fprintf(stderr, "vertiko-info: unknown option %s\n", arg);
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    return !options.files.empty();
}

// The importer's only "Error" boxes say that the file could not be opened or is no model.
bool wasRead(const Report& report) {
    // Boxes with other captions are passed on in the report but leave the exit status alone.
    for (const console::Box& box : report.messages)
        if (box.caption == "Error") return false;
    return true;
}

// ---- Values as text ----

// Shortest form that reads back to the same bits ("%.9g" always does for a float).
std::string floatText(float value) {
    char text[32];
    // Nine significant digits tell any two floats apart: 0.5 prints as 0.5, while 0.1f prints as
    // 0.100000001. The longest result, with sign, point and exponent, is well under 32 characters.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// JSON has no notation for infinity or NaN, and printing them as text would make the whole output
// unreadable to a parser.
std::string jsonFloat(float value) { return std::isfinite(value) ? floatText(value) : "null"; }


// ---- JSON ----

template <typename T, typename Item>
void jsonArray(FILE* out, const T* items, int32_t count, Item writeItem) {
    // An array that is absent prints as null, one that is there but has a count of 0 as [], so a
    // reader can tell the two apart.
    if (!items) {
        std::fputs("null", out);
        return;
    }
    std::fputc('[', out);
    for (int32_t i = 0; i < count; ++i) {
        if (i) std::fputs(", ", out);
        writeItem(items[i]);
    }
    std::fputc(']', out);
}

// Continues an object that jsonObjects has open: each key brings its own leading comma, and the
// closing brace is left to the caller.
void jsonFullArrays(FILE* out, const MeshObject& o) {
    auto vec3 = [out](const Vec3& v) {
        std::fprintf(out, "[%s, %s, %s]", jsonFloat(v.x).c_str(), jsonFloat(v.y).c_str(),
                     jsonFloat(v.z).c_str());
    };
    std::fputs(", \"verts\": ", out);
    jsonArray(out, o.verts, o.numVerts, vec3);
    std::fputs(", \"normals\": ", out);
    // Normals have no count of their own; there is one for each vertex, so numVerts serves for
    // both arrays.
    jsonArray(out, o.normals, o.numVerts, vec3);
    std::fputs(", \"texVerts\": ", out);
    jsonArray(out, o.texVerts, o.numTexVerts, [out](const Vec2& t) {
        std::fprintf(out, "[%s, %s]", jsonFloat(t.u).c_str(), jsonFloat(t.v).c_str());
    });
    std::fputs(", \"faces\": ", out);
    jsonArray(out, o.faces, o.numFaces, [out](const Face& f) {
        std::fprintf(out, "[%d, %d, %d]", int(f.vertexIndex[0]), int(f.vertexIndex[1]),
                     int(f.vertexIndex[2]));
    });
}

// Gives the number of faces in each group and not their indexes, even with --full.
void jsonMaterialGroups(FILE* out, const MeshObject& o) {
    std::fputs(", \"materialGroups\": [", out);
    for (size_t i = 0; i < o.materialGroups.size(); ++i)
        std::fprintf(out, "%s{\"material\": %d, \"faceCount\": %d}", i ? ", " : "",
                     int(o.materialGroups[i].materialId), int(o.materialGroups[i].faces.size()));
    std::fputc(']', out);
}

// The different mask values of the object's smoothing groups (0, no group, is one of them).
size_t distinctMasks(const MeshObject& o) {
    // Sorted on a copy, because the object's order ties each mask to its face. std::unique drops
    // only equal neighbours, hence the sort: 1, 0, 1, 2 becomes 0, 1, 1, 2 and counts 3. No masks
    // at all count 0.
    std::vector<uint32_t> masks = o.smoothingGroups;
    std::sort(masks.begin(), masks.end());
    return size_t(std::unique(masks.begin(), masks.end()) - masks.begin());
}

// Writes the key and the array but no comma after it; jsonReport puts the separators between the
// sections.
void jsonObjects(FILE* out, const ModelData& model, bool full) {
    std::fputs("\"objects\": [", out);
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const MeshObject& o = model.objects[i];
        std::fprintf(out,
                     "%s{\"name\": %s, \"numVerts\": %d, \"numFaces\": %d, \"numTexVerts\": %d, "
                     "\"materialId\": %d, \"hasTexture\": %s",
                     i ? ", " : "", platform::quotedText(o.name, sizeof o.name, true).c_str(), int(o.numVerts),
                     int(o.numFaces), int(o.numTexVerts), int(o.materialId),
                     o.hasTexture ? "true" : "false");
        jsonMaterialGroups(out, o);
        std::fprintf(out, ", \"smoothingGroups\": %s, \"distinctMasks\": %zu",
                     o.smoothingGroups.empty() ? "false" : "true", distinctMasks(o));
        // Has to come before the brace below, as the arrays are further members of the same
        // object.
        if (full) jsonFullArrays(out, o);
        std::fputc('}', out);
    }
    std::fputs("]", out);
}

// The file a material's texture stands for, relative to the model's folder, or null.
std::string jsonTexturePath(TextureFolders& folders, const MaterialInfo& m) {
    // The name sits in an array of fixed size, and strnlen stops at its end even if no zero byte
    // is found there.
    std::string stored(m.textureFile, strnlen(m.textureFile, sizeof m.textureFile));
    // An empty name is not looked up. Both a material without a texture and one whose file was not
    // found therefore give null; textureFile in the same record tells them apart.
    std::string found = stored.empty() ? std::string() : folders.find(stored);
    return found.empty() ? "null" : platform::quotedText(found, true);
}

// The parameter is a reference to an array of exactly three, so the compiler rejects a colour of
// another length. to_string prints the bytes as numbers, not as characters.
std::string jsonColor(const uint8_t (&c)[3]) {
    return "[" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + "]";
}

void jsonMaterialProperties(FILE* out, const MaterialInfo& m) {
    // The strings behind the c_str() pointers are temporaries that live until the end of this
    // statement, so the calls must stay inside it. A material without an ambient colour of its own
    // gives null, which differs from black, [0, 0, 0].
    std::fprintf(out,
                 ", \"ambient\": %s, \"specular\": %s, \"shininess\": %s, "
                 "\"shininessStrength\": %s, \"transparency\": %s, \"twoSided\": %s, "
                 "\"map\": {\"amount\": %s, \"uScale\": %s, \"vScale\": %s, \"uOffset\": %s, "
                 "\"vOffset\": %s, \"rotation\": %s}",
                 m.hasAmbient ? jsonColor(m.ambient).c_str() : "null", jsonColor(m.specular).c_str(),
                 jsonFloat(m.shininess).c_str(), jsonFloat(m.shininessStrength).c_str(),
                 jsonFloat(m.transparency).c_str(), m.twoSided ? "true" : "false",
                 jsonFloat(m.mapAmount).c_str(), jsonFloat(m.map.uScale).c_str(),
                 jsonFloat(m.map.vScale).c_str(), jsonFloat(m.map.uOffset).c_str(),
                 jsonFloat(m.map.vOffset).c_str(), jsonFloat(m.map.rotation).c_str());
}

// The folders object is not const, and jsonFacts uses the same one afterwards, so both sections
// answer from the same look at the disk.
void jsonMaterials(FILE* out, TextureFolders& folders, const ModelData& model) {
    std::fputs("\"materials\": [", out);
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const MaterialInfo& m = model.materials[i];
        std::fprintf(out, "%s{\"name\": %s, \"textureFile\": %s, \"color\": [%d, %d, %d], "
                     "\"texturePath\": %s",
                     i ? ", " : "", platform::quotedText(m.name, sizeof m.name, true).c_str(),
                     platform::quotedText(m.textureFile, sizeof m.textureFile, true).c_str(), m.color[0],
                     m.color[1], m.color[2], jsonTexturePath(folders, m).c_str());
        jsonMaterialProperties(out, m);
        std::fputc('}', out);
    }
    std::fputs("]", out);
}

void jsonNames(FILE* out, const std::vector<std::string>& names) {
    std::fputc('[', out);
    for (size_t i = 0; i < names.size(); ++i)
        std::fprintf(out, "%s%s", i ? ", " : "", platform::quotedText(names[i], true).c_str());
    std::fputc(']', out);
}

template <typename T>
T* copyOf(const T* items, int32_t count) {
    // A missing array stays missing, and a count of 0 or below never reaches the conversion to
    // size_t, where -1 would ask for a huge block. The caller owns the result.
    if (!items || count <= 0) return nullptr;
    T* copy = new T[size_t(count)];
    std::copy(items, items + count, copy);
    return copy;
}

// The vertices the viewer draws for the object: the stored ones, and the copies its normals by
// smoothing groups make where faces of one vertex share no group (made on a copy, as the viewer
// makes them).
long long drawnVertexCount(const MeshObject& o) {
    // Without vertices nothing is drawn, and the smoothing is not run on an object that lacks
    // them.
    if (!o.verts) return 0;
    MeshObject copy;
    copy.numVerts = o.numVerts;
    copy.numFaces = o.numFaces;
    copy.numTexVerts = o.numTexVerts;
    copy.verts = copyOf(o.verts, o.numVerts);
    copy.texVerts = copyOf(o.texVerts, o.numTexVerts);
    copy.faces = copyOf(o.faces, o.numFaces);
    copy.smoothingGroups = o.smoothingGroups;
    // Adds vertices to the object it is given and raises numVerts. On the report's own object that
    // would change the counts and the box worked out from it, hence the copy.
    smoothByGroups(copy);
    long long drawn = copy.numVerts;
    // The count is read before this, and the arrays made by copyOf are given back here.
    releaseObjectArrays(copy);
    return drawn;
}

// What the viewer's facts panel shows beside the rest of the report: the file's size, the faces
// and vertices of every object (as stored and as drawn), the model's size along each axis (the
// box of the vertices its faces draw) and the stored names of the textures found near the model
// and of those missing, each once.
void jsonFacts(FILE* out, TextureFolders& folders, const Report& r) {
    // Sums are kept in 64 bits, since 32-bit counts added over many objects could pass the range
    // of one.
    long long faces = 0, vertices = 0, drawnVertices = 0, fileBytes = 0;
    VertexBox box;
    // A negative count is raised to 0 before the conversion, which would otherwise turn -1 into a
    // huge number. The smaller of the two then keeps the loop within the vector: a count of 5 with
    // 3 stored objects visits 3.
    size_t objects = std::min(size_t(std::max(r.model.objectCount, 0)), r.model.objects.size());
    for (size_t i = 0; i < objects; ++i) {
        const MeshObject& o = r.model.objects[i];
        // A count is added only if its array is there, so an object with a face count but no faces
        // adds nothing.
        faces += o.faces ? o.numFaces : 0;
        vertices += o.verts ? o.numVerts : 0;
        drawnVertices += drawnVertexCount(o);
        box.add(o);
    }
    struct stat status;
    // If the file cannot be examined, fileBytes stays 0 and the report goes on.
    if (stat(r.path, &status) == 0) fileBytes = status.st_size;
    double size[3];
    box.size(size);
    std::vector<std::string> found, missing;
    for (const MaterialInfo& m : r.model.materials) {
        std::string stored(m.textureFile, strnlen(m.textureFile, sizeof m.textureFile));
        if (stored.empty()) continue;
        // Picks the list that the name belongs in, then adds it unless it is there already. Two
        // materials naming wall.png and one naming roof.png give two entries, in the order of
        // first use. Names are compared as stored, so another spelling is another entry.
        std::vector<std::string>& names = folders.find(stored).empty() ? missing : found;
        if (std::find(names.begin(), names.end(), stored) == names.end()) names.push_back(stored);
    }
    std::fprintf(out,
                 "\"facts\": {\"fileBytes\": %lld, \"faceCount\": %lld, \"vertexCount\": %lld, "
                 "\"drawnVertexCount\": %lld, \"size\": [%.9g, %.9g, %.9g], \"texturesFound\": ",
                 fileBytes, faces, vertices, drawnVertices, size[0], size[1], size[2]);
    jsonNames(out, found);
    std::fputs(", \"texturesMissing\": ", out);
    jsonNames(out, missing);
    std::fputc('}', out);
}

void jsonReport(FILE* out, const Report& r, bool full) {
    // The counts come from the model's own fields, while the arrays below run over what the
    // vectors hold. The brace opened here is closed by the last statement of the function.
    std::fprintf(out, "{\"file\": %s, \"objectCount\": %d, \"materialCount\": %d, ",
                 platform::quotedText(r.path, std::strlen(r.path), true).c_str(), int(r.model.objectCount),
                 int(r.model.materialCount));
    jsonObjects(out, r.model, full);
    std::fputs(", ", out);
    // The folders near the model are read once for the materials and the facts.
    TextureFolders folders(r.path);
    jsonMaterials(out, folders, r.model);
    std::fputs(", ", out);
    jsonFacts(out, folders, r);
    std::fputs(", \"messages\": [", out);
    for (size_t i = 0; i < r.messages.size(); ++i)
        std::fprintf(out, "%s{\"caption\": %s, \"text\": %s}", i ? ", " : "",
                     platform::quotedText(r.messages[i].caption, true).c_str(),
                     platform::quotedText(r.messages[i].text, true).c_str());
    std::fprintf(out, "], \"importSeconds\": %.9g}", r.importSeconds);
}

// ---- Plain text ----

void textFullArrays(FILE* out, const MeshObject& o) {
    // The pointer is part of the loop condition, so an array that is absent prints no lines
    // instead of being read. The same holds for the three loops below.
    for (int32_t i = 0; o.verts && i < o.numVerts; ++i)
        std::fprintf(out, "      vert %d: %s %s %s\n", int(i), floatText(o.verts[i].x).c_str(),
                     floatText(o.verts[i].y).c_str(), floatText(o.verts[i].z).c_str());
    for (int32_t i = 0; o.normals && i < o.numVerts; ++i)
        std::fprintf(out, "      normal %d: %s %s %s\n", int(i),
                     floatText(o.normals[i].x).c_str(), floatText(o.normals[i].y).c_str(),
                     floatText(o.normals[i].z).c_str());
    for (int32_t i = 0; o.texVerts && i < o.numTexVerts; ++i)
        std::fprintf(out, "      texVert %d: %s %s\n", int(i), floatText(o.texVerts[i].u).c_str(),
                     floatText(o.texVerts[i].v).c_str());
    for (int32_t i = 0; o.faces && i < o.numFaces; ++i)
        std::fprintf(out, "      face %d: %d %d %d\n", int(i), int(o.faces[i].vertexIndex[0]),
                     int(o.faces[i].vertexIndex[1]), int(o.faces[i].vertexIndex[2]));
}

// The short form for people: it leaves out material groups, smoothing groups, texture paths and
// the facts, which appear only in the JSON output.
void textReport(FILE* out, const Report& r, bool full) {
    const ModelData& model = r.model;
    std::fprintf(out, "%s\n  objects: %d\n", platform::quotedText(r.path, std::strlen(r.path), false).c_str(),
                 int(model.objectCount));
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const MeshObject& o = model.objects[i];
        std::fprintf(out,
                     "    %d %s: numVerts %d, numFaces %d, numTexVerts %d, materialId %d, "
                     "hasTexture %s\n",
                     int(i), platform::quotedText(o.name, sizeof o.name, false).c_str(), int(o.numVerts),
                     int(o.numFaces), int(o.numTexVerts), int(o.materialId),
                     o.hasTexture ? "yes" : "no");
        if (full) textFullArrays(out, o);
    }
    std::fprintf(out, "  materials: %d\n", int(model.materialCount));
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const MaterialInfo& m = model.materials[i];
        std::fprintf(out, "    %d %s: textureFile %s, color %d %d %d\n", int(i),
                     platform::quotedText(m.name, sizeof m.name, false).c_str(),
                     platform::quotedText(m.textureFile, sizeof m.textureFile, false).c_str(), m.color[0],
                     m.color[1], m.color[2]);
    }
    std::fprintf(out, "  import: %.6f s\n", r.importSeconds);
}

// Messages go to stderr, each with the file's path in front, so that stdout holds nothing but the
// reports. With --json they are part of the report instead and this is not called.
void textMessages(const Report& r) {
    for (const console::Box& box : r.messages)
        std::fprintf(stderr, "%s: %s: %s\n", platform::quotedText(r.path, std::strlen(r.path), false).c_str(),
                     platform::quotedText(box.caption, false).c_str(), platform::quotedText(box.text, false).c_str());
}

void importFile(Report& report) {
    ModelImporter importer;
    // Set before the import, because the mask count and the count of drawn vertices are both
    // worked out from the smoothing groups.
    importer.readsSmoothingGroups = true;
    importer.chunksEndWithTheirParent = fileModelOptions().chunksEndWithTheirParent;
    // A steady clock does not jump when the system time is set. Only the import lies between the
    // two readings, not the printing or the texture search.
    auto start = std::chrono::steady_clock::now();
    importer.import(report.model, report.path);
    auto end = std::chrono::steady_clock::now();
    report.importSeconds = std::chrono::duration<double>(end - start).count();
    // Collected right after the import, before the next file's import can add boxes of its own.
    report.messages = console::takeBoxes();
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments as the system reads them (on Windows UTF-8, from the wide command line).
    std::vector<std::string> arguments = platform::programArguments(argc, argv);
    // The arguments come without the program's name, so argv[0] is put in front and the count
    // passed on is one higher. Two arguments give four pointers, the last of them null as in a
    // real argv, and a count of 3.
    std::vector<char*> argumentPointers{argv[0]};
    // These pointers lead into the strings, and options.files keeps them until the end, so
    // arguments must not be changed from here on.
    for (std::string& argument : arguments) argumentPointers.push_back(&argument[0]);
    argumentPointers.push_back(nullptr);
    Options options;
    // Status 2 is returned before anything goes to stdout, so a usage error leaves no half-written
    // JSON there.
    if (!parseArguments(int(arguments.size() + 1), argumentPointers.data(), options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    // One unreadable file sets this to 1 for good, but the files after it are still read and
    // printed.
    int status = 0;
    if (options.json) std::fputs("[", stdout);
    for (size_t i = 0; i < options.files.size(); ++i) {
        // A new report for each file, so neither the model nor the messages of one file carry over
        // to the next.
        Report report;
        report.path = options.files[i];
        importFile(report);
        if (!wasRead(report)) status = 1;
        if (options.json) {
            // The separator goes before every element but the first, which avoids a comma after
            // the last. An unreadable file gets its element too, so the array has one for each
            // file named.
            std::fputs(i ? ",\n " : "", stdout);
            jsonReport(stdout, report, options.full);
        } else {
            textMessages(report);
            textReport(stdout, report, options.full);
        }
        // Has to follow the printing, which reads the arrays given back here. Doing it in the loop
        // keeps only one model in memory at a time.
        releaseModelData(report.model);
    }
    if (options.json) std::fputs("]\n", stdout);
    return status;
}
