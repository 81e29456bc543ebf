// libFuzzer entry point of the glTF conversion: each input is written as a .3ds file and
// converted to a .glb, which the glTF library must read back with every accessor inside its
// buffer view, every view inside the buffer, every index naming a vertex and every float a
// finite number; or the conversion refuses the file with a reason.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tiny_gltf.h>

#include "export/gltf_convert.h"
#include "fuzz/fuzz_files.h"

namespace {

// Created at the first input and shared by all later ones, so each input overwrites the files of
// the one before.
const fuzzfiles::WorkFolder& workFolder() {
    static const fuzzfiles::WorkFolder folder("fuzz_convert");
    return folder;
}

// Takes the conversion's messages, which do not matter here. It is opened once for the process,
// not once per input.
FILE* nowhere() {
    static FILE* file = std::fopen("/dev/null", "w");
    return file;
}

// Aborts, which libFuzzer records as a crash, when the accessor leaves its view or holds a bad
// value. The vertices argument matters only for indices. The view itself must already have been
// checked against its buffer, as checkModel does.
void checkAccessor(const tinygltf::Model& model, const tinygltf::Accessor& accessor,
                   uint64_t vertices, bool isIndex) {
    if (accessor.bufferView < 0 || size_t(accessor.bufferView) >= model.bufferViews.size())
        std::abort();
    const tinygltf::BufferView& view = model.bufferViews[size_t(accessor.bufferView)];
    int components = tinygltf::GetNumComponentsInType(uint32_t(accessor.type));
    int size = tinygltf::GetComponentSizeInBytes(uint32_t(accessor.componentType));
    if (components <= 0 || size <= 0) std::abort();
    // Ten VEC3 floats, for example, need 10 * 3 * 4 = 120 bytes.
    uint64_t bytes = uint64_t(accessor.count) * uint64_t(components) * uint64_t(size);
    if (accessor.byteOffset + bytes > view.byteLength) std::abort();
    const unsigned char* at = model.buffers.at(size_t(view.buffer)).data.data() +
                              view.byteOffset + accessor.byteOffset;
    // Steps through single components, not elements, reading them as packed back to back.
    for (uint64_t i = 0; i < accessor.count * uint64_t(components); ++i) {
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
            float value;
            // Copied instead of read through a float pointer, because the address need not be
            // aligned for a float.
            std::memcpy(&value, at + i * 4, 4);
            if (!std::isfinite(value)) std::abort();
        } else if (isIndex) {
            // Zeroed first because an index may be narrower than four bytes; on a little-endian
            // machine the copied bytes are the low ones, so 05 01 reads as 261.
            uint32_t index = 0;
            std::memcpy(&index, at + i * uint64_t(size), size_t(size));
            if (index >= vertices) std::abort();
        }
    }
}

void checkModel(const tinygltf::Model& model) {
    // The views come first, since checkAccessor forms pointers from their offsets.
    for (const tinygltf::BufferView& view : model.bufferViews) {
        if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) std::abort();
        if (view.byteOffset + view.byteLength > model.buffers[size_t(view.buffer)].data.size())
            std::abort();
    }
    for (const tinygltf::Mesh& mesh : model.meshes)
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            // A missing POSITION or an index out of range makes at() throw, and the uncaught
            // exception also ends the run as a failure.
            const tinygltf::Accessor& position =
                model.accessors.at(size_t(primitive.attributes.at("POSITION")));
            for (const auto& attribute : primitive.attributes) {
                const tinygltf::Accessor& accessor = model.accessors.at(size_t(attribute.second));
                // glTF requires all attributes of a primitive to have the same count.
                if (accessor.count != position.count) std::abort();
                checkAccessor(model, accessor, position.count, false);
            }
            checkAccessor(model, model.accessors.at(size_t(primitive.indices)), position.count,
                          true);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzfiles::WorkFolder& folder = workFolder();
    if (!folder.write("model.3ds", data, size)) return 0;
    ConvertRequest request;
    request.model = folder.file("model.3ds");
    request.output = folder.file("model.glb");
    // Without this, the output of an earlier input could be loaded as the result of this one.
    std::remove(request.output.c_str());
    std::string fileProblem, error;
    if (!convertToGltf(request, nowhere(), fileProblem, error)) {
        // Refusing an input is fine, but one of the two texts must say why.
        if (fileProblem.empty() && error.empty()) std::abort();
        return 0;
    }
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string loadError, warning;
    if (!loader.LoadBinaryFromFile(&model, &loadError, &warning, request.output)) std::abort();
    checkModel(model);
    return 0;
}
