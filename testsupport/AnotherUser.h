#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace sg::test {

// Users that exist for no one: the owner of a shared file and the user who writes into it.
constexpr uid_t kFileOwner = 4321;
constexpr uid_t kOtherUser = 4322;

// Why this process cannot act as another user ("" when it can: it runs as root).
inline std::string WhyNoOtherUser() { return ::geteuid() == 0 ? std::string() : "only root can act as another user"; }

// Starts work in a child process as the user uid (group uid, no other groups), its answer the
// child's exit code: 1 when it raised, 125 when the user could not be taken. The pid, or -1.
// Fork from the thread that runs the events: a child forked from another thread has only that
// thread's view of the locks the others held.
inline pid_t StartAsUser(uid_t uid, const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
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

// The exit code of the child pid once it ended: with `wait` false, nothing while it still runs.
// A child that did not end normally, or ran past two minutes, is 125 (and is killed).
inline std::optional<int> ChildAnswer(pid_t pid, bool wait = true) {
    if (pid < 0) return 125;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
        if (ended < 0 && errno != EINTR) return 125;
        if (!wait) return std::nullopt;
        if (std::chrono::steady_clock::now() > until) {
            std::fprintf(stderr, "a child as another user ran past its time and is ended\n");
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return 125;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Runs work in a child process as the user uid and waits for its answer (see StartAsUser).
inline int RunAsUser(uid_t uid, const std::function<int()>& work) { return *ChildAnswer(StartAsUser(uid, work)); }

// A child process as the user uid that runs work and then keeps what it opened (descriptors held
// open, as a program of his that is not done) until Release or the destructor. Its answer is
// work's, or 0 once released.
class HoldingAsUser {
public:
    HoldingAsUser(uid_t uid, const std::function<int()>& work) {
        if (::pipe2(release_, O_CLOEXEC) != 0) return;
        pid_ = StartAsUser(uid, [&] {
            ::close(release_[1]);
            if (const int code = work(); code != 0) return code;
            char byte = 0;
            while (::read(release_[0], &byte, 1) < 0 && errno == EINTR) {}
            return 0;
        });
        ::close(release_[0]);
    }
    ~HoldingAsUser() { Release(); }
    HoldingAsUser(const HoldingAsUser&) = delete;
    HoldingAsUser& operator=(const HoldingAsUser&) = delete;

    // Whether work has failed already (or the child could not start): its answer then.
    std::optional<int> Failed() {
        if (pid_ < 0) return 125;
        if (!answer_) answer_ = ChildAnswer(pid_, false);
        return answer_;
    }
    // Lets the child close what it holds and end; its answer.
    int Release() {
        if (release_[1] >= 0) ::close(release_[1]);
        release_[1] = -1;
        if (!answer_) answer_ = ChildAnswer(pid_);
        return *answer_;
    }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    std::optional<int> answer_;
};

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
