#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace sg::test {

// Users that exist for no one: the owner of a shared file and the user who writes into it.
constexpr uid_t kFileOwner = 4321;
constexpr uid_t kOtherUser = 4322;

// Why this process cannot act as another user ("" when it can: it runs as root).
inline std::string WhyNoOtherUser() { return ::geteuid() == 0 ? std::string() : "only root can act as another user"; }

// Runs work in a child process as the user uid (group uid, no other groups): its answer as the
// exit code; 1 when it raised, 125 when the user could not be taken.
inline int RunAsUser(uid_t uid, const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid < 0) return 125;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(125);
        int code = 1;
        try {
            code = work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "as user %u: %s\n", static_cast<unsigned>(uid), e.what());
        } catch (...) {}
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 125;
    return WEXITSTATUS(status);
}

// A settings file that several users share: a file of kFileOwner with mode 0644 holding text,
// in the folder `folder` of root (made when missing; root itself for ""), and a home folder of
// kOtherUser (root/home/) for his own files. root's way must be open to every user.
struct SharedSettings {
    std::filesystem::path File;
    std::filesystem::path Home;
};
inline SharedSettings MakeSharedSettings(const std::filesystem::path& root, const std::string& folder,
                                         const std::string& text) {
    const std::filesystem::path place = folder.empty() ? root : root / folder;
    std::filesystem::create_directories(place);
    SharedSettings shared{place / "SPOOLGATE.INI", root / "home"};
    std::ofstream(shared.File, std::ios::binary) << text;
    if (::chown(shared.File.c_str(), kFileOwner, kFileOwner) != 0 || ::chmod(shared.File.c_str(), 0644) != 0)
        throw std::filesystem::filesystem_error("cannot give the file away", shared.File,
                                                std::error_code(errno, std::generic_category()));
    std::filesystem::create_directories(shared.Home);
    if (::chown(shared.Home.c_str(), kOtherUser, kOtherUser) != 0)
        throw std::filesystem::filesystem_error("cannot give the folder away", shared.Home,
                                                std::error_code(errno, std::generic_category()));
    return shared;
}

}  // namespace sg::test
