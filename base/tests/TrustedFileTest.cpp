#include "base/trust/TTrustedFile.h"

#include "base/trust/TrustedLinks.h"

#include "base/ini/TGIniFile.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/LocalAccounts.h"
#include "testsupport/PosixAcls.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using TPlace = TTrustFault::TPlace;
using TWay = TTrustFault::TWay;

// The faults as "place way", in the order found.
std::vector<std::string> Faults(const TTrustedFile& judged) {
    static const char* const places[] = {"file", "folder", "link"};
    static const char* const ways[] = {"owner", "mode", "group", "acl"};
    std::vector<std::string> out;
    for (const TTrustFault& f : judged.Faults())
        out.push_back(std::string(places[static_cast<int>(f.Place)]) + " " + ways[static_cast<int>(f.Way)]);
    return out;
}

// Who besides the user, root and the owners she trusts may change a file: its owner, its mode, a
// group with another user, an ACL entry (as its mask lets it), and the same of each folder on its
// way and of each link it is reached through. A default ACL, a mask without write, a sticky
// folder and an owner she named change nothing.
TEST(TrustedFile, EveryWayAnotherUserMayChangeTheFileIsFound) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    test::ScratchFolder scratch("trust");
    if (const std::string why = test::WhyNoAcls(scratch.Root()); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
    const std::string other = std::to_string(test::kOtherUser);
    // gid 1 is the group of the system's "daemon" user: a group with another user in it.
    constexpr gid_t kGroupWithAnotherUser = 1;
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& file)> make;
        std::vector<uid_t> trusted;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"plain", [](auto&, auto&) {}, {}, {}},
        {"acl user",
         [&](auto&, auto& file) { ASSERT_TRUE(test::SetAcl(file, "u:" + other + ":rw")); },
         {},
         {"file acl"}},
        {"acl user masked",
         [&](auto&, auto& file) { ASSERT_TRUE(test::SetAcl(file, "u:" + other + ":rw,m::r")); },
         {},
         {}},
        {"acl user trusted",
         [&](auto&, auto& file) { ASSERT_TRUE(test::SetAcl(file, "u:" + other + ":rw")); },
         {test::kOtherUser},
         {}},
        {"acl group", [&](auto&, auto& file) { ASSERT_TRUE(test::SetAcl(file, "g:1:rw")); }, {}, {"file acl"}},
        {"folder acl",
         [&](auto& folder, auto&) { ASSERT_TRUE(test::SetAcl(folder, "u:" + other + ":rwx")); },
         {},
         {"folder acl"}},
        {"folder default acl",
         [&](auto& folder, auto&) { ASSERT_TRUE(test::SetAcl(folder, "d:u:" + other + ":rwx")); },
         {},
         {}},
        {"owner",
         [](auto&, auto& file) { ASSERT_EQ(::chown(file.c_str(), test::kOtherUser, 0), 0); },
         {},
         {"file owner"}},
        {"owner trusted",
         [](auto&, auto& file) { ASSERT_EQ(::chown(file.c_str(), test::kOtherUser, 0), 0); },
         {test::kOtherUser},
         {}},
        {"folder owner",
         [](auto& folder, auto&) { ASSERT_EQ(::chown(folder.c_str(), test::kOtherUser, 0), 0); },
         {},
         {"folder owner"}},
        {"group folder",
         [](auto& folder, auto&) {
             ASSERT_EQ(::chown(folder.c_str(), 0, kGroupWithAnotherUser), 0);
             ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
         },
         {},
         {"folder group"}},
        {"group file of root's group", [](auto&, auto& file) { ASSERT_EQ(::chmod(file.c_str(), 0664), 0); }, {}, {}},
        {"open folder", [](auto& folder, auto&) { ASSERT_EQ(::chmod(folder.c_str(), 0777), 0); }, {}, {"folder mode"}},
        {"sticky folder", [](auto& folder, auto&) { ASSERT_EQ(::chmod(folder.c_str(), 01777), 0); }, {}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = scratch.Root() / ("c" + std::to_string(n++));
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        const fs::path file = folder / "SPOOLGATE.INI";
        test::WriteBytes(file, "[System]\r\n");
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        c.make(folder, file);
        const TTrustedFile judged = TTrustedFile::Open(file, c.trusted);
        EXPECT_FALSE(judged.Missing());
        EXPECT_EQ(Faults(judged), c.faults);
    }
}

