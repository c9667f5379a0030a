#include "base/files/SessionFolders.h"

#include "base/text/Ansi.h"
#include "base/trust/Accounts.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sg {
namespace {

// What a program of a service account (kFileOwner: no home, no runtime folder) finds, asked in a
// process of that user: the session folder "spoolgate" ("" when none could be had), and what it
// says it passed over.
struct TFound {
    std::string Folder;
    std::string PassedOver;
};

TFound AsServiceAccount(const std::string& temp) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = test::StartAsUser(test::kFileOwner, [&] {
        ::close(out[0]);
        test::ScopedEnv home("HOME", "/nonexistent");
        test::ScopedEnv state("XDG_STATE_HOME", std::nullopt);
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        test::ScopedEnv tmp("TMPDIR", temp);
        std::string text;
        try {
            text = PrivateSessionFolder("spoolgate");
        } catch (const std::exception& e) { std::fprintf(stderr, "%s\n", e.what()); }
        text += '\n' + PassedOverSessionFolder("spoolgate");
        return ::write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 2;
    });
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (test::ChildAnswer(pid) != 0) return {};
    const std::size_t line = text.find('\n');
    return {text.substr(0, line), line == std::string::npos ? std::string() : text.substr(line + 1)};
}

class SessionFolders : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
    }
    // Made by the colleague (kOtherUser) in the temporary folder: his folders, or a link of his.
    void Plant(const std::vector<std::string>& names, const std::function<int(const std::string&)>& make) {
        ASSERT_EQ(test::RunAsUser(test::kOtherUser,
                                  [&] {
                                      for (const std::string& name : names)
                                          if (make(temp + name) != 0) return 2;
                                      return 0;
                                  }),
                  0);
    }
    std::string Name(const std::string& suffix = {}) const {
        return "spoolgate-" + std::to_string(test::kFileOwner) + suffix;
    }

    test::ScratchFolder scratch{"session"};
    const std::string temp = scratch.MakeDir("tmp");
};

const auto kOpenFolder = [](const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? ::chmod(path.c_str(), 0777) : 1;
};

// Another user who makes the name first (a folder anyone may write into, a link, all the numbered
// names after it too) stops nothing and steers nothing: the account makes the next name of the
// series, private, and says whose folder it passed over.
TEST_F(SessionFolders, AFolderOfAnotherUserUnderTheNameStopsAndSteersNothing) {
    struct TCase {
        const char* what;
        std::vector<std::string> planted;
        std::function<int(const std::string&)> make;
        std::string expected;
    };
    const std::vector<TCase> cases = {
        {"his folder", {Name()}, kOpenFolder, Name(".1")},
        {"his link", {Name()}, [&](const std::string& p) { return ::symlink(temp.c_str(), p.c_str()); }, Name(".1")},
        {"the next names too", {Name(), Name(".1"), Name(".2")}, kOpenFolder, Name(".3")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Plant(c.planted, c.make));
        const TFound found = AsServiceAccount(temp);
        EXPECT_EQ(found.Folder, temp + c.expected + "/");
        struct stat st {};
        ASSERT_EQ(::lstat((temp + c.expected).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, test::kFileOwner);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_NE(found.PassedOver.find("[" + temp + Name() + "]"), std::string::npos) << found.PassedOver;
        if (c.what == std::string("his folder"))
            EXPECT_NE(found.PassedOver.find(Utf8ToAnsi("uživateli " + UserName(test::kOtherUser))), std::string::npos)
                << found.PassedOver;
        // Each program of the account finds the same folder again.
        EXPECT_EQ(AsServiceAccount(temp).Folder, found.Folder);
        for (const auto& entry : std::filesystem::directory_iterator(temp)) std::filesystem::remove_all(entry.path());
    }
}

// The programs of one account meet in the lowest numbered folder that is theirs, also once the
// name before it is free again (the colleague removed his folder): none makes a second one.
TEST_F(SessionFolders, TheProgramsOfOneAccountKeepMeetingInOneFolder) {
    ASSERT_NO_FATAL_FAILURE(Plant({Name()}, kOpenFolder));
    const TFound first = AsServiceAccount(temp);
    EXPECT_EQ(first.Folder, temp + Name(".1") + "/");
    ASSERT_EQ(test::RunAsUser(test::kOtherUser, [&] { return ::rmdir((temp + Name()).c_str()); }), 0);
    EXPECT_EQ(AsServiceAccount(temp).Folder, first.Folder);
    EXPECT_FALSE(test::Exists(temp + Name()));
    EXPECT_EQ(AsServiceAccount(temp).PassedOver, "");
}

// A folder TMPDIR names that another user may change (his own) is not where the folders are made:
// /tmp is, and that is said.
TEST_F(SessionFolders, ATemporaryFolderOthersMayChangeIsPassedOver) {
    const std::string his = scratch.MakeDir("his-tmp");
    ASSERT_TRUE(test::GiveTo(his, test::kOtherUser, 0777));
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    test::ScopedEnv tmp("TMPDIR", his);
    EXPECT_EQ(SessionTempFolder(), "/tmp/");
    EXPECT_NE(PassedOverTempFolder().find("[" + his + "]"), std::string::npos) << PassedOverTempFolder();
    test::ScopedEnv ours("TMPDIR", temp);
    EXPECT_EQ(SessionTempFolder(), temp);
    EXPECT_EQ(PassedOverTempFolder(), "");
}

}  // namespace
}  // namespace sg
