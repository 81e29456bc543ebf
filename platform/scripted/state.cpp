/*
 * Keeps the one State that the scripted calls read and change, and decides from it whether a call
 * fails. A call that can fail asks shouldFail, which runs the test's actions for that name, counts
 * the call and then looks for a failure rule. Tests set rules and actions before the run, read the
 * log and records after it, and use reset() to return to the defaults.
 */
#include "platform/scripted/state.h"

namespace scripted {
namespace detail {

State& state() {
    // Never deleted, so it can still be used while other static objects are being destroyed.
    static State* instance = new State;
    return *instance;
}

void runCallActions(const std::string& name) {
    auto actions = state().actionsAtCall.find(name);
    if (actions == state().actionsAtCall.end()) return;
    // Copied, because an action may add actions for the same call or reset the state during the
    // loop.
    std::vector<std::function<void()>> toRun = actions->second;
    for (const auto& action : toRun) action();
}

bool shouldFail(const std::string& name) {
    runCallActions(name);
    State& s = state();
    int count = ++s.callCounts[name];
    auto rule = s.failOn.find(name);
    if (rule == s.failOn.end()) return false;
    // Calls made before failCall count too: with n = 2, only the second call since the last reset
    // fails.
    return rule->second == 0 || rule->second == count;
}

void log(const std::string& entry) { state().calls.push_back(entry); }

}  // namespace detail

void reset() {
    // Comes first, because assigning a new State destroys the contexts and one may still be bound.
    detail::releaseContexts();
    detail::state() = detail::State();
}

void failCall(const std::string& name, int n) { detail::state().failOn[name] = n; }

void atCall(const std::string& name, std::function<void()> action) {
    detail::state().actionsAtCall[name].push_back(std::move(action));
}

void setDisplayChangeResult(LONG result) { detail::state().displayChangeResult = result; }

const std::vector<std::string>& calls() { return detail::state().calls; }

std::vector<std::string> callsStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& c : detail::state().calls)
        if (c.compare(0, prefix.size(), prefix) == 0) found.push_back(c);
    return found;
}

const WNDCLASSEXA& lastWindowClass() { return detail::state().lastClass; }
const DEVMODEA& lastDisplayMode() { return detail::state().lastMode; }
const PIXELFORMATDESCRIPTOR& lastPixelFormat() { return detail::state().lastFormat; }
const std::vector<CreatedWindow>& createdWindows() { return detail::state().created; }
bool displayModeChanged() { return detail::state().modeChanged; }

}  // namespace scripted
