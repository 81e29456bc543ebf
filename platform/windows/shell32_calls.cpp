// DragQueryFileA as the system reads dropped names: UTF-8 with slashes, the names of the
// command line, read with DragQueryFileW so that a name in any script arrives whole (the Windows
// build links this in place of shell32's stub).
#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/win32.h"
#include "platform/windows/wide_text.h"

namespace {

std::string droppedName(HDROP drop, UINT file) {
    UINT length = DragQueryFileW(drop, file, nullptr, 0);
    std::wstring wide(size_t(length) + 1, L'\0');
    wide.resize(DragQueryFileW(drop, file, &wide[0], UINT(wide.size())));
    return platform::withBackslashesAsSlashes(windowsbackend::utf8Of(wide.c_str()).c_str());
}

}  // namespace

UINT WINAPI DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT size) {
    if (file == 0xFFFFFFFFu) return DragQueryFileW(drop, file, nullptr, 0);
    std::string name = droppedName(drop, file);
    if (buffer == nullptr) return UINT(name.size());
    if (size == 0) return 0;
    UINT copied = std::min(UINT(name.size()), size - 1);
    name.copy(buffer, copied);
    buffer[copied] = '\0';
    return copied;
}
