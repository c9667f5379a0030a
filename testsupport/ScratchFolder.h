#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sg::test {

// A private folder for one test or benchmark: a new name nobody can guess ("sg-<stem>-XXXXXX",
// made by mkdtemp in $TMPDIR or /tmp), mode 0700, removed with all its content at the end, read-only
// folders a test left inside included. Keep() or SPOOLGATE_KEEP_SCRATCH=1 in the environment keeps
// it for a look afterwards; its name then goes to standard error.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view stem = "test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, ending in "/".
    const std::string& Path() const { return path_; }
    // The folder as a file-system path, without the trailing "/".
    std::filesystem::path Root() const;
    // The full name of an entry of the folder.
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

    // Creates the file (and its folders) with the given content; returns its full name.
    std::string Write(const std::string& name, const std::string& content = {}) const;
    // Creates the folder (and its parents); returns its full name ending in "/".
    std::string MakeDir(const std::string& name) const;

    // Always true: the constructor throws when it cannot make the folder.
    bool Ok() const { return !path_.empty(); }

    // Leaves the folder in place at the end.
    void Keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};

}  // namespace sg::test
