/*
 * Runs each job in a process of this program and reports every result through a callback on the
 * calling thread. runInWorkerProcesses limits the number at once, and the loop in run() fills the
 * free places, then waits for an end or the soonest deadline. A started job lives in runs from
 * start() until finish() takes it out, reads its exit code and error file, closes both handles and
 * calls finished. A job that cannot be started is reported at once and never enters runs. The
 * small text helpers below read what a worker left behind.
 */
#include "batch/windows/worker_processes.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "batch/monotonic_clock.h"
#include "platform/win32.h"
#include "platform/windows/wide_text.h"

namespace {

// An argument as the C runtime's command-line splitting reads it back: quoted when it has a
// space, a tab or a quote, with the backslashes before a quote doubled.
std::wstring quotedArgument(const std::wstring& argument) {
    // An empty argument is quoted too, since as bare text it would vanish from the command line
    // and shift those after it.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        // Backslashes are held back until the next character is known: only before a quote do they
        // need doubling.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One more backslash escapes the quote itself, so a\"b is written a\\\"b, while the
        // backslash in a\b c stays single.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

std::wstring programPath() {
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
    // Cuts the padding down to the length returned, which is 0 on failure and leaves an empty
    // path.
    path.resize(length);
    return path;
}

std::string windowsError(DWORD code) {
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    // The system's texts end in a full stop and a line break, which would break up the message
    // they are put into: "Access is denied.\r\n" becomes "Access is denied".
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == '.'))
        text[--length] = '\0';
    return length > 0 ? std::string(text) : "Windows error " + std::to_string(code);
}

// A running job: its process and the file that holds its standard error (deleted when closed).
struct Running {
    size_t job = 0;
    HANDLE process = nullptr;
    HANDLE errorFile = nullptr;
    // On the clock of monotonicSeconds(), in seconds, counted from the start of this job and not
    // of the run.
    double deadline = 0;
};

HANDLE inheritableErrorFile() {
    wchar_t folder[MAX_PATH + 1] = {}, name[MAX_PATH + 1] = {};
    // GetTempFileNameW with 0 creates the file to reserve its name, so the open below has to
    // accept one that exists.
    if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"vtk", 0, name) == 0)
        return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
}

std::string readWhole(HANDLE file) {
    std::string text;
    // The worker wrote through an inherited copy of this handle, which shares its file position,
    // so reading must first go back to the start.
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return text;
    char buffer[4096];
    DWORD got = 0;
    // Stops at 1 MiB, so a worker that writes without end cannot fill the caller's memory.
    while (text.size() < (1u << 20) && ReadFile(file, buffer, sizeof buffer, &got, nullptr) &&
           got > 0)
        text.append(buffer, got);
    return text;
}

class WorkerProcesses {
public:
    WorkerProcesses(int workers, int timeoutSeconds, const JobArguments& arguments,
                    const JobFinished& finished)
        : workers(size_t(std::max(1, workers))), timeout(timeoutSeconds),
          arguments(arguments), finished(finished), program(programPath()) {
        // A worker that crashes ends with its exception's code, without a dialog that waits
        // for someone (the error mode passes to the processes started).
        previousErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
                                         SEM_NOOPENFILEERRORBOX);
        // Workers end with the caller, as a closed job object ends its processes.
        group = CreateJobObjectW(nullptr, nullptr);
        // Without a job object the run still goes on; start() then skips the assignment.
        if (group != nullptr) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(group, JobObjectExtendedLimitInformation, &limits,
                                    sizeof limits);
        }
    }
    ~WorkerProcesses() {
        // A completed run() leaves runs empty; this ends the workers still going when a callback
        // throws.
        for (Running& running : runs) end(running, true);
        if (group != nullptr) CloseHandle(group);
        SetErrorMode(previousErrorMode);
    }

    void run(size_t count) {
        size_t next = 0;
        while (next < count || !runs.empty()) {
            while (next < count && runs.size() < workers) start(next++);
            // runs can be empty here when every start failed, and waitForOne() needs at least one
            // entry.
            if (!runs.empty()) waitForOne();
        }
    }

