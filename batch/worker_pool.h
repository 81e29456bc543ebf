// Jobs run in worker processes: a crash or a hang in one job ends only its worker, which is
// reported and replaced, and the run goes on. The workers are forked from the caller, so they
// see everything it set up before; the caller itself must hold no GL context or threads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class BatchProgress;

// Runs in a worker: does job number `job` in the worker's slot (0 to workers - 1, the same
// slot for every job of the worker) and returns an empty text on success, otherwise the
// reason it failed.
typedef std::function<std::string(size_t job, int slot)> WorkerJob;
// Runs in the caller, once for each job as it ends, before the slot's worker starts another:
// failure is empty on success.
typedef std::function<void(size_t job, int slot, const std::string& failure)> JobEnded;

// Runs in the caller: a line about the run itself, not about one job.
typedef std::function<void(const std::string& line)> PoolNotice;

// Runs in the caller for a job whose worker was ended or died before it answered (its process
// id is worker), after its end: what that worker left half done can be removed.
typedef std::function<void(size_t job, int worker)> JobAbandoned;

// While one lives, SIGINT and SIGTERM do not end the process: they are held, and noted while
// runInWorkers waits, which then stops. Workers ignore both (the caller ends them), and end
// when the caller dies. One at a time, in a process without other threads.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // The first of the two signals that came (held or noted), or 0.
    int received() const;
    // The status of a run that the signal received stopped, after progress's line that says so.
    int stoppedStatus(BatchProgress& progress, const char* undone) const;
};

// Runs jobs 0 to count - 1 on at most `workers` workers, each job given timeoutSeconds; a job
// that takes longer ends with "took longer than N seconds", one whose worker dies with
// "its worker crashed (...)". A slot whose worker cannot be started stays empty and the run
// goes on with the others (notice is told once); only when no worker runs and none can be
// started do the remaining jobs end with "no worker could be started: ...". Returns 0 when
// every job has ended. Under StopSignals, a signal stops the run: no job is given any more,
// the answers already there are taken, the busy workers are ended (their jobs abandoned, not
// ended), and the signal is returned.
int runInWorkers(size_t count, int workers, int timeoutSeconds, const WorkerJob& work,
                 const JobEnded& ended, const PoolNotice& notice = nullptr,
                 const JobAbandoned& abandoned = nullptr);

// The cores this process may run on.
int usableCores();

// In a worker: standard error goes to /dev/null from now on, since the run's output is the
// progress and its failures (what the renderer and the importer say about a file goes
// nowhere). False, with errno set, when it cannot be done.
bool silenceWorkerMessages();
