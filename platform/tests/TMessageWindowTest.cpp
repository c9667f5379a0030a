/*
 * These tests cover a message-window layer in which processes register windows by class and title
 * in a shared folder and post numbered messages with two parameters to each other over Unix
 * sockets. Each window leaves a ".wnd" file and a ".sock" file named by its handle. FindWindow and
 * IsWindow look windows up through those files. PostMessage connects to the socket, and the
 * receiving window's ReadMessages drops records from other users and records that are malformed.
 * Windows of processes that died are removed as soon as they are posted to or searched for.
 */
#include "platform/messages/TMessageWindow.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "platform/messages/PeerCredentials.h"
#include "platform/messages/WindowMessages.h"
#include "platform/tests/ForkedChild.h"
#include "testsupport/ScratchFolder.h"

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::ForkedChild;

// Reads messages until count have come or the patience runs out.
std::vector<TWindowMessage> Receive(TMessageWindow& window, size_t count) {
    std::vector<TWindowMessage> all;
    // WaitForMessages returns false once the patience runs out, so fewer than count messages may
    // come back; callers check the size.
    while (all.size() < count && window.WaitForMessages(test::kPatienceMs)) {
        for (const TWindowMessage& m : window.ReadMessages()) all.push_back(m);
    }
    return all;
}

// dir is joined to the file name as it is, so it must end with a separator.
bool WindowFilesExist(const std::string& dir, HWND h) {
    return fs::exists(dir + std::to_string(h) + ".wnd") || fs::exists(dir + std::to_string(h) + ".sock");
}

// A raw connection to a window's socket, for records the message layer would never send.
int ConnectRaw(const std::string& dir, HWND h) {
    // SOCK_SEQPACKET keeps record boundaries, so each send below arrives as one whole record, or
    // as one short one.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir + std::to_string(h) + ".sock";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class MessageWindowTest : public ::testing::Test {
protected:
    test::ScratchFolder folder_{"platform"};
    std::string dir_ = folder_.Path();
};

TEST_F(MessageWindowTest, TwoProcessesPostToEachOther) {
    TMessageWindow monitor("TfrmSpoolgateMainForm", "SPOOLGATE", dir_);
    const std::string dir = dir_;
    // The child finds the monitor, posts three messages, and signals Ready only after that. The
    // parent therefore looks up the child's window once it is surely registered. A nonzero exit
    // code names the step that failed.
    ForkedChild setup([dir](const ForkedChild::Channel& channel) {
        const HWND target = FindWindow("TfrmSpoolgateMainForm", "", dir);
        if (target == 0) return 1;
        TMessageWindow own("TSetupForm", "Jobtuner", dir);
        if (!PostMessage(target, WM_RELOADSETTINGS, 0, 0, dir)) return 2;
        if (!PostMessage(target, WM_TESTPRINT, 5, 852, dir)) return 3;
        // The values -1 and INT64_MIN check that both parameters travel signed and at full width.
        if (!PostMessage(target, WM_USER + 7, -1, INT64_MIN, dir)) return 4;
        channel.Ready();
        const auto got = Receive(own, 1);
        return got.size() == 1 && got[0].Msg == WM_QUIT ? 0 : 5;
    });

    const auto got = Receive(monitor, 3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Msg, WM_RELOADSETTINGS);
    EXPECT_EQ(got[1].Msg, WM_TESTPRINT);
    EXPECT_EQ(got[1].WParam, 5);
    EXPECT_EQ(got[1].LParam, 852);
    EXPECT_EQ(got[2].Msg, WM_USER + 7);
    EXPECT_EQ(got[2].WParam, -1);
    EXPECT_EQ(got[2].LParam, INT64_MIN);
    // SenderPid comes from the socket's peer credentials, so it must equal the forked child's pid.
    for (const TWindowMessage& m : got) EXPECT_EQ(m.SenderPid, setup.Pid());

    ASSERT_EQ(setup.WaitReady(), 'R');
    const HWND child = FindWindow("TSetupForm", "", dir_);
    ASSERT_NE(child, 0u);
    EXPECT_TRUE(PostMessage(child, WM_QUIT, 0, 0, dir_));
    EXPECT_EQ(setup.Wait(), 0);
}

