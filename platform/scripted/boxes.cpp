// Message boxes: logged and answered from the script.
#include "platform/scripted/state.h"

using namespace scripted::detail;

namespace scripted {

void answerBoxes(const std::vector<int>& answers) {
    for (int a : answers) state().answers.push_back(a);
}

const std::vector<Box>& boxes() { return state().boxes; }

}  // namespace scripted

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    runCallActions("MessageBoxA");
    State& s = state();
    log("MessageBoxA(" + std::string(caption ? caption : "") + ")");
    // The low four bits of type hold the button set, so icon flags do not disturb the test. With
    // no scripted answer left, a Yes/No box gets Yes and other boxes get OK.
    int answer = (type & 0xF) == MB_YESNO ? IDYES : IDOK;
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    // Recorded with the answer actually given.
    s.boxes.push_back(scripted::Box{owner, text ? text : "", caption ? caption : "", type, answer});
    return answer;
}
