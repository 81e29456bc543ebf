#include "platform/deadline.h"

#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

// Kept whole before the alarm is armed: the handler only writes it out.
std::string deadlineMessage;
bool deadlineStarted = false;

void onDeadline(int) {
    ssize_t ignored = write(STDERR_FILENO, deadlineMessage.data(), deadlineMessage.size());
    (void)ignored;
    _exit(1);
}

}  // namespace

void startDeadline(unsigned seconds, const std::string& message) {
    alarm(0);
    deadlineMessage = message;
    struct sigaction action = {};
    action.sa_handler = onDeadline;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    deadlineStarted = true;
    alarm(seconds);
}

void endDeadline() {
    if (!deadlineStarted) return;
    alarm(0);
    deadlineStarted = false;
}

}  // namespace platform
