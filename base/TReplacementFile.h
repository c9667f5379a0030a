#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sg {

// A new version of a file, written beside it under a temporary name and put in its place in one
// step by Commit: a reader, or the next start after a crash or a full disk, finds either the old
// file or the whole new one, never a part. Without Commit the temporary file is removed and the
// old file stays as it was.
//
// A symbolic link is followed: the file it points to is the one replaced. The new file gets mode
// when one is given; otherwise a file that is replaced keeps its permission bits, and a new file
// gets 0666 less the umask. It keeps the old file's owner and group where the process may give
// them. Failures raise IoError.
class TReplacementFile {
public:
    explicit TReplacementFile(const std::string& file, std::optional<unsigned> mode = std::nullopt);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Flushes the data to the disk and renames the temporary file onto the target.
    void Commit();

    // The file that Commit replaces (the target of a link).
    const std::string& Target() const { return target_; }

private:
    [[noreturn]] void Fail(int errorNumber) const;

    std::string file_;
    std::string target_;
    std::string tempName_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace sg
