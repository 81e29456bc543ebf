#include "batch/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "batch/batch_progress.h"
#include "batch/monotonic_clock.h"

namespace {

// What StopSignals holds: the signal noted, the mask and actions it replaced, the mask to
// wait with (the caller's, without the two signals held).
volatile sig_atomic_t stopNoted = 0;
bool stopHeld = false;
sigset_t maskBefore, waitingMask;
struct sigaction interruptBefore, terminateBefore;

void noteStop(int signalNumber) {
    if (stopNoted == 0) stopNoted = signalNumber;
}

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// In a new worker: the two signals are the caller's to handle.
void ignoreStopSignals() {
    if (!stopHeld) return;
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
}

// A job's answer is one message: its length, then the text. Longer failures are cut.
const uint32_t longestAnswer = 1024;

struct Worker {
    pid_t pid = -1;
    int jobs = -1;     // the caller writes job numbers here
    int answers = -1;  // and reads the answers here
    bool busy = false;
    // No worker could be started in this slot: it takes no more jobs.
    bool unusable = false;
    size_t job = 0;
    double deadline = 0;
};

bool readWhole(int fd, void* to, size_t size) {
    char* at = static_cast<char*>(to);
    while (size > 0) {
        ssize_t got = read(fd, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= size_t(got);
    }
    return true;
}

bool writeWhole(int fd, const void* from, size_t size) {
    const char* at = static_cast<const char*>(from);
    while (size > 0) {
        ssize_t put = write(fd, at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += put;
        size -= size_t(put);
    }
    return true;
}

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The worker's life: a job number in, its answer out, until the caller closes the jobs.
[[noreturn]] void serveJobs(int jobs, int answers, int slot, const WorkerJob& work) {
    uint64_t job = 0;
    while (readWhole(jobs, &job, sizeof job)) {
        std::string answer = work(size_t(job), slot);
        uint32_t length = uint32_t(std::min<size_t>(answer.size(), longestAnswer));
        std::vector<char> message(sizeof length + length);
        std::memcpy(message.data(), &length, sizeof length);
        std::memcpy(message.data() + sizeof length, answer.data(), length);
        if (!writeWhole(answers, message.data(), message.size())) break;
    }
    _exit(0);
}

class Pool {
public:
    Pool(int workers, int timeoutSeconds, const WorkerJob& work, const JobEnded& ended,
         const PoolNotice& notice, const JobAbandoned& abandoned)
        : workers(size_t(workers)), timeout(timeoutSeconds), work(work), ended(ended),
          notice(notice), abandoned(abandoned) {}
    // Every worker is told at once that no job follows, so that they end side by side; then
    // each is waited for.
    ~Pool() {
        for (Worker& worker : workers) closeFd(worker.jobs);
        for (size_t slot = 0; slot < workers.size(); ++slot) stop(slot, false);
    }

    // 0 when every job has ended, or the signal that stopped the run.
    int run(size_t count) {
        total = count;
        while (done < total) {
            if (stopNoted != 0) {
                giveUp();
                return stopNoted;
            }
            fillIdleSlots();
            if (done == total) break;
            if (busyWorkers() == 0) {
                if (next < total && usableSlots() > 0) continue;
                failTheRest();
                break;
            }
            waitForAnswers();
        }
        return 0;
    }

private:
    bool start(size_t slot) {
        int jobPipe[2], answerPipe[2];
        if (pipe2(jobPipe, O_CLOEXEC) != 0) return false;
        if (pipe2(answerPipe, O_CLOEXEC) != 0) {
            int errorNumber = errno;
            close(jobPipe[0]);
            close(jobPipe[1]);
            errno = errorNumber;
            return false;
        }
        pid_t caller = getpid();
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The caller may have died before the line above: then nothing ends the worker.
            if (getppid() != caller) _exit(0);
            signal(SIGPIPE, SIG_DFL);
            ignoreStopSignals();
            for (Worker& other : workers) {
                closeFd(other.jobs);
                closeFd(other.answers);
            }
            close(jobPipe[1]);
            close(answerPipe[0]);
            serveJobs(jobPipe[0], answerPipe[1], int(slot), work);
        }
        int errorNumber = errno;
        close(jobPipe[0]);
        close(answerPipe[1]);
        if (pid < 0) {
            close(jobPipe[1]);
            close(answerPipe[0]);
            errno = errorNumber;
            return false;
        }
        Worker& worker = workers[slot];
        worker.pid = pid;
        worker.jobs = jobPipe[1];
        worker.answers = answerPipe[0];
        return true;
    }

    // Ends the slot's worker: killed, or told that no job follows; waits for it. False when
    // its end could not be learnt (status then says nothing).
    bool stop(size_t slot, bool kill, int* status = nullptr) {
        Worker& worker = workers[slot];
        int ending = 0;
        bool known = true;
        if (worker.pid > 0) {
            if (kill) ::kill(worker.pid, SIGKILL);
            closeFd(worker.jobs);
            pid_t waited;
            while ((waited = waitpid(worker.pid, &ending, 0)) < 0 && errno == EINTR) {
            }
            known = waited == worker.pid;
        }
        closeFd(worker.jobs);
        closeFd(worker.answers);
        worker.pid = -1;
        worker.busy = false;
        if (status) *status = ending;
        return known;
    }

    // Gives every idle slot that can have a worker the next job; once every job is given, the
    // idle workers are told that none follows (and waited for at the end: meanwhile they end
    // while the others work).
    void fillIdleSlots() {
        for (size_t slot = 0; slot < workers.size(); ++slot) {
            Worker& worker = workers[slot];
            if (worker.busy || worker.unusable) continue;
            if (next >= total) {
                dismiss(slot);
                continue;
            }
            if (!giveJob(slot)) leaveEmpty(slot);
        }
    }

    // Tells the slot's idle worker that no job follows, without waiting for it to end.
    void dismiss(size_t slot) {
        closeFd(workers[slot].jobs);
        closeFd(workers[slot].answers);
    }

    // Gives the slot the next job, starting its worker when it has none. A worker that died
    // since its last job cannot take it: the job goes to a fresh one. False, with errno set,
    // when no worker can be started in the slot (the job is still to be given).
    bool giveJob(size_t slot) {
        Worker& worker = workers[slot];
        uint64_t number = next;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (worker.pid <= 0 && !start(slot)) return false;
            if (writeWhole(worker.jobs, &number, sizeof number)) {
                worker.busy = true;
                worker.job = next++;
                worker.deadline = monotonicSeconds() + timeout;
                return true;
            }
            stop(slot, true);
        }
        size_t job = next++;
        end(slot, job, std::string("no worker could take it: ") + std::strerror(errno));
        return true;
    }

    // A slot whose worker cannot be started stays empty; the run goes on with the others,
    // and says so once.
    void leaveEmpty(size_t slot) {
        startError = std::strerror(errno);
        workers[slot].unusable = true;
        if (toldOfEmptySlots || busyWorkers() == 0 || !notice) return;
        toldOfEmptySlots = true;
        notice("a worker could not be started (" + startError + "); the run goes on with " +
               std::to_string(busyWorkers()) + (busyWorkers() == 1 ? " worker" : " workers"));
    }

    // No worker runs and none can be started: the jobs not given fail.
    void failTheRest() {
        while (next < total) {
            size_t job = next++;
            ++done;
            ended(job, 0, "no worker could be started: " + startError);
        }
    }

    size_t busyWorkers() const {
        return size_t(std::count_if(workers.begin(), workers.end(),
                                    [](const Worker& worker) { return worker.busy; }));
    }
    size_t usableSlots() const {
        return size_t(std::count_if(workers.begin(), workers.end(),
                                    [](const Worker& worker) { return !worker.unusable; }));
    }

    void end(size_t slot, size_t job, const std::string& failure) {
        ++done;
        ended(job, int(slot), failure);
    }

    void readAnswer(size_t slot) {
        Worker& worker = workers[slot];
        size_t job = worker.job;
        uint32_t length = 0;
        std::string answer;
        bool whole = readWhole(worker.answers, &length, sizeof length) && length <= longestAnswer;
        if (whole) {
            answer.resize(length);
            whole = readWhole(worker.answers, &answer[0], length);
        }
        if (whole) {
            worker.busy = false;
            end(slot, job, answer);
            return;
        }
        int status = 0;
        pid_t pid = worker.pid;
        bool known = stop(slot, true, &status);
        if (abandoned) abandoned(job, int(pid));
        end(slot, job, known ? deathOf(status) : "its worker ended without an answer");
    }

    static std::string deathOf(int status) {
        if (WIFSIGNALED(status))
            return "its worker crashed (" + std::string(strsignal(WTERMSIG(status))) + ")";
        return "its worker ended without an answer (exit status " +
               std::to_string(WEXITSTATUS(status)) + ")";
    }

    // The run is stopped: the answers already sent are taken, and the workers still busy are
    // ended, their jobs abandoned.
    void giveUp() {
        takeAnswers(0);
        for (size_t slot = 0; slot < workers.size(); ++slot) {
            Worker& worker = workers[slot];
            if (!worker.busy) continue;
            size_t job = worker.job;
            pid_t pid = worker.pid;
            stop(slot, true);
            if (abandoned) abandoned(job, int(pid));
        }
    }

    // Reads the answers that come within wait milliseconds (while waiting, the signals held by
    // StopSignals are noted).
    void takeAnswers(int wait) {
        std::vector<pollfd> waiting;
        std::vector<size_t> slots;
        for (size_t slot = 0; slot < workers.size(); ++slot) {
            if (!workers[slot].busy) continue;
            waiting.push_back(pollfd{workers[slot].answers, POLLIN, 0});
            slots.push_back(slot);
        }
        timespec limit = {wait / 1000, long(wait % 1000) * 1000000};
        if (ppoll(waiting.data(), waiting.size(), &limit, stopHeld ? &waitingMask : nullptr) < 0)
            return;
        for (size_t i = 0; i < waiting.size(); ++i)
            if (waiting[i].revents) readAnswer(slots[i]);
    }

    void waitForAnswers() {
        double soonest = monotonicSeconds() + 3600;
        for (const Worker& worker : workers)
            if (worker.busy) soonest = std::min(soonest, worker.deadline);
        takeAnswers(int(std::max(0.0, (soonest - monotonicSeconds()) * 1000) + 1));
        if (stopNoted != 0) return;
        double now = monotonicSeconds();
        for (size_t slot = 0; slot < workers.size(); ++slot) {
            Worker& worker = workers[slot];
            if (!worker.busy || worker.deadline > now) continue;
            size_t job = worker.job;
            pid_t pid = worker.pid;
            stop(slot, true);
            if (abandoned) abandoned(job, int(pid));
            end(slot, job, "took longer than " + std::to_string(timeout) +
                               (timeout == 1 ? " second" : " seconds"));
        }
    }

    std::vector<Worker> workers;
    int timeout;
    const WorkerJob& work;
    const JobEnded& ended;
    const PoolNotice& notice;
    const JobAbandoned& abandoned;
    size_t total = 0, next = 0, done = 0;
    std::string startError;
    bool toldOfEmptySlots = false;
};

}  // namespace

