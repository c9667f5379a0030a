#pragma once

#include "testsupport/AnotherUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace sg::test {

// Real local accounts, made in the system's own database with its own tools (useradd, groupadd,
// gpasswd) as an administrator makes them, for a test that acts as other users: names no other
// run takes ("jana" becomes "jana<pid>x<n>"), removed at the end, users first, then groups.
class LocalAccounts {
public:
    // Why this process cannot make accounts ("" when it can: root, with the tools installed).
    static std::string WhyNot() {
        if (::geteuid() != 0) return "only root can make accounts";
        for (const char* tool : {"/usr/sbin/useradd", "/usr/sbin/groupadd", "/usr/bin/gpasswd", "/usr/bin/setpriv"})
            if (::access(tool, X_OK) != 0) return std::string(tool) + " is not installed";
        return {};
    }

    LocalAccounts() = default;
    LocalAccounts(const LocalAccounts&) = delete;
    LocalAccounts& operator=(const LocalAccounts&) = delete;
    ~LocalAccounts() {
        for (auto it = users_.rbegin(); it != users_.rend(); ++it) Tool("/usr/sbin/userdel " + *it);
        // A user's own group goes with him; what is left (groups of their own, a group that shared
        // a user's number) goes here.
        for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
            if (::getgrnam(it->c_str()) != nullptr) Tool("/usr/sbin/groupdel -f " + *it);
    }

    // A user with a group of his own of his name, as useradd makes it, and no home. His name.
    std::string AddUser(const std::string& stem) {
        const std::string name = Unique(stem);
        Require("/usr/sbin/useradd -M -U -s /usr/sbin/nologin " + name);
        users_.push_back(name);
        groups_.push_back(name);
        return name;
    }

    // A group with these members (account names). With gid: a further entry for the group of that
    // number under this name (groupadd -o), as a slip of an administrator makes one. Its name.
    std::string AddGroup(const std::string& stem, const std::vector<std::string>& members = {},
                         std::optional<gid_t> gid = std::nullopt) {
        const std::string name = Unique(stem);
        Require("/usr/sbin/groupadd " + (gid ? "-o -g " + std::to_string(*gid) + " " : std::string()) + name);
        groups_.push_back(name);
        if (!members.empty()) {
            std::string list;
            for (const std::string& member : members) list += (list.empty() ? "" : ",") + member;
            Require("/usr/bin/gpasswd -M " + list + " " + name);
        }
        return name;
    }

    static uid_t Uid(const std::string& user) {
        const struct passwd* pw = ::getpwnam(user.c_str());
        if (pw == nullptr) throw std::runtime_error("no user " + user);
        return pw->pw_uid;
    }
    static gid_t Gid(const std::string& group) {
        const struct group* gr = ::getgrnam(group.c_str());
        if (gr == nullptr) throw std::runtime_error("no group " + group);
        return gr->gr_gid;
    }

    // Runs work in a child process as the user: his own group, and the groups the database gives
    // him at login (as setpriv --init-groups), or exactly `groups` besides his own when given (as
    // setpriv --groups: what the kernel grants whatever the database lists). The child's exit code
    // (see StartAsUser).
    static int RunAs(const std::string& user, const std::function<int()>& work,
                     const std::optional<std::vector<gid_t>>& groups = std::nullopt) {
        const uid_t uid = Uid(user);
        const gid_t gid = ::getpwnam(user.c_str())->pw_gid;
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int joined = groups ? ::setgroups(groups->size(), groups->data()) : ::initgroups(user.c_str(), gid);
            if (joined != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) ::_exit(125);
            int code = 1;
            try {
                code = work();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "as %s: %s\n", user.c_str(), e.what());
            } catch (...) {}
            ::_exit(code);
        }
        return *ChildAnswer(pid);
    }

    // The shell command as the user runs it (setpriv), with his groups as RunAs takes them; its
    // exit code.
    static int Shell(const std::string& user, const std::string& command,
                     const std::optional<std::vector<gid_t>>& groups = std::nullopt) {
        std::string as = "/usr/bin/setpriv --reuid=" + user + " --regid=" + user;
        if (!groups) {
            as += " --init-groups";
        } else {
            std::string list;
            for (const gid_t g : *groups) list += (list.empty() ? "" : ",") + std::to_string(g);
            as += list.empty() ? " --clear-groups" : " --groups=" + list;
        }
        const int status = std::system((as + " /bin/sh -c '" + command + "' 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
    }

private:
    std::string Unique(const std::string& stem) {
        return stem + std::to_string(::getpid()) + "x" + std::to_string(++made_);
    }

    // The account tools wait little for their lock: another run's tool holding the database is
    // waited for. The tool's exit code.
    static int Tool(const std::string& command) {
        int code = -1;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string said;
            FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
            if (pipe == nullptr) return -1;
            char buffer[256];
            while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) said.append(buffer, n);
            const int status = ::pclose(pipe);
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (code == 0 || said.find("lock") == std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return code;
    }

    static void Require(const std::string& command) {
        if (const int code = Tool(command); code != 0)
            throw std::runtime_error(command + " failed with " + std::to_string(code));
    }

    std::vector<std::string> users_;
    std::vector<std::string> groups_;
    int made_ = 0;
};

}  // namespace sg::test
