#pragma once

#include <stdexcept>
#include <string>

namespace sg {

// Root of the system's own exceptions: every failure that a user or a log must hear about.
// The message is Windows-1250 text, like all text inside the system; what() returns the same bytes.
class SpoolgateError : public std::runtime_error {
public:
    explicit SpoolgateError(const std::string& message) : std::runtime_error(message) {}

    const char* Message() const noexcept { return what(); }
    // The class name shown in the exception report's details.
    virtual const char* ClassName() const noexcept { return "SpoolgateError"; }
};

// A file or folder could not be read, written, created or removed.
class IoError : public SpoolgateError {
public:
    IoError(const std::string& message, std::string path, int errorNumber = 0)
        : SpoolgateError(message), path_(std::move(path)), errno_(errorNumber) {}

    const std::string& Path() const noexcept { return path_; }
    int ErrorNumber() const noexcept { return errno_; }
    const char* ClassName() const noexcept override { return "IoError"; }

private:
    std::string path_;
    int errno_;
};

// Damaged input: a file or record that does not have the form it must have.
class FormatError : public SpoolgateError {
public:
    FormatError(const std::string& message, std::string source = {}, long long offset = -1)
        : SpoolgateError(message), source_(std::move(source)), offset_(offset) {}

    const std::string& Source() const noexcept { return source_; }
    long long Offset() const noexcept { return offset_; }
    const char* ClassName() const noexcept override { return "FormatError"; }

private:
    std::string source_;
    long long offset_;
};

}  // namespace sg
