#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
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

}  // namespace sg::test
