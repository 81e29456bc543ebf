// The document's bytes, made by the glTF library: the binary container with its buffer, or
// the JSON of a document whose buffer is a file beside it.
#pragma once

#include <string>
#include <vector>

#include <tiny_gltf.h>

// The GLB of the model, its one buffer in the binary chunk. False with error set when the
// library cannot make it.
bool serializeGltfBinary(const tinygltf::Model& model, std::string& bytes, std::string& error);

// The JSON of the model, its one buffer, if it has one (whose data the model no longer holds),
// named by binUri, of binLength bytes.
bool serializeGltfText(const tinygltf::Model& model, const std::string& binUri,
                       size_t binLength, std::vector<unsigned char>& bytes, std::string& error);

// A relative URI naming the file name: every byte but letters, digits and "-._~"
// percent-encoded.
std::string uriOfFileName(const std::string& name);
