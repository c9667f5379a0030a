#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The file a PDF is written to. The bytes go to a new temporary file in the target's folder,
// created exclusively; Commit flushes, syncs and renames it into place, so the target either
// holds a complete file or is left as it was. Every write is checked: a failure raises IoError at
// once. A file that is never committed is removed.
//
// A file that is only a step on the way (copied elsewhere durably, or handed to a printer) need
// not reach the disk before it is renamed: without durable, Commit does not sync.
class TPDFOutputFile {
public:
    // target: the file name as the system holds it (Windows-1250), converted to UTF-8 for the
    // file system. Raises IoError when the temporary file cannot be created.
    explicit TPDFOutputFile(const std::string& target, bool durable = true);
    ~TPDFOutputFile();
    TPDFOutputFile(const TPDFOutputFile&) = delete;
    TPDFOutputFile& operator=(const TPDFOutputFile&) = delete;

    void Write(const void* data, std::size_t length);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Bytes written so far: the offset of the next byte in the file.
    std::uint64_t Position() const { return written_ + buffer_.size(); }

    void Commit();
    // Closes and removes the temporary file; never raises.
    void Discard() noexcept;

    const std::string& TemporaryPath() const { return tempPath_; }

private:
    void Flush();
    void WriteOut(const char* bytes, std::size_t length);
    [[noreturn]] void Fail(const char* what, int error);

    std::string target_;      // Windows-1250, for messages
    std::string targetPath_;  // UTF-8
    std::string tempPath_;    // UTF-8
    bool durable_;
    int fd_ = -1;
    std::uint64_t written_ = 0;
    std::vector<char> buffer_;
};

}  // namespace sg