private:
    void start(size_t job) {
        std::wstring commandLine = quotedArgument(program);
        for (const std::string& argument : arguments(job))
            commandLine += L" " + quotedArgument(windowsbackend::wideName(argument));
        Running running;
        running.job = job;
        running.errorFile = inheritableErrorFile();
        if (running.errorFile == INVALID_HANDLE_VALUE) {
            fail(job, "no worker could be started: " + windowsError(GetLastError()));
            return;
        }
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = running.errorFile;
        startup.hStdError = running.errorFile;
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write into the command line, so it gets the string's own buffer.
        // Handles are inherited for the sake of the error file.
        if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                            CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                            &process)) {
            // The error is read before CloseHandle, which could replace it.
            std::string error = windowsError(GetLastError());
            CloseHandle(running.errorFile);
            fail(job, "no worker could be started: " + error);
            return;
        }
        // The worker is still suspended, so it joins the group before it runs any code and cannot
        // start a process outside it.
        if (group != nullptr) AssignProcessToJobObject(group, process.hProcess);
        ResumeThread(process.hThread);
        CloseHandle(process.hThread);
        running.process = process.hProcess;
        running.deadline = monotonicSeconds() + timeout;
        runs.push_back(running);
    }

    // The outcome keeps exit status -1 and worker 0, by which the receiver knows that no process
    // left temporary files.
    void fail(size_t job, const std::string& failure) {
        JobOutcome outcome;
        outcome.failure = failure;
        finished(job, outcome);
    }

    // Waits until a worker ends or the soonest deadline passes, and reports what ended.
    void waitForOne() {
        std::vector<HANDLE> processes;
        double soonest = runs.front().deadline;
        for (const Running& running : runs) {
            processes.push_back(running.process);
            soonest = std::min(soonest, running.deadline);
        }
        // The extra millisecond makes up for the fraction cut off: 2.7 ms left waits 3, not 2,
        // which would wake before the deadline and loop again. A deadline already past waits 1 ms.
        DWORD wait = DWORD(std::max(0.0, (soonest - monotonicSeconds()) * 1000) + 1);
        DWORD woken = WaitForMultipleObjects(DWORD(std::min<size_t>(processes.size(), 64)),
                                             processes.data(), FALSE, wait);
        if (woken >= WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + processes.size()) {
            finish(woken - WAIT_OBJECT_0, false);
            return;
        }
        double now = monotonicSeconds();
        // Goes from the last to the first because finish() erases its entry, which moves only
        // those already looked at.
        for (size_t i = runs.size(); i-- > 0;)
            if (runs[i].deadline <= now) finish(i, true);
    }

    void finish(size_t index, bool tooLong) {
        Running running = runs[index];
        runs.erase(runs.begin() + long(index));
        JobOutcome outcome;
        if (tooLong) {
            outcome.failure = "took longer than " + std::to_string(timeout) +
                              (timeout == 1 ? " second" : " seconds");
        }
        DWORD status = 0;
        end(running, tooLong);
        // A worker ended for its time keeps exit status -1, as the code from TerminateProcess is
        // not its own.
        if (!tooLong && GetExitCodeProcess(running.process, &status)) {
            outcome.exitStatus = int(status);
            // Exit codes of unhandled exceptions (access violation 0xC0000005, ...).
            if (status >= 0xC0000000u) {
                char code[16];
                std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
                outcome.failure = std::string("its worker crashed (exception ") + code + ")";
            }
        }
        outcome.errorOutput = readWhole(running.errorFile);
        // The id is asked for while the handle is open; the receiver finds the worker's temporary
        // files by it.
        outcome.worker = int(GetProcessId(running.process));
        CloseHandle(running.process);
        CloseHandle(running.errorFile);
        finished(running.job, outcome);
    }

    static void end(Running& running, bool kill) {
        if (kill) TerminateProcess(running.process, 1);
        // TerminateProcess returns before the process is gone. After this wait the worker writes
        // nothing more, so its output can be read and its files removed.
        WaitForSingleObject(running.process, INFINITE);
    }

    size_t workers;
    int timeout;
    // Both callbacks are held by reference and must outlive this object.
    const JobArguments& arguments;
    const JobFinished& finished;
    std::wstring program;
    HANDLE group = nullptr;
    UINT previousErrorMode = 0;
    std::vector<Running> runs;
};

}  // namespace

void runInWorkerProcesses(size_t count, int workers, int timeoutSeconds,
                          const JobArguments& arguments, const JobFinished& finished) {
    if (count == 0) return;
    // WaitForMultipleObjects takes at most 64 handles, and waitForOne() must watch every running
    // worker. With 200 jobs, 100 workers asked become 64; with 10 jobs, 10; 0 asked becomes 1.
    int used = int(std::min<size_t>(count, size_t(std::max(1, std::min(workers, 64)))));
    WorkerProcesses processes(used, timeoutSeconds, arguments, finished);
    processes.run(count);
}

int usableCores() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        int count = 0;
        // Each step clears the lowest set bit, so the loop runs once a core: 1011, 1010, 1000, 0
        // counts 3.
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? int(cores) : 1;
}

std::string lastErrorLine(const JobOutcome& outcome) {
    std::string text = outcome.errorOutput;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t lineStart = text.rfind('\n');
    std::string line = text.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
    // 9 is the length of "vertiko: ". Empty output gives an empty line, for which callers fall
    // back on endedWithoutAnswer().
    return startsWith(line, "vertiko: ") ? line.substr(9) : line;
}

std::string endedWithoutAnswer(const JobOutcome& outcome) {
    return "its worker ended without an answer (exit status " + std::to_string(outcome.exitStatus) + ")";
}

bool startsWith(const std::string& text, const std::string& start) {
    // compare() stops at the end of text, so a text shorter than start is simply unequal.
    return text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size is tested first: the subtraction would wrap for a shorter text and compare() would
    // throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
