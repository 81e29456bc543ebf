// Message boxes: SDL's box, or standard error when no box can be shown.
#include <signal.h>

#include <cstdio>

#include "platform/sdl/state.h"
#include "platform/sdl/translate.h"

namespace sdlbackend {

namespace {

// While a box waits, its own loop reads none of the program's events, so SIGINT and SIGTERM,
// which become the program's quit event, would go unheeded: they end the process at once.
class StopSignalsEndTheProcess {
public:
    StopSignalsEndTheProcess() {
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(SIGINT, &byDefault, &interruptBefore);
        sigaction(SIGTERM, &byDefault, &terminateBefore);
    }
    ~StopSignalsEndTheProcess() {
        sigaction(SIGINT, &interruptBefore, nullptr);
        sigaction(SIGTERM, &terminateBefore, nullptr);
    }
    StopSignalsEndTheProcess(const StopSignalsEndTheProcess&) = delete;
    StopSignalsEndTheProcess& operator=(const StopSignalsEndTheProcess&) = delete;

private:
    struct sigaction interruptBefore = {}, terminateBefore = {};
};

// Returns the button pressed, or -1 when SDL could not show the box.
int showSdlBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    if (!videoAvailable()) return -1;
    BoxButtons box = boxButtonsOf(type);
    Window* ownerWindow = findWindow(owner);
    SDL_MessageBoxData data{};
    data.flags = box.flags;
    data.window = ownerWindow != nullptr ? ownerWindow->sdl : nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(box.buttons.size());
    data.buttons = box.buttons.data();
    int pressed = -1;
    {
        StopSignalsEndTheProcess whileWaiting;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
    }
    // SDL's box ran a loop of its own; the program's messages of that time are handled before
    // the box returns, as a Windows box's modal loop would have handled them.
    dispatchQueued();
    // A box closed by its window's close button answers as Escape does.
    return pressed >= 0 ? pressed : unattendedAnswerOf(type);
}

}  // namespace

}  // namespace sdlbackend

using namespace sdlbackend;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::string textUtf8 = utf8FromCp1250(text);
    std::string captionUtf8 = utf8FromCp1250(caption);
    int answer = showSdlBox(owner, textUtf8, captionUtf8, type);
    if (answer >= 0) return answer;
    std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
    std::fflush(stderr);
    return unattendedAnswerOf(type);
}