StopSignals::StopSignals() {
    stopNoted = 0;
    sigset_t held = stopSet();
    sigprocmask(SIG_BLOCK, &held, &maskBefore);
    waitingMask = maskBefore;
    sigdelset(&waitingMask, SIGINT);
    sigdelset(&waitingMask, SIGTERM);
    struct sigaction note = {};
    note.sa_handler = noteStop;
    sigemptyset(&note.sa_mask);
    sigaction(SIGINT, &note, &interruptBefore);
    sigaction(SIGTERM, &note, &terminateBefore);
    stopHeld = true;
}

StopSignals::~StopSignals() {
    // A signal still held is taken here, so that it does not end the process once released.
    sigset_t held = stopSet();
    const timespec now = {0, 0};
    while (sigtimedwait(&held, nullptr, &now) > 0) {
    }
    sigaction(SIGINT, &interruptBefore, nullptr);
    sigaction(SIGTERM, &terminateBefore, nullptr);
    sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
    stopHeld = false;
}

int StopSignals::stoppedStatus(BatchProgress& progress, const char* undone) const {
    progress.stopped(strsignal(received()), undone);
    return 128 + received();
}

int StopSignals::received() const {
    if (stopNoted != 0) return stopNoted;
    sigset_t pending;
    if (sigpending(&pending) != 0) return 0;
    if (sigismember(&pending, SIGINT) == 1) return SIGINT;
    return sigismember(&pending, SIGTERM) == 1 ? SIGTERM : 0;
}

