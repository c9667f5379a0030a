#pragma once

#include "base/TFileIdentity.h"
#include "monitor/TSpoolFileCheck.h"
#include "settings/TAutoSignPathRec.h"
#include "settings/TSigningRec.h"

#include <functional>
#include <map>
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
    // One PDF (a file-system name).
    bool SignQueuedPDF(const std::string& fileName, const TAutoSignPathRec& record);
    // The folders the pass looks at (file-system names ending in "/"), for the folder watch.
    std::vector<std::string> WatchedFolders() const;

    bool AutoSignBusy = false;
    bool AutoSignRetry = false;
    bool AutoSignRescanRequested = false;
    std::string StoreFolder;  // the certificate store; "" the user's own

    static constexpr int kChangeDelayMs = 500;
    static constexpr int kRetryDelayMs = 1000;

private:
    TPrintObject& engine_;
    ISpoolFileCheck& check_;
    TReport report_;
    // The files whose dialog ended without signing them, as they were then.
    std::map<std::string, TFileIdentity> declined_;
    // The folders reported as signing into themselves: last pass's, and this pass's.
    std::set<std::string> refusedFolders_, refusedNow_;
};

}  // namespace sg
