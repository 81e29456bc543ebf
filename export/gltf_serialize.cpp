/*
 * Runs the glTF library's writer into a string and hands the result on in one of two forms. The
 * binary form is that string unchanged. The text form is parsed again, gets its buffers entry
 * replaced by one that names an external file, and is printed anew. A separate helper
 * percent-encodes a file name so that it can stand in a URI.
 */
#include "export/gltf_serialize.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <sstream>

namespace {

// The library reports failures by exceptions of the JSON library it uses (a name that is not
// UTF-8, no memory): they end here.
bool serialize(const tinygltf::Model& model, bool binary, std::string& text, std::string& error) {
    try {
        tinygltf::TinyGLTF writer;
        std::ostringstream out;
        if (!writer.WriteGltfSceneToStream(&model, out, !binary, binary)) {
            error = "the glTF library cannot write the model";
            return false;
        }
        text = out.str();
        return true;
    } catch (const std::exception& failure) {
        error = std::string("the glTF library cannot write the model: ") + failure.what();
        return false;
    }
}

}  // namespace

bool serializeGltfBinary(const tinygltf::Model& model, std::string& bytes, std::string& error) {
    return serialize(model, true, bytes, error);
}

bool serializeGltfText(const tinygltf::Model& model, const std::string& binUri,
                       size_t binLength, std::vector<unsigned char>& bytes, std::string& error) {
    std::string text;
    if (!serialize(model, false, text, error)) return false;
    // Parsing runs outside the try block above, so exceptions are switched off and a failure comes
    // back as a discarded value.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || document.contains("buffers") != !model.buffers.empty()) {
        error = "the glTF library wrote no document";
        return false;
    }
    // The model no longer holds the buffer's data, so the length comes from the caller and the
    // whole entry is replaced.
    if (!model.buffers.empty()) {
        nlohmann::json buffer = nlohmann::json::object();
        buffer["byteLength"] = binLength;
        buffer["uri"] = binUri;
        document["buffers"] = nlohmann::json::array({buffer});
    }
    // With the replace handler a byte sequence that is not UTF-8 becomes U+FFFD instead of
    // throwing.
    std::string written = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    written += '\n';
    bytes.assign(written.begin(), written.end());
    return true;
}

std::string uriOfFileName(const std::string& name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri;
    // The byte must be unsigned: from 0x80 up a signed char would give a negative index into hex.
    // A space (0x20) becomes "%20".
    for (unsigned char byte : name) {
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                     (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                     byte == '~';
        if (plain) {
            uri += char(byte);
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }
    return uri;
}