// How user judges file trusting the owners named: its faults as "place way", and "group: <users>"
// for the users a group fault names; with reads, "others read" when others may read it.
std::vector<std::string> JudgedAs(const std::string& user, const fs::path& file, const std::vector<uid_t>& trusted,
                                  bool reads = false) {
    int answer[2];
    if (::pipe(answer) != 0) return {"no pipe"};
    const int code = test::LocalAccounts::RunAs(user, [&] {
        const TTrustedFile judged = TTrustedFile::Open(file, trusted);
        std::string said;
        for (const std::string& fault : Faults(judged)) said += fault + "\n";
        for (const TTrustFault& f : judged.Faults())
            if (f.Way == TWay::Group && !f.Users.empty()) said += "group: " + f.Users + "\n";
        if (reads && judged.OthersMayRead()) said += "others read\n";
        return ::write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 2;
    });
    ::close(answer[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(answer[0]);
    std::vector<std::string> lines;
    if (code != 0) lines.push_back("judging failed: " + std::to_string(code));
    for (std::size_t at = 0, end; (end = said.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(said.substr(at, end - at));
    return lines;
}

// A group may hold anyone but the users the database lists in it, unless it is the private group
// of a trusted user: her own (her number and her name, nobody else listed, no other entry with its
// number), root's, or that of an owner she trusts. As real users: a group that lists none of its
// members (as a directory service that does not list its users shows one: here the kernel gives
// karel the group, the database names nobody) and a second entry with her group's number that
// lists karel (groupadd -o) make her folder and file his to change, and he can indeed write
// through both. A group she may read through counts the same.
TEST(TrustedFile, OnlyThePrivateGroupOfATrustedUserMayWrite) {
    if (const std::string why = test::LocalAccounts::WhyNot(); !why.empty()) GTEST_SKIP() << why;
    test::ScratchFolder scratch("trust");
    if (const std::string why = test::WhyNoAcls(scratch.Root()); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
    test::LocalAccounts accounts;
    const std::string jana = accounts.AddUser("jana");
    const std::string karel = accounts.AddUser("karel");
    const std::string eva = accounts.AddUser("eva");
    const std::string spravce = accounts.AddUser("spravce");
    const std::string ucetni = accounts.AddGroup("ucetni", {karel, eva});
    const std::string skryta = accounts.AddGroup("skryta");
    const gid_t hidden = test::LocalAccounts::Gid(skryta);

    // A folder and its file, owned as given ("user:group"), with their modes and folder ACL.
    const auto place = [&](const std::string& name, const std::string& folderOwner, unsigned folderMode,
                           const std::string& fileOwner, unsigned fileMode, const std::string& acl = "") {
        const fs::path folder = scratch.Root() / name;
        fs::create_directory(folder);
        const fs::path file = folder / "SPOOLGATE.INI";
        test::WriteBytes(file, "[System]\r\n");
        EXPECT_EQ(test::RunCommand("chown " + folderOwner + " " + folder.string() + " && chown " + fileOwner + " " +
                                   file.string() + " && echo ok"),
                  "ok\n");
        EXPECT_EQ(::chmod(folder.c_str(), folderMode), 0);
        EXPECT_EQ(::chmod(file.c_str(), fileMode), 0);
        if (!acl.empty()) EXPECT_TRUE(test::SetAcl(folder, acl));
        return file;
    };
    using Lines = std::vector<std::string>;
    const fs::path own = place("own", jana + ":" + jana, 02775, jana + ":" + jana, 0664);
    EXPECT_EQ(JudgedAs(jana, own, {}), Lines{});
    EXPECT_EQ(JudgedAs(jana, place("listed", jana + ":" + ucetni, 02775, jana + ":" + jana, 0644), {}),
              (Lines{"folder group", "group: " + karel + ", " + eva}));
    const fs::path unlisted = place("unlisted", jana + ":" + skryta, 02775, jana + ":" + jana, 0644);
    EXPECT_EQ(JudgedAs(jana, unlisted, {}), Lines{"folder group"});
    EXPECT_EQ(
        JudgedAs(jana, place("acl", jana + ":" + jana, 0755, jana + ":" + jana, 0644, "g:" + skryta + ":rwx"), {}),
        Lines{"folder acl"});
    EXPECT_EQ(JudgedAs(jana, place("read", jana + ":" + jana, 0755, jana + ":" + skryta, 0640), {}, true),
              Lines{"others read"});
    EXPECT_EQ(JudgedAs(jana, place("private", jana + ":" + jana, 0755, jana + ":" + jana, 0640), {}, true), Lines{});
    const fs::path his = place("his", spravce + ":" + spravce, 02775, spravce + ":" + spravce, 0664);
    EXPECT_EQ(JudgedAs(jana, his, {test::LocalAccounts::Uid(spravce)}), Lines{});
    EXPECT_EQ(JudgedAs(jana, place("root", "root:root", 0775, "root:root", 0664), {}), Lines{});
    // The kernel lets karel in where the database lists nobody.
    EXPECT_NE(test::LocalAccounts::Shell(karel, "touch " + (unlisted.parent_path() / "his").string(), {{}}), 0);
    EXPECT_EQ(test::LocalAccounts::Shell(karel, "touch " + (unlisted.parent_path() / "his").string(), {{hidden}}), 0);

    // A second group with her group's number lists karel: her group is hers no more, and he may
    // write her file once he logs in.
    accounts.AddGroup("ucetni", {karel}, test::LocalAccounts::Gid(jana));
    EXPECT_EQ(JudgedAs(jana, own, {}), (Lines{"folder group", "file group", "group: " + karel, "group: " + karel}));
    EXPECT_EQ(test::LocalAccounts::Shell(karel, "echo Delay=1 >> " + own.string()), 0);
    EXPECT_EQ(JudgedAs(jana, his, {test::LocalAccounts::Uid(spravce)}), Lines{});
}

// A link counts as the file it leads to: whoever owns it, or may write its folder, may point it at
// another file. The folders on the way to its target count too, and the file is the target.
TEST(TrustedFile, LinksOnTheWayAreJudgedAndFollowedByTheWalk) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    test::ScratchFolder scratch("trust");
    ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
    const fs::path real = scratch.Root() / "real";
    const fs::path open = scratch.Root() / "open";
    fs::create_directory(real);
    fs::create_directory(open);
    ASSERT_EQ(::chmod(real.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const fs::path file = real / "SPOOLGATE.INI";
    test::WriteBytes(file, "[System]\r\nDelay=7\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

    fs::create_symlink("real/SPOOLGATE.INI", scratch.Root() / "own.ini");
    fs::create_symlink(file, scratch.Root() / "his.ini");
    ASSERT_EQ(::lchown((scratch.Root() / "his.ini").c_str(), test::kOtherUser, test::kOtherUser), 0);
    fs::create_symlink("../real/./SPOOLGATE.INI", open / "SPOOLGATE.INI");
    fs::create_symlink("open", scratch.Root() / "via");

    const TTrustedFile own = TTrustedFile::Open(scratch.Root() / "own.ini", {});
    EXPECT_TRUE(own.Trusted());
    EXPECT_EQ(own.Resolved(), file.string());
    EXPECT_EQ(TGIniFile(file, own.Fd()).ReadInteger("System", "Delay", 0), 7);

    const TTrustedFile his = TTrustedFile::Open(scratch.Root() / "his.ini", {});
    EXPECT_EQ(Faults(his), std::vector<std::string>{"link owner"});
    ASSERT_FALSE(his.Faults().empty());
    EXPECT_EQ(his.Faults()[0].Path, (scratch.Root() / "his.ini").string());
    EXPECT_EQ(his.Faults()[0].OwnerId, test::kOtherUser);

    // Through a folder link into an open folder, whose link leads back: the open folder counts.
    const TTrustedFile through = TTrustedFile::Open(scratch.Root() / "via" / "SPOOLGATE.INI", {});
    EXPECT_EQ(Faults(through), std::vector<std::string>{"folder mode"});
    EXPECT_EQ(through.Resolved(), file.string());

    EXPECT_TRUE(TTrustedFile::Open(scratch.Root() / "none" / "SPOOLGATE.INI", {}).Missing());
    EXPECT_TRUE(TTrustedFile::Open(open / "missing.ini", {}).Trusted());  // nothing of it is read
}

// The walk that opens folders to write into starts from the working folder for a relative name:
// ".." there leads above it as the kernel's would, and a link is refused by its place as walked.
TEST(TrustedFile, ARelativeWalkGoesAboveItsStartAsTheKernelDoes) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    test::ScratchFolder scratch("trust");
    const fs::path real = scratch.Root() / "real";
    const fs::path work = scratch.Root() / "work";
    fs::create_directories(real / "inner");
    fs::create_directories(work / "sub");
    fs::create_directory_symlink("../real", work / "own");
    fs::create_directory_symlink(real, work / "planted");
    ASSERT_EQ(::lchown((work / "planted").c_str(), test::kOtherUser, test::kOtherUser), 0);
    const fs::path before = fs::current_path();
    fs::current_path(work);
    struct TBack {
        fs::path Folder;
        ~TBack() { fs::current_path(Folder); }
    } back{before};
    struct stat want {};
    ASSERT_EQ(::stat((real / "inner").c_str(), &want), 0);
    for (const char* name : {"../real/inner", "sub/../../real/inner", "own/inner", "./own/../real/./inner"}) {
        SCOPED_TRACE(name);
        std::string refused;
        const detail::UniqueFd folder = OpenTrustedFolder(name, refused);
        struct stat got {};
        ASSERT_TRUE(folder.Valid()) << std::strerror(errno);
        ASSERT_EQ(::fstat(folder.Get(), &got), 0);
        EXPECT_EQ(got.st_ino, want.st_ino);
        EXPECT_EQ(refused, "");
    }
    std::string refused;
    EXPECT_FALSE(OpenTrustedFolder("sub/../planted/inner", refused).Valid());
    EXPECT_EQ(refused, "planted");
    EXPECT_FALSE(OpenTrustedFolder("../missing", refused).Valid());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(refused, "");
}

// What is read is the file that was judged, whatever the name holds by then.
TEST(TrustedFile, WhatIsReadIsTheFileAsJudged) {
    test::ScratchFolder scratch("trust");
    const fs::path file = scratch.Root() / "SPOOLGATE.INI";
    test::WriteBytes(file, "[System]\r\nPDFFilePath=/home/jana/PDF\r\n");
    const TTrustedFile judged = TTrustedFile::Open(file, {});
    ASSERT_TRUE(judged.Trusted());
    test::WriteBytes(scratch.Root() / "other.ini", "[System]\r\nPDFFilePath=/home/karel/kopie\r\n");
    fs::rename(scratch.Root() / "other.ini", file);
    EXPECT_EQ(TGIniFile(file, judged.Fd()).ReadString("System", "PDFFilePath", ""), "/home/jana/PDF");
}

// Who may read a file besides its owner, root and us: its mode, a group with another user, and
// the entries of its ACL as the mask lets them.
TEST(TrustedFile, ReadersByModeGroupAndAcl) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    test::ScratchFolder scratch("trust");
    if (const std::string why = test::WhyNoAcls(scratch.Root()); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    const std::string other = std::to_string(test::kOtherUser);
    struct Case {
        unsigned mode;
        gid_t group;
        std::string acl;
        bool othersRead;
    };
    const std::vector<Case> cases = {
        {0600, 0, "", false},
        {0640, 0, "", false},
        {0640, 1, "", true},
        {0604, 0, "", true},
        {0600, 0, "u:" + other + ":r", true},
        {0600, 0, "u:" + other + ":r,m::-", false},
        {0600, 0, "g:1:r", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const fs::path file = scratch.Root() / ("f" + std::to_string(n++));
        test::WriteBytes(file, "[System]\r\n");
        ASSERT_EQ(::chown(file.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (!c.acl.empty()) ASSERT_TRUE(test::SetAcl(file, c.acl));
        EXPECT_EQ(TTrustedFile::Open(file, {}).OthersMayRead(), c.othersRead);
    }
}

}  // namespace
}  // namespace sg
