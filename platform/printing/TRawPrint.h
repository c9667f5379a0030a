#pragma once

#include "platform/printing/IPrinterSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sg {

// Sends bytes to a printer unchanged, as one raw job: the printer itself interprets the control
// codes of the DOS program that wrote them. One object serves one job:
//
//     TRawPrint raw(system);
//     raw.SetDocName(fileName);
//     if (!raw.Open(printerName)) report(raw.ErrorMessage());
//     while (...) if (!raw.Write(block)) break;
//     if (!raw.Close()) report(raw.ErrorMessage());
//
// Nothing is thrown: every failure is a false result, with ErrorMessage saying why. A job prints
// only when every byte was taken: after a failed Write the job is withdrawn, later writes fail and
// Close answers false. A job still open when the object is destroyed is closed, unless an
// exception is on its way, which withdraws it.
class TRawPrint {
public:
    explicit TRawPrint(IPrinterSystem& system);
    ~TRawPrint();
    TRawPrint(const TRawPrint&) = delete;
    TRawPrint& operator=(const TRawPrint&) = delete;

    // The job's name in the queue (Windows-1250); "Spoolgate" until set.
    const std::string& DocName() const { return docName_; }
    void SetDocName(std::string name) { docName_ = std::move(name); }
    const std::string& PrinterName() const { return printerName_; }

    // Starts the job on the printer: the name given, or the one of an earlier call when empty.
    // False when a job is already open, no printer is named, or the printer refuses.
    bool Open(std::string_view printerName = {});
    // Hands bytes to the printer; true only when it took all of them.
    bool Write(std::string_view bytes);
    // Ends the job; true when it is complete and will print. False when nothing was open.
    bool Close();
    // Withdraws an open job: nothing of it prints.
    void Abort();

    bool IsOpen() const { return job_ != nullptr; }
    int JobId() const { return jobId_; }
    // Bytes the printer took in this job.
    std::uint64_t BytesWritten() const { return bytesWritten_; }
    // Why the last call answered false (Windows-1250).
    const std::string& ErrorMessage() const { return error_; }

private:
    IPrinterSystem& system_;
    std::string docName_;
    std::string printerName_;
    std::unique_ptr<IPrintJob> job_;
    bool failed_ = false;
    int jobId_ = 0;
    std::uint64_t bytesWritten_ = 0;
    std::string error_;
    int uncaught_;
};

}  // namespace sg
