#pragma once

#include "base/files/TFileIdentity.h"

#include <optional>
#include <string>

namespace sg {

// Mails of stored PDFs that did not go, remembered for their spool file until they go: a later job
// of the same spool file, unchanged, mails the PDF that was stored instead of making and storing
// another. One small file a spool file, in a folder of the per-user runtime folder, so that a
// program started anew (the monitor again, a Jobfeed) finds them too; after a reboot they are
// gone, and the spool file is printed anew.
class TUnsentMails {
public:
    struct TEntry {
        std::string SpoolFile;                 // file-system name
        TFileIdentity Read;                    // the spool file as its job read it
        std::string Pdf;                       // the stored PDF (Windows-1250, as the mail attaches it)
        TFileIdentity Stored;                  // the stored PDF as it was when its mail failed
        std::string Recipient, Subject, Body;  // Windows-1250
    };

    // folder: where the records are kept ("" is "unsent-mails/" in the per-user runtime folder).
    explicit TUnsentMails(std::string folder = {});

    // Keeps the entry for its spool file (replacing what there was), and forgets the entries of
    // spool files that are gone or changed. False when it could not be written.
    bool Remember(const TEntry& entry);
    // The entry of the spool file read as `read`; none when there is none, or when its PDF is no
    // longer the one that was stored, as it was (that entry is forgotten). Only that entry's own
    // record is read, whatever number of others wait: every job asks.
    std::optional<TEntry> Find(const TFileIdentity& read);
    // The entry's mail went (or needs it no more).
    void Forget(const TFileIdentity& read);
    // Forgets the entries of spool files that are gone or changed. Remember does it too, at most
    // once a minute a folder, so that a server down for long costs no more a job than one up.
    void ForgetStale();

private:
    // The folder, created when missing; empty when it cannot be.
    std::string Folder(bool create);
    std::string RecordName(const TFileIdentity& read);
    void ForgetStale(const std::string& folder);

    std::string folder_;
};

}  // namespace sg
