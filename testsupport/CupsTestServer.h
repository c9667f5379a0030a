#pragma once

#include "testsupport/ScratchFolder.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg::test {

// A job as it reached the capture backend of a CupsTestServer queue.
struct CapturedJob {
    int id = 0;
    std::string title;    // the job's name in the queue (UTF-8)
    std::string options;  // the options the backend was given, as one line
    std::string data;     // the document, byte for byte

    // The value of one of the options; nullopt when the backend was not given it.
    std::optional<std::string> Option(std::string_view name) const;
};

// A private CUPS scheduler for tests. It has its own configuration, spool, state, cache and log
// folders under a temporary folder, listens on a port of its own on 127.0.0.1, and its only
// backend, "capture", writes every job with its options into a folder per queue. The client
// library of the test process is pointed at it (CUPS_SERVER) from construction to Stop, so that
// nothing reaches the system's scheduler.
//
//     if (auto why = CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
//     CupsTestServer cups;
//     cups.AddRawQueue("Kasa");
//     ... print to "Kasa" ...
//     CapturedJob job = cups.WaitForJob("Kasa", jobId);
//
// Failures are std::runtime_error with the scheduler's log attached. Set SPOOLGATE_KEEP_CUPSD to
// keep the folder for a look afterwards.
class CupsTestServer {
public:
    // Empty when a scheduler can be run here; otherwise why not (cupsd or lpadmin missing).
    static std::string UnavailableReason();

    // Starts the scheduler and waits until it takes connections.
    CupsTestServer();
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // "127.0.0.1:port".
    std::string Address() const;
    const std::filesystem::path& Root() const { return root_; }

    // Queues, enabled and accepting jobs. The description is what people call the printer.
    void AddRawQueue(const std::string& name, const std::string& description = {});
    void AddPpdQueue(const std::string& name, const std::filesystem::path& ppd, const std::string& description = {});
    // A raw queue on another device ("parallel:/dev/lp0", "usb://Maker/Model"), for looking
    // printers up by their device; a scheme without a backend gets the capture backend under its
    // name, so jobs sent there fail.
    void AddDeviceQueue(const std::string& name, const std::string& deviceUri);
    void SetDefaultQueue(const std::string& name);
    // The queue refuses new jobs from now on (cupsreject), or takes them again (cupsaccept).
    void RejectJobs(const std::string& name);
    void AcceptJobs(const std::string& name);
    // The printer is stopped (cupsdisable): the queue takes jobs and holds them until it is
    // started again (cupsenable).
    void DisableQueue(const std::string& name);
    void EnableQueue(const std::string& name);
    // The ids of the queue's jobs that the scheduler still holds (pending, held or printing).
    std::vector<int> ActiveJobIds(const std::string& name);
    // Waits until the scheduler holds none of the queue's jobs: a job whose data has reached the
    // backend is held until the backend has ended. False when some job is still held at the timeout.
    bool WaitUntilIdle(const std::string& name);

    // The folder where the queue's jobs arrive.
    std::filesystem::path CaptureFolder(const std::string& queue) const;
    // Waits until the job has reached the backend; fails when the scheduler gave up on it.
    CapturedJob WaitForJob(const std::string& queue, int jobId);
    // How the scheduler ended a job: "completed", "canceled" or "aborted"; empty while it still
    // holds the job (or cannot be asked).
    std::string JobState(int jobId);
    // The ids of the jobs that reached the queue's backend so far.
    std::vector<int> CapturedJobIds(const std::string& queue) const;

    // The scheduler hangs (SIGSTOP): it keeps its port, the kernel still takes connections for it,
    // and nothing is answered until Resume (SIGCONT), which answers what waited meanwhile.
    void Pause();
    void Resume();

    // Stops the scheduler (the destructor does it too); the client stays pointed at its port.
    void Stop();
    // Starts the stopped scheduler again on the same port, with its queues and held jobs.
    void Restart();
    // The end of the scheduler's log.
    std::string LogTail(size_t lines = 30) const;

private:
    void WriteConfiguration();
    bool Start();
    void PointClientHere();
    void RestoreClient();
    void Admin(std::vector<std::string> arguments);

    ScratchFolder folder_{"cupsd"};
    std::filesystem::path root_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool clientPointed_ = false;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

}  // namespace sg::test
