#pragma once

#include "base/files/SoleOpener.h"
#include "engine/IJobOutput.h"
#include "engine/TPrintObject.h"
#include "platform/spool/TJournaledPrinterSystem.h"
#include "printfile/IJobfeedEngine.h"
#include "settings/TSettingsDocument.h"

#include <chrono>
#include <functional>
#include <string>

namespace sg {

// Jobfeed's way into the print engine: the settings file (the default one or -I) with every list
// but the print folders, then the command line's printer, page and pitch on top, then one job per
// copy (a PDF is made once). A file that another process holds open for writing is left alone (one
// that others only read is printed); another user's file,
// where nobody can tell whether its writer is done, is printed once it has been quiet for the
// setting "SpyTimeout" (milliseconds).
class TJobfeedEngine : public IJobfeedEngine {
public:
    // output: the output side the engine prints through, asked for the printer list; null when
    // there is none (the engine then reports the job's failure itself). printers: the printer
    // system the engine prints through, which journals the file's printer jobs; may be null.
    TJobfeedEngine(TPrintObject& engine, IJobOutput* output, TJournaledPrinterSystem* printers = nullptr);

    bool CanPrint(const TJobfeedOptions& options) override;
    TPrintResult PrintFile(const std::string& fileName, const TJobfeedOptions& options,
                           const TFileIdentity& checked) override;
    bool SignFile(const std::string& fileName, const TJobfeedOptions& options) override;
    // The certificate store to sign with; "" the user's own.
    std::string CertificateStore;

    // The printer attached to a port ("LPT1", "COM2", "FILE:"), "" when none is (Windows-1250).
    std::function<std::string(const std::string& port)> PrinterByPort;
    // How to ask who has the file open; LockOnly treats it as another user's (for tests).
    TOpenerCheck Openers = TOpenerCheck::LeaseOrLock;
    // The longest wait for a file still being written before it is left for later.
    std::chrono::milliseconds SettleLimit{std::chrono::minutes(10)};
    // A plain message box (caption, text).
    std::function<void(const std::string& caption, const std::string& text)> Show;

private:
    void LoadSettings(const TJobfeedOptions& options);
    void ChoosePrinter(const TJobfeedOptions& options);

    TPrintObject& engine_;
    IJobOutput* output_;
    TJournaledPrinterSystem* printers_;
    bool loaded_ = false;
    // The settings file without its print folders; the engine borrows its lists and works on a
    // copy of its scalar settings, with the command line's choices on top.
    TSettingsDocument document_;
};

}  // namespace sg
