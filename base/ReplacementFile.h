#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sg {

// A new version of a file, written beside it under a temporary name and put in its place in one
// step by Commit: a reader, or the next start after a crash or a full disk, finds either the old
// file or the whole new one, never a part. Without Commit the temporary file is removed and the
// old file stays as it was.
//
// A new file gets newFileMode less the umask; a file that is replaced keeps its permission bits
// (and, where we may set them, its owner and group). Failures raise IoError.
class TReplacementFile {
public:
    explicit TReplacementFile(std::string target, unsigned newFileMode = 0666);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Flushes the data to the disk and renames the temporary file onto the target.
    void Commit();

    const std::string& Target() const { return target_; }
    const std::string& TemporaryName() const { return tempName_; }

private:
    std::string target_;
    std::string tempName_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace sg
