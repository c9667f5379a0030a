/*
 * Makes a private temporary folder with mkdtemp under $TMPDIR or /tmp and stores its name with a
 * trailing "/", so entries are built by plain concatenation. The destructor removes the tree
 * unless it is kept. When that first removal fails, OpenUp adds owner rights down the tree and
 * removal is tried once more. Write and MakeDir create any missing parent folders before they act.
 */
#include "testsupport/ScratchFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace sg::test {

namespace fs = std::filesystem;

namespace {

// $TMPDIR when it names a folder, else /tmp.
fs::path TemporaryFolder() {
    const char* env = std::getenv("TMPDIR");
    std::error_code error;
    // An empty TMPDIR, or one that is not a folder, falls back to /tmp; the error_code overload
    // keeps is_directory from throwing.
    if (env != nullptr && *env != '\0' && fs::is_directory(env, error)) return env;
    return "/tmp";
}

// Gives the owner full rights on folder and every folder below it, so that removal can go
// through folders a test made read-only.
void OpenUp(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // is_directory follows links, so the symlink test keeps the walk from changing rights on
        // folders outside the tree.
        if (it->is_directory(error) && !it->is_symlink(error)) OpenUp(it->path());
    }
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view stem) {
    // With stem "test" and no TMPDIR this is "/tmp/sg-test-XXXXXX"; mkdtemp overwrites the six X's
    // in place through data(), so pattern then holds the real name.
    std::string pattern = (TemporaryFolder() / ("sg-" + std::string(stem) + "-XXXXXX")).string();
    // mkdtemp creates the folder exclusively, with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    }
    path_ = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
    const char* keepAll = std::getenv("SPOOLGATE_KEEP_SCRATCH");
    // The variable counts only when set, non-empty and not "0".
    if (keep_ || (keepAll != nullptr && *keepAll != '\0' && std::string_view(keepAll) != "0")) {
        std::fprintf(stderr, "kept the scratch folder %s\n", path_.c_str());
        return;
    }
    std::error_code error;
    fs::remove_all(Root(), error);
    if (error) {
        OpenUp(Root());
        fs::remove_all(Root(), error);
    }
}

// path_ always ends in "/" after the constructor, so dropping its last character gives the bare
// folder.
fs::path ScratchFolder::Root() const { return fs::path(path_.substr(0, path_.size() - 1)); }

std::string ScratchFolder::Write(const std::string& name, const std::string& content) const {
    const std::string full = path_ + name;
    fs::create_directories(fs::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

std::string ScratchFolder::MakeDir(const std::string& name) const {
    fs::create_directories(path_ + name);
    return path_ + name + "/";
}

}  // namespace sg::test