TEST_F(MessageWindowTest, FindsByClassAndTitleIgnoringCase) {
    TMessageWindow monitor("TfrmSpoolgateMainForm", "SPOOLGATE", dir_);
    auto setup = std::make_unique<TMessageWindow>("TSetupForm", Utf8ToAnsi("Nastavení Spoolgateu"), dir_);
    EXPECT_NE(monitor.Handle(), setup->Handle());

    struct Case {
        const char* className;
        const char* titleUtf8;
        HWND expected;
    };
    // An empty class or title matches any window. Titles are compared after Utf8ToAnsi, so folding
    // case also covers the accented letters. A right title paired with the wrong class yields 0.
    const Case cases[] = {
        {"TfrmSpoolgateMainForm", "", monitor.Handle()},
        {"tfrmspoolgatemainform", "SPOOLGATE", monitor.Handle()},
        {"", "spoolgate", monitor.Handle()},
        {"", "NASTAVENÍ SPOOLGATEU", setup->Handle()},
        {"TSetupForm", "nastavení spoolgateu", setup->Handle()},
        {"TfrmSpoolgateMainForm", "Nastavení Spoolgateu", 0},
        {"TNoSuchForm", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindow(c.className, Utf8ToAnsi(c.titleUtf8), dir_), c.expected)
            << c.className << " / " << c.titleUtf8;

    // Destroying a window removes its files and makes lookups of it fail, while the other window
    // stays findable.
    const HWND gone = setup->Handle();
    setup.reset();
    EXPECT_EQ(FindWindow("TSetupForm", "", dir_), 0u);
    EXPECT_FALSE(IsWindow(gone, dir_));
    EXPECT_FALSE(WindowFilesExist(dir_, gone));
    EXPECT_TRUE(IsWindow(monitor.Handle(), dir_));
}

TEST_F(MessageWindowTest, RefusesClassAndTitleItCannotStore) {
    // An empty class and a title with an embedded NUL are refused as unstorable, while a folder
    // that does not exist fails as IoError.
    EXPECT_THROW(TMessageWindow("", "SPOOLGATE", dir_), SpoolgateError);
    EXPECT_THROW(TMessageWindow("TForm", std::string("A\0B", 3), dir_), SpoolgateError);
    EXPECT_THROW(TMessageWindow("TForm", "T", dir_ + "missing/"), IoError);
}

TEST_F(MessageWindowTest, WindowOfADeadProcessIsGoneAndCleanedUp) {
    const std::string dir = dir_;
    // Each child registers a window and ends without destroying it, as after a crash.
    HWND handles[2] = {0, 0};
    for (HWND& h : handles) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The window is leaked so that no destructor removes its files, as after a crash. The
        // handle returns through a pipe because the window exists only in the child.
        ForkedChild child([dir, &pipeFds](const ForkedChild::Channel&) {
            auto* window = new TMessageWindow("TfrmSpoolgateMainForm", "SPOOLGATE", dir);  // never destroyed
            const HWND own = window->Handle();
            return ::write(pipeFds[1], &own, sizeof own) == sizeof own ? 0 : 1;
        });
        ::close(pipeFds[1]);
        // Once the child has exited, nothing listens on its socket any more, but its files remain.
        ASSERT_EQ(child.Wait(), 0);
        ASSERT_EQ(::read(pipeFds[0], &h, sizeof h), static_cast<ssize_t>(sizeof h));
        ::close(pipeFds[0]);
        ASSERT_TRUE(WindowFilesExist(dir_, h));
    }

    // Posting to the first fails and removes it; looking for windows removes the second.
    EXPECT_FALSE(IsWindow(handles[0], dir_));
    EXPECT_FALSE(PostMessage(handles[0], WM_QUIT, 0, 0, dir_));
    EXPECT_FALSE(WindowFilesExist(dir_, handles[0]));
    EXPECT_EQ(FindWindow("TfrmSpoolgateMainForm", "", dir_), 0u);
    EXPECT_FALSE(WindowFilesExist(dir_, handles[1]));

    // Handle 0 and a handle that was never registered fail without throwing.
    EXPECT_FALSE(PostMessage(0, WM_QUIT, 0, 0, dir_));
    EXPECT_FALSE(PostMessage(12345, WM_QUIT, 0, 0, dir_));
}

