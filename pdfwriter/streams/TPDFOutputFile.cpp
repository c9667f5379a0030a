/*
 * Writes go to a hidden temporary file beside the target, opened with O_EXCL under a random
 * hexadecimal suffix. Write buffers up to 64 KiB, and WriteOut loops over ::write until every byte
 * is out. Commit flushes, syncs when durable, closes and renames the file over the target. Every
 * failure goes through Fail, which discards the temporary file before raising IoError. The
 * destructor also discards, so an uncommitted file leaves nothing behind, and after Commit or
 * Discard any Write fails with EBADF.
 */
#include "pdfwriter/streams/TPDFOutputFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

namespace sg {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// "a.pdf" gives ".", "/a.pdf" gives "/" and "out/a.pdf" gives "out", so the temporary file is, for
// example, "out/.a.pdf.<8 hex digits>.tmp".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TPDFOutputFile::TPDFOutputFile(const std::string& target, bool durable)
    : target_(target), targetPath_(AnsiToUtf8(target)), durable_(durable) {
    if (targetPath_.empty() || targetPath_.back() == '/') {
        throw IoError(Format("Cannot create file [%s]: no file name", target_), target_, EINVAL);
    }
    std::random_device entropy;
    const std::string stem = FolderOf(targetPath_) + "/." + NameOf(targetPath_) + ".";
    // A name collision (EEXIST) tries another suffix, up to 100 times; any other error raises at
    // once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x.tmp", static_cast<unsigned>(entropy()));
        const std::string candidate = stem + suffix;
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempPath_ = candidate;
            break;
        }
        if (errno != EEXIST) {
            const int error = errno;
            throw IoError(Format("Cannot create file [%s]: %s", target_, std::strerror(error)), target_, error);
        }
    }
    // Reached only when all 100 names already existed.
    if (fd_ < 0) throw IoError(Format("Cannot create file [%s]: %s", target_, std::strerror(EEXIST)), target_, EEXIST);
    buffer_.reserve(kBufferSize);
}

TPDFOutputFile::~TPDFOutputFile() { Discard(); }

void TPDFOutputFile::Write(const void* data, std::size_t length) {
    if (fd_ < 0) Fail("write", EBADF);
    const char* bytes = static_cast<const char*>(data);
    // For example, 60 KiB buffered plus a 10 KiB write exceeds 64 KiB, so the buffer is flushed
    // and the 10 KiB is buffered. A 100 KiB write is flushed past the buffer and written directly.
    if (buffer_.size() + length > kBufferSize) {
        Flush();
        if (length >= kBufferSize) {
            WriteOut(bytes, length);  // straight from the caller's bytes, not through a copy
            return;
        }
    }
    buffer_.insert(buffer_.end(), bytes, bytes + length);
}

void TPDFOutputFile::Flush() {
    WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void TPDFOutputFile::WriteOut(const char* bytes, std::size_t length) {
    const char* p = bytes;
    std::size_t left = length;
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write", errno);
        }
        // A write that makes no progress is reported as ENOSPC rather than retried forever.
        if (n == 0) Fail("write", ENOSPC);
        p += n;
        left -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
}

void TPDFOutputFile::Commit() {
    if (fd_ < 0) Fail("write", EBADF);
    Flush();
    // EINVAL from fsync is ignored, since some files cannot be synced.
    if (durable_ && ::fsync(fd_) != 0 && errno != EINVAL) Fail("write", errno);
    const int fd = fd_;
    // fd_ is cleared before close, so the Discard inside Fail does not close it a second time.
    fd_ = -1;
    if (::close(fd) != 0) Fail("write", errno);
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) Fail("store", errno);
    // Cleared so that the destructor's Discard does not try to unlink a path that was already
    // renamed away.
    tempPath_.clear();
}

void TPDFOutputFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    buffer_.clear();
}

void TPDFOutputFile::Fail(const char* what, int error) {
    Discard();
    throw IoError(Format("Cannot %s file [%s]: %s", what, target_, std::strerror(error)), target_, error);
}

}  // namespace sg
