#pragma once

#include "base/UniqueFd.h"
#include "base/files/TFileIdentity.h"

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sg {

class TSyncBatch;

// What a file name that is a symbolic link means for a file being written.
enum class TLinkPolicy {
    // The link is followed only when it is ours and leads into a folder of ours, to a file that is
    // ours (or not there yet); any other link is refused with IoError before anything is written.
    // For files a user keeps where he chooses: settings, start-up files.
    FollowOwn,
    // The name is replaced, never the file behind it: a link found there is replaced by the new
    // file. For documents written into folders other users may write to (PDF folders).
    ReplaceName,
};

// The file a write to `file` ends up in under the policy: the file itself, or the target of a
// link that the policy follows. Raises IoError for a link the policy refuses.
std::string WriteTarget(const std::string& file, TLinkPolicy links);

// A new version of a file, written beside it under a temporary name and put in its place in one
// step by Commit: a reader, or the next start after a crash or a full disk, finds either the old
// file or the whole new one, never a part. Without Commit the temporary file is removed and the
// old file stays as it was.
//
// A symbolic link at the name is followed or replaced as the policy says (see TLinkPolicy); a link
// on the way to the folder is followed only when it may be trusted (TrustedLinks.h), else IoError.
// Everything happens in the folder that was checked, held open meanwhile. The new file gets mode
// when one is given; otherwise a file that is replaced keeps its permission bits, and a new file
// gets 0666 less the umask. A file that is replaced passes its access ACL on, limited by the
// mode. It keeps the old file's owner and group where the process may give them. Failures raise
// IoError.
class TReplacementFile {
public:
    explicit TReplacementFile(const std::string& file, std::optional<unsigned> mode = std::nullopt,
                              TLinkPolicy links = TLinkPolicy::FollowOwn);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Writes what is left of an open file, from its current offset to its end, copied by the
    // kernel where it can. False (something may be written) when the source cannot be read;
    // throws IoError as Write does.
    bool WriteFrom(int sourceFd);
    // The same for a whole file; false also when it cannot be opened.
    bool WriteFromFile(const std::string& sourceFile);
    // Flushes the data to the disk and renames the temporary file onto the target. With a batch,
    // the file takes its name at once and reaches the disk with the batch's other files when the
    // batch is flushed: the caller flushes it before anything that counts on the file being safe.
    void Commit(TSyncBatch* batch = nullptr);
    // Renames the temporary file onto the target without waiting for the disk: for a file that a
    // crash of the machine makes void anyway (a journal that holds the boot it was written in).
    // A reader, or another process, still finds the old file or the whole new one.
    void CommitUnsynced();

    // The file that Commit replaces (the target of a link).
    const std::string& Target() const { return target_; }
    // The new file as Commit put it in place (empty before): what the name meant then, whatever
    // another user may put under it later.
    const TFileIdentity& Written() const { return written_; }

    // The temporary name ".<name>.~<host>-<pid>-<n>" that writer, a process of this host, gives
    // the new version of name (in its folder) while it writes it.
    static std::string TemporaryName(const std::string& name, pid_t writer, unsigned n);
    // Removes the temporary files that our own writers left in folder when their process ended
    // between naming and renaming (a kill, a power loss). Only regular files of this user go: of
    // a process of this host that no longer runs, or, where the name names another host (a folder
    // shared over the network) or none, untouched for a day. The folder is reached as a writer
    // reaches it (OpenTrustedFolder). The number removed.
    static int RemoveAbandoned(const std::string& folder);

private:
    [[noreturn]] void Fail(int errorNumber) const;
    // A new file made without a name gets its temporary name now, just before the rename.
    void NameTemporaryFile();
    // Puts the finished file under the target's name; a batch is told before a rename.
    void Name(const TSyncBatch* batch);
    // Notes what the finished file is, before it is named.
    void NoteWritten();

    std::string file_;
    std::string target_;
    std::string name_;      // the target's name in its folder
    detail::UniqueFd dir_;  // the target's folder
    std::string head_;      // the temporary names in the folder, less a number
    std::string tempName_;  // empty while the new file has no name
    int fd_ = -1;
    bool committed_ = false;
    TFileIdentity written_;
};

}  // namespace sg
