// The real Spoolgate program in a program folder its user may not write: a monitor whose settings
// cannot be made (the first run's save of the default file) or cannot be read at all says why,
// ends with its own code and leaves the single-instance lock, so that the corrected start runs.
#include "monitor/MonitorStartup.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::WaitUntil;
using ::testing::HasSubstr;

constexpr auto kStartWait = 60s;

class MonitorCannotStart : public ::testing::Test {
protected:
    void SetUp() override {
        // The program alone in a folder of its own, which nobody but root may write. Root runs it
        // as another user (who may write the rest of the installation); anyone else runs it as
        // himself, in a folder he took his own write permission from.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directories(program_.parent_path());
        fs::copy_file(SG_SPOOLGATE_PROGRAM, program_);
        if (::geteuid() == 0) {
            wrapper_ = {"/usr/bin/setpriv", "--reuid=" + std::to_string(test::kOtherUser),
                        "--regid=" + std::to_string(test::kOtherUser), "--clear-groups"};
            for (const auto& entry : fs::recursive_directory_iterator(root_)) {
                if (entry.path().parent_path() != program_.parent_path() && entry.path() != program_.parent_path())
                    ASSERT_EQ(::lchown(entry.path().c_str(), test::kOtherUser, test::kOtherUser), 0) << entry.path();
            }
        }
        fs::permissions(program_.parent_path(),
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::replace);
    }
    void TearDown() override {
        fs::permissions(program_.parent_path(), fs::perms::owner_all, fs::perm_options::add);
        if (HasFailure()) scratch_.Keep();
    }

    // The program with its arguments, as the user who runs it.
    std::vector<std::string> Command(const std::string& argument) const {
        std::vector<std::string> command = wrapper_;
        command.push_back(program_.string());
        command.push_back(argument);
        return command;
    }
    std::unique_ptr<ChildProcess> Start(const std::string& settings, const std::string& log) const {
        std::vector<std::string> command = Command("-I=" + settings);
        return std::make_unique<ChildProcess>(command.front(),
                                              std::vector<std::string>(command.begin() + 1, command.end()),
                                              installation_.Environment(), (root_ / log).string());
    }
    // Ends the monitor as its user does (-U): its exit code.
    std::optional<int> Stop(ChildProcess& monitor) const {
        const std::vector<std::string> command = Command("-U");
        ChildProcess::Run(command.front(), std::vector<std::string>(command.begin() + 1, command.end()),
                          installation_.Environment(), (root_ / "closer").string());
        return monitor.WaitForExit(kStartWait);
    }
    // A file of the user who runs the program, as his DOS program leaves it.
    void Drop(const fs::path& spool) const {
        const fs::path made = root_ / spool.filename();
        std::ofstream(made, std::ios::binary) << "Faktura\r\n\x0c";
        if (::geteuid() == 0) ASSERT_EQ(::chown(made.c_str(), test::kOtherUser, test::kOtherUser), 0);
        fs::rename(made, spool);
    }
    // A monitor that cannot start: it ends with its code and says why.
    void ExpectCannotStart(const std::string& settings, const std::string& log, const std::string& why) const {
        const std::unique_ptr<ChildProcess> monitor = Start(settings, log);
        EXPECT_EQ(monitor->WaitForExit(kStartWait), kCannotStartExitCode) << monitor->Stderr();
        EXPECT_THAT(monitor->Stderr(), HasSubstr(why));
        EXPECT_THAT(monitor->Stderr(), HasSubstr("Spoolgate nic netiskne, a proto končí"));
    }

    test::ScratchFolder scratch_{"cst"};
    const fs::path root_ = scratch_.Root();
    test::MonitorInstallation installation_{root_, {"prodej"}};
    const fs::path program_ = root_ / "program/spoolgate";
    std::vector<std::string> wrapper_;
};

TEST_F(MonitorCannotStart, SettingsThatCannotBeMadeOrReadEndItAndTheCorrectedStartRuns) {
    // A settings file named with -I that does not exist: the default one beside the program is
    // used, which does not exist either, and the first run cannot save it.
    ExpectCannotStart((root_ / "CHYBI.INI").string(), "missing", "nelze uložit (přístup odepřen)");
    // A settings file that cannot be read at all.
    const fs::path unreadable = root_ / "NECITELNY.INI";
    std::ofstream(unreadable) << "[System]\r\n";
    if (::geteuid() == 0) ASSERT_EQ(::chown(unreadable.c_str(), test::kOtherUser, test::kOtherUser), 0);
    fs::permissions(unreadable, fs::perms::none, fs::perm_options::replace);
    ExpectCannotStart(unreadable.string(), "unreadable", "nelze otevřít (přístup odepřen)");

    // The corrected start runs (the lock was left) and prints.
    const std::unique_ptr<ChildProcess> monitor = Start((root_ / "SPOOLGATE.INI").string(), "corrected");
    ASSERT_TRUE(installation_.WaitWatching(*monitor, kStartWait)) << monitor->Stderr();
    const fs::path spool = installation_.Spool("prodej", "FAKTURA.TXT");
    Drop(spool);
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(spool) && !fs::is_empty(installation_.PdfFolder()); }, kStartWait))
        << monitor->Stderr();
    EXPECT_EQ(Stop(*monitor), 0) << monitor->Stderr();
}

}  // namespace
}  // namespace sg
