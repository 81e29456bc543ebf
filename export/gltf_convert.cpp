/*
 * Converts in two passes over the .3ds file: the first reads its materials, by which the textures
 * are loaded, and the second hands each object to the glTF document as it is read. The document is
 * then finished, which settles materials and pictures, and only after that serialized, since
 * finishing can still add to its buffer. Destinations are checked before anything is read, except
 * the pictures beside a .gltf, which are checked just before each is written. Problems travel back
 * as text, empty meaning none, and become a message and an exit status at the end.
 */
#include "export/gltf_convert.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "export/gltf_document.h"
#include "export/gltf_serialize.h"
#include "export/gltf_textures.h"
#include "import3ds/importer.h"
#include "model/model_options.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/shown_text.h"

namespace {

// The ending must follow at least one character, so a path that is just ".glb" does not count.
// Letter case is ignored: "Scene.GLB" ends in ".glb".
bool endsWith(const std::string& text, const char* ending) {
    size_t length = std::strlen(ending);
    return text.size() > length &&
           strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}

// The output's file name without its extension.
std::string outputStem(const std::string& output) {
    // Only the last extension goes: "a.b.glb" gives "a.b". A name without a dot stays whole,
    // because rfind then returns npos. The model's own path is passed through here too, for the
    // title of the root node.
    std::string name = platform::fileNameOf(output);
    return name.substr(0, name.rfind('.'));
}

std::string besideOutput(const std::string& output, const std::string& name) {
    return platform::joinPath(platform::folderOf(output), name);
}

// The files a .gltf output writes beside itself: its buffer, and each picture (index) after it.
std::string binName(const std::string& output) { return outputStem(output) + ".bin"; }
// The index is the picture's place in textures.images, not the order of writing, so the URI in the
// JSON and the file on disk get the same name: index 1 with extension "png" beside "scene.gltf" is
// "scene_1.png".
std::string imageName(const std::string& output, size_t index, const std::string& extension) {
    return outputStem(output) + "_" + std::to_string(index) + "." + extension;
}

// Compares device and inode, so another spelling of the path or a link to the file is recognised
// as well. A path that stat cannot reach, such as a destination that does not exist yet, counts as
// a different file.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// What a destination may hold to be replaced: a glTF file of the same form; the buffer and
// the pictures beside a .gltf file, only when that file is a glTF file already (they are then
// taken to be its own, from an earlier conversion) or when they are empty.
struct Replaceable {
    std::vector<std::string> signatures;
    std::string kind;
};

// A binary glTF file begins with these four letters, a text one with the brace that opens its JSON
// object.
const Replaceable binaryGltf = {{"glTF"}, "a binary glTF file"};
const Replaceable textGltf = {{"{"}, "a glTF file"};

// The answer depends on what stands at the output path now. It holds for all the pictures of one
// conversion because the .gltf itself is written last. An empty .gltf tells nothing about the
// files beside it, so it does not count as one.
Replaceable companionOf(const std::string& output) {
    struct stat existing;
    bool ofAGltf = stat(output.c_str(), &existing) == 0 && existing.st_size > 0 &&
                   platform::destinationProblem(output.c_str(), textGltf.signatures,
                                                textGltf.kind).empty();
    // Empty signatures: only an empty file, unless the .gltf beside it is a glTF file.
    Replaceable companion{{}, "a part of " + platform::quotedText(output)};
    if (ofAGltf) companion.signatures = {""};
    return companion;
}

std::string fileProblemOf(const std::string& destination, const std::string& model,
                          const Replaceable& replaceable) {
    // Replacing the model would destroy the input, so this is tested before what the destination
    // holds.
    if (sameFile(destination, model)) return "it is the file to convert";
    return platform::destinationProblem(destination.c_str(), replaceable.signatures,
                                        replaceable.kind);
}

// Why a path is no file to read, or empty when it is a regular file.
std::string notAFile(const std::string& path) {
    // stat follows links, so a link to a regular file passes. The conversion opens the path twice,
    // once for the materials and once for the objects, which a pipe could not serve.
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    return "";
}

// The file's materials, read without its objects (each is skipped once its name is read).
bool readMaterials(const std::string& path, ModelData& materials, std::string& fileProblem) {
    ModelImporter importer;
    importer.messageBoxes = false;
    importer.chunksEndWithTheirParent = fileModelOptions().chunksEndWithTheirParent;
    importer.quiet = true;
    importer.keepsObjects = false;
    importer.objectWanted = [](int32_t) { return false; };
    importer.import(materials, path.c_str());
    if (importer.fileNotOpened) fileProblem = loadProblemText(ModelLoadProblem::CannotOpen);
    if (importer.notA3ds) fileProblem = loadProblemText(ModelLoadProblem::NotA3ds);
    // The caller goes on reading the materials list after this release, so the release must leave
    // that list standing.
    releaseModelData(materials);
    return fileProblem.empty();
}

// Reads the file again, each object added to the document as soon as it is read (its normals
// by its smoothing groups) and released at once, so that few objects' arrays live at a time.
void addObjectsAsRead(const std::string& path, const std::vector<MaterialInfo>& materials,
                      GltfDocument& document) {
    // planFaceBatches takes a whole model, so each object is put in the one slot of this small
    // model, with the file's full material list beside it.
    ModelData single;
    single.materials = materials;
    single.materialCount = int32_t(materials.size());
    single.objectCount = 1;
    single.objects.resize(1);
    ModelImporter importer;
    importer.messageBoxes = false;
    importer.chunksEndWithTheirParent = fileModelOptions().chunksEndWithTheirParent;
    importer.smoothsByGroups = true;
    importer.keepsObjects = false;
    importer.objectRead = [&](ModelData&, MeshObject& object) {
        // The object's arrays are lent to the slot by a swap, without copying them. The second
        // swap gives the importer back the object it handed over and leaves the slot as it was for
        // the next one.
        std::swap(single.objects[0], object);
        document.addObject(single.objects[0], planFaceBatches(single));
        std::swap(single.objects[0], object);
    };
    ModelData read;
    importer.import(read, path.c_str());
    releaseModelData(read);
}

ImagePlacement placementFor(const ConvertRequest& request, const EmbeddedTextures& textures) {
    ImagePlacement placement;
    placement.inBuffer = isBinaryGltfName(request.output);
    if (placement.inBuffer) return placement;
    // One URI for each picture, used by a material or not, because the document looks them up by
    // the picture's index.
    for (size_t i = 0; i < textures.images.size(); ++i)
        placement.uris.push_back(
            uriOfFileName(imageName(request.output, i, textures.images[i].extension)));
    return placement;
}

bool writeBytes(const std::string& path, const unsigned char* bytes, size_t size,
                std::string& error) {
    if (platform::writeFileReplacing(path.c_str(), bytes, size, error)) return true;
    error = "cannot write " + platform::quotedText(path) + ": " + error;
    return false;
}

// The .gltf output: the pictures the document names and its buffer first, the JSON last, so
// that whoever reads the JSON finds what it names complete.
bool writeTextForm(const ConvertRequest& request, const EmbeddedTextures& textures,
                   const std::vector<int>& placedImages, tinygltf::Model& model,
                   std::string& error) {
    // Only pictures that a written material uses are listed here; the others get no file.
    for (int image : placedImages) {
        const EmbeddedImage& picture = textures.images[size_t(image)];
        std::string path = besideOutput(request.output,
                                        imageName(request.output, size_t(image), picture.extension));
        std::string problem;
        // Converting into the folder of the textures can give a picture the path of one of its
        // sources, and writing it would destroy that source.
        for (const std::string& source : textures.sources)
            if (problem.empty() && sameFile(path, source)) problem = "it is a texture to convert";
        if (problem.empty()) problem = fileProblemOf(path, request.model, companionOf(request.output));
        if (!problem.empty()) {
            error = "cannot write " + platform::quotedText(path) + ": " + problem;
            return false;
        }
        if (!writeBytes(path, picture.bytes.data(), picture.bytes.size(), error)) return false;
    }
    std::vector<unsigned char> buffer;
    if (!model.buffers.empty()) {
        // The bytes are moved out of the model, so the serializer gets only the buffer's URI and
        // size. When finish() has dropped the buffer, no .bin is written and the size passed on is
        // 0.
        buffer.swap(model.buffers[0].data);
        if (!writeBytes(besideOutput(request.output, binName(request.output)), buffer.data(),
                        buffer.size(), error))
            return false;
    }
    std::vector<unsigned char> json;
    if (!serializeGltfText(model, uriOfFileName(binName(request.output)), buffer.size(), json,
                           error))
        return false;
    return writeBytes(request.output, json.data(), json.size(), error);
}

}  // namespace

