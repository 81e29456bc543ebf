#include "platform/drops.h"

#include <cstring>
#include <list>

namespace platform {

namespace {

struct Drop {
    std::vector<std::string> names;
};

// A list, so that a drop keeps its address (its handle) while others come and go.
std::list<Drop>& drops() {
    static std::list<Drop> all;
    return all;
}

// The drop behind a handle, or null for a handle that names none (finished, or never made).
std::list<Drop>::iterator findDrop(HDROP handle) {
    std::list<Drop>& all = drops();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (reinterpret_cast<HDROP>(&*it) == handle) return it;
    return all.end();
}

UINT copyName(const std::string& name, LPSTR buffer, UINT size) {
    if (buffer == nullptr) return UINT(name.size());
    if (size == 0) return 0;
    size_t copied = name.size() < size_t(size) - 1 ? name.size() : size_t(size) - 1;
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    return UINT(copied);
}

}  // namespace

HDROP makeDrop(std::vector<std::string> names) {
    drops().push_back(Drop{std::move(names)});
    return reinterpret_cast<HDROP>(&drops().back());
}

size_t openDropCount() { return drops().size(); }

}  // namespace platform

using namespace platform;

UINT WINAPI DragQueryFileA(HDROP handle, UINT file, LPSTR buffer, UINT size) {
    auto drop = findDrop(handle);
    if (drop == drops().end()) return 0;
    const std::vector<std::string>& names = drop->names;
    if (file == 0xFFFFFFFFu) return UINT(names.size());
    if (file >= names.size()) return 0;
    return copyName(names[file], buffer, size);
}

void WINAPI DragFinish(HDROP handle) {
    auto drop = findDrop(handle);
    if (drop != drops().end()) drops().erase(drop);
}
