#pragma once

#include "base/files/TFilesAsTheyStand.h"
#include "monitor/TRetryPauses.h"
#include "monitor/TSpoolFileCheck.h"
#include "settings/TAutoSignPathRec.h"
#include "settings/TSigningRec.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace sg {

class TPrintObject;

// The monitor's automatic signing: the PDFs that appear in the active auto-sign folders are
// signed with the folder's signing setting, in place or into its target folder (which moves
// them). A PDF still being written or held open by another program is left for a pass a second
// later; a PDF already signed is left alone unless the folder moves signed files elsewhere.
// The pass holds the engine (Busy) so that a print pass never runs at the same time.
//
// A folder whose signed files would go back into itself is not signed (it would sign the same
// files at every pass); it is reported once. A PDF whose sign dialog the user closed without
// signing is not offered again until the file changes.
//
// A PDF whose signing fails stays where it is. What went wrong is said once for the file as it
// is, not at every pass, and the file is tried again after a pause (2 s, doubling up to
// 10 minutes); a file that changed is tried at once, and new settings end every pause.
class TAutoSignPass {
public:
    using TReport = std::function<void(const std::string& text)>;

    // The engine's signing list, auto-sign folders and files in progress are used.
    TAutoSignPass(TPrintObject& engine, ISpoolFileCheck& check, TReport report);

    // One guarded pass over every folder. True when a file was not ready: look again in a second.
    bool AutoSignPass();
    void SignAllAutoSignPaths();
    // The PDFs of one folder (a file-system name).
    bool SignAutoSignDirectory(const std::string& folder, const TAutoSignPathRec& record);
    // One PDF (a file-system name). True when it was dealt with: signed, or shown in the sign
    // dialog, where the user decides; false when it could not be signed (and that was said).
    bool SignQueuedPDF(const std::string& fileName, const TAutoSignPathRec& record);
    // The folders the pass looks at (file-system names ending in "/"), for the folder watch.
    std::vector<std::string> WatchedFolders() const;

    // The settings were loaded again: they may mend what kept files from being signed, so every
    // file is tried at once and what still fails is said anew.
    void SettingsLoaded();

    // The clock of the pauses (tests set it).
    std::function<std::chrono::steady_clock::time_point()> Now = [] { return std::chrono::steady_clock::now(); };
    // After a pass: in how many milliseconds the soonest pause of a file ends; 0 when none waits.
    int NextTryInMs = 0;

    bool AutoSignBusy = false;
    bool AutoSignRetry = false;
    bool AutoSignRescanRequested = false;
    std::string StoreFolder;  // the certificate store; "" the user's own

    static constexpr int kChangeDelayMs = 500;
    static constexpr int kRetryDelayMs = 1000;

private:
    // One ready PDF of a folder: signed, or left with a pause when that fails.
    void SignFile(const std::string& file, const TAutoSignPathRec& record);
    // A file whose signing failed waits out its pause (true), unless it changed since.
    bool WaitingForRetry(const std::string& file);
    // Says the text about the file, unless it was said about the file as it is now.
    void Tell(const std::string& file, const std::string& text);

    TPrintObject& engine_;
    ISpoolFileCheck& check_;
    TReport report_;
    // The files whose dialog ended without signing them, as they were then.
    TFilesAsTheyStand<bool> declined_;
    // The folders reported as signing into themselves: last pass's, and this pass's.
    std::set<std::string> refusedFolders_, refusedNow_;
    // The files whose signing failed.
    TRetryPauses retries_;
    // Signing wanted with no signing setting at all has been said.
    bool noSettingsReported_ = false;
};

}  // namespace sg