bool isGltfName(const std::string& path) {
    return endsWith(path, ".glb") || endsWith(path, ".gltf");
}

bool isBinaryGltfName(const std::string& path) { return endsWith(path, ".glb"); }

std::string convertDestinationProblem(const ConvertRequest& request) {
    if (!isGltfName(request.output)) return "the name must end in .glb or .gltf";
    bool binary = isBinaryGltfName(request.output);
    std::string problem =
        fileProblemOf(request.output, request.model, binary ? binaryGltf : textGltf);
    // A .glb has no files beside it. The .bin of a .gltf can be checked already, its name
    // following from the output alone, while the pictures' names depend on textures not loaded
    // yet.
    if (!problem.empty() || binary) return problem;
    std::string bin = besideOutput(request.output, binName(request.output));
    problem = fileProblemOf(bin, request.model, companionOf(request.output));
    // The caller's message names only the output, so the .bin's own path is put in front of its
    // problem.
    return problem.empty() ? "" : platform::quotedText(bin) + ": " + problem;
}

bool convertToGltf(const ConvertRequest& request, FILE* err, std::string& fileProblem,
                   std::string& error) {
    fileProblem = notAFile(request.model);
    if (!fileProblem.empty()) return false;
    ModelData survey;
    if (!readMaterials(request.model, survey, fileProblem)) return false;
    // The textures are needed before the document: whether a material has a picture decides
    // whether an object's texture coordinates are kept.
    EmbeddedTextures textures =
        embedNearModelTextures(request.model, survey, request.pictureBytes, err);
    GltfDocument document(platform::titleText(outputStem(request.model)), !request.yUp,
                          survey.materials, textures);
    addObjectsAsRead(request.model, survey.materials, document);
    if (document.leftOutFaces > 0)
        std::fprintf(err, "vertiko: %s: faces left out (a corner's coordinates are not finite "
                     "numbers): %lld\n", platform::escapedText(request.model).c_str(),
                     (long long)document.leftOutFaces);
    // finish() must follow the last object, as it rewrites the material of each primitive added so
    // far. For a .glb it also appends the pictures to the buffer, so serializing has to wait for
    // it.
    ImagePlacement placement = placementFor(request, textures);
    document.finish(placement);
    if (!placement.inBuffer)
        return writeTextForm(request, textures, document.placedImages, document.model, error);
    std::string glb;
    return serializeGltfBinary(document.model, glb, error) &&
           writeBytes(request.output, reinterpret_cast<const unsigned char*>(glb.data()),
                      glb.size(), error);
}

int convertModelFile(const ConvertRequest& request, FILE* err) {
    std::string destination = convertDestinationProblem(request);
    if (!destination.empty()) {
        std::fprintf(err, "vertiko: cannot write %s: %s\n",
                     platform::escapedText(request.output).c_str(), destination.c_str());
        return 1;
    }
    std::string fileProblem, error;
    if (convertToGltf(request, err, fileProblem, error)) return 0;
    // fileProblem is set only before the first byte of output, so "nothing written" holds in this
    // branch. Trouble in serializing or writing comes back in error instead.
    if (!fileProblem.empty())
        std::fprintf(err, "vertiko: %s: %s; nothing written\n",
                     platform::escapedText(request.model).c_str(), fileProblem.c_str());
    else
        std::fprintf(err, "vertiko: no glTF of %s: %s\n",
                     platform::escapedText(request.model).c_str(), error.c_str());
    return 1;
}
