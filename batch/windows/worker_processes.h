// Jobs run in worker processes on Windows, which has no fork: each job is the program itself,
// started with CreateProcess on a command line of the job's own, its standard error kept in a
// file of its own. A crash or a hang ends only that process, which is reported, and the run
// goes on. The workers belong to a job object that ends them if the caller goes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The arguments (after the program's name, UTF-8) of job number `job`.
typedef std::function<std::vector<std::string>(size_t job)> JobArguments;

// Runs in the caller, once for each job as it ends: the job's exit status, or when it did not
// exit by itself, failure says why ("took longer than N seconds", "its worker crashed (...)",
// "no worker could be started: ..."); errorOutput is what it wrote to standard error.
// worker is the process id of the job's worker (0 when none was started): the temporary files
// of one that was ended or crashed are named after it.
struct JobOutcome {
    int exitStatus = -1;
    std::string failure;
    std::string errorOutput;
    int worker = 0;
};
typedef std::function<void(size_t job, const JobOutcome& outcome)> JobFinished;

// Runs jobs 0 to count - 1 as processes of this program, at most `workers` at once, each given
// timeoutSeconds. Returns when every job has ended.
void runInWorkerProcesses(size_t count, int workers, int timeoutSeconds,
                          const JobArguments& arguments, const JobFinished& finished);

// The cores this process may run on.
int usableCores();

// The last line the job's worker wrote to standard error, without its "vertiko: ".
std::string lastErrorLine(const JobOutcome& outcome);
// What a job whose worker said nothing is reported as, with its exit status.
std::string endedWithoutAnswer(const JobOutcome& outcome);

bool startsWith(const std::string& text, const std::string& start);
bool endsWith(const std::string& text, const std::string& end);