TEST_F(MessageWindowTest, OnlyTheSameUserMayPost) {
    const uid_t self = 1000;
    // Only the uid is compared: root is refused unless the receiver itself runs as root.
    EXPECT_TRUE(PeerMayPost(ucred{1234, self, 100}, self));
    EXPECT_FALSE(PeerMayPost(ucred{1234, 1001, 100}, self));
    EXPECT_FALSE(PeerMayPost(ucred{1234, 0, 0}, self));  // not even root
    EXPECT_TRUE(PeerMayPost(ucred{1234, 0, 0}, 0));
}

TEST_F(MessageWindowTest, MessageFromAnotherUserIsDropped) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to post as another user";
    TMessageWindow monitor("TfrmSpoolgateMainForm", "SPOOLGATE", dir_);
    // Let the other user reach the socket at all; only the peer check stands in the way then.
    ::chmod(dir_.c_str(), 0755);
    ::chmod((dir_ + std::to_string(monitor.Handle()) + ".sock").c_str(), 0777);
    const std::string dir = dir_;
    const HWND target = monitor.Handle();
    ForkedChild stranger([dir, target](const ForkedChild::Channel&) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 1;
        return PostMessage(target, WM_QUIT, 0, 0, dir) ? 0 : 2;
    });
    // The stranger's post succeeds because delivery only reaches the socket; the user check
    // happens when the monitor reads.
    ASSERT_EQ(stranger.Wait(), 0);  // delivered to the socket ...
    ASSERT_TRUE(PostMessage(target, WM_RELOADSETTINGS, 0, 0, dir_));
    const auto got = Receive(monitor, 1);
    ASSERT_EQ(got.size(), 1u);  // ... but only our own message is read
    EXPECT_EQ(got[0].Msg, WM_RELOADSETTINGS);
    // The stranger's WM_QUIT is not left queued for a later read either.
    EXPECT_TRUE(monitor.ReadMessages().empty());
}

TEST_F(MessageWindowTest, RecordsThatAreNotMessagesAreDropped) {
    TMessageWindow monitor("TfrmSpoolgateMainForm", "SPOOLGATE", dir_);
    const HWND h = monitor.Handle();

    // A 5-byte record, a 24-byte record with the wrong magic, and a connection closed without
    // sending are all dropped without producing messages.
    const int shortRecord = ConnectRaw(dir_, h);
    ASSERT_GE(shortRecord, 0);
    ASSERT_EQ(::send(shortRecord, "SGWM!", 5, 0), 5);
    ::close(shortRecord);
    const int wrongMagic = ConnectRaw(dir_, h);
    char bad[24] = "XXXX";
    ASSERT_EQ(::send(wrongMagic, bad, sizeof bad, 0), 24);
    ::close(wrongMagic);
    const int silent = ConnectRaw(dir_, h);
    ::close(silent);

    // A connection whose record comes late is kept until it does.
    const int late = ConnectRaw(dir_, h);
    ASSERT_GE(late, 0);
    // The open connection wakes the window, yet it yields no message; it stays open and does not
    // block the next post.
    ASSERT_TRUE(monitor.WaitForMessages(test::kPatienceMs));
    EXPECT_TRUE(monitor.ReadMessages().empty());

    ASSERT_TRUE(PostMessage(h, WM_SETUPCLOSED, 1, 2, dir_));
    auto got = Receive(monitor, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Msg, WM_SETUPCLOSED);

    // The record is 24 bytes: the magic "SGWM", then the 32-bit message number at offset 4. The
    // remaining bytes stay zero.
    char record[24] = {'S', 'G', 'W', 'M'};
    const std::uint32_t msg = WM_OPENSETUP;
    std::memcpy(record + 4, &msg, sizeof msg);
    ASSERT_EQ(::send(late, record, sizeof record, 0), 24);
    ::close(late);
    got = Receive(monitor, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Msg, WM_OPENSETUP);
}

}  // namespace
}  // namespace sg