int runInWorkers(size_t count, int workers, int timeoutSeconds, const WorkerJob& work,
                 const JobEnded& ended, const PoolNotice& notice, const JobAbandoned& abandoned) {
    if (count == 0) return 0;
    int used = int(std::min<size_t>(count, size_t(std::max(1, workers))));
    // A worker that dies leaves a pipe without a reader: writing to it must fail, not end
    // the caller.
    struct sigaction ignore = {}, previousPipe = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previousPipe);
    // An inherited SIGCHLD set to be ignored would reap the workers unseen: their ends are
    // waited for and read.
    struct sigaction byDefault = {}, previousChild = {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &byDefault, &previousChild);
    int stoppedBy = 0;
    {
        Pool pool(used, timeoutSeconds, work, ended, notice, abandoned);
        stoppedBy = pool.run(count);
    }
    sigaction(SIGCHLD, &previousChild, nullptr);
    sigaction(SIGPIPE, &previousPipe, nullptr);
    return stoppedBy;
}

int usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

bool silenceWorkerMessages() {
    static bool silenced = false;
    if (silenced) return true;
    int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing < 0) return false;
    int moved;
    while ((moved = dup2(nothing, 2)) < 0 && errno == EINTR) {
    }
    int errorNumber = errno;
    close(nothing);
    errno = errorNumber;
    silenced = moved == 2;
    return silenced;
}
