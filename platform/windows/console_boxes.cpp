// The command-line tools' message boxes on Windows: collected, as the console backend does, in
// place of user32's (the Windows build calls user32 through its stubs, so this one is linked
// instead). Everything else is Windows' own.
#include "platform/console/console.h"

namespace console {

namespace {

std::vector<Box>& collected() {
    static std::vector<Box> boxes;
    return boxes;
}

}  // namespace

std::vector<Box> takeBoxes() {
    std::vector<Box> boxes;
    boxes.swap(collected());
    return boxes;
}

}  // namespace console

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    console::collected().push_back(console::Box{caption ? caption : "", text ? text : "", type});
    return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}
