/*
 * Tests TInstanceLock, which makes the first holder of a title in a folder the "first" instance,
 * both within this process and across processes. It checks the note the holder can leave for
 * others and how lock file names are built from titles. It also checks that a folder the lock
 * cannot use, or an empty title, counts as another instance already running.
 */
#include "platform/messages/TInstanceLock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/text/Ansi.h"
#include "platform/tests/ForkedChild.h"
#include "testsupport/ScratchFolder.h"

namespace sg {
namespace {

using test::ForkedChild;

class InstanceLockTest : public ::testing::Test {
protected:
    test::ScratchFolder folder_{"platform"};
    // Taken from the scratch folder; the tests join file names straight onto it, so it is expected
    // to end in a separator.
    std::string dir_ = folder_.Path();
};

TEST_F(InstanceLockTest, SecondInstanceInThisProcessIsNotFirst) {
    TInstanceLock first("Spoolgate", dir_);
    EXPECT_TRUE(first.IsFirst());
    EXPECT_FALSE(TInstanceLock::IsAnotherInstanceRunning("Spoolgate", dir_));  // we are it
    TInstanceLock second("Spoolgate", dir_);
    EXPECT_FALSE(second.IsFirst());
    TInstanceLock other("Jobfeed", dir_);
    EXPECT_TRUE(other.IsFirst());
}

// The note names what the first instance holds: one too long to keep leaves no note at all, never
// the note of an instance before it.
TEST_F(InstanceLockTest, TheNoteIsTheHoldersOwn) {
    {
        TInstanceLock first("Spoolgate Test", dir_);
        ASSERT_TRUE(first.IsFirst());
        first.SetNote("/home/u/.config/old.ini");
        EXPECT_EQ(TInstanceLock::NoteOf("Spoolgate Test", dir_), "/home/u/.config/old.ini");
        // A temporary lock that is not first tries to overwrite the note; the holder's note must
        // stay.
        TInstanceLock("Spoolgate Test", dir_).SetNote("second");
        EXPECT_EQ(TInstanceLock::NoteOf("Spoolgate Test", dir_), "/home/u/.config/old.ini");
    }
    TInstanceLock next("Spoolgate Test", dir_);
    ASSERT_TRUE(next.IsFirst());
    // A 64 KiB note is too long to keep, so NoteOf must return empty instead of the earlier
    // holder's note.
    next.SetNote(std::string(64 * 1024, 'n'));
    EXPECT_EQ(TInstanceLock::NoteOf("Spoolgate Test", dir_), "");
    next.SetNote("/home/u/.config/new.ini");
    EXPECT_EQ(TInstanceLock::NoteOf("Spoolgate Test", dir_), "/home/u/.config/new.ini");
}

TEST_F(InstanceLockTest, LockOfAnotherProcessHoldsUntilItDies) {
    // Copied so that the child's lambda captures a plain string by value rather than the fixture.
    const std::string dir = dir_;
    ForkedChild holder([dir](const ForkedChild::Channel& channel) {
        TInstanceLock lock("Spoolgate", dir);
        // Reports through the channel whether the child became first ('F') or not ('S'), then
        // holds the lock until released or killed.
        channel.Ready(lock.IsFirst() ? 'F' : 'S');
        channel.WaitRelease();
        return 0;
    });
    ASSERT_EQ(holder.WaitReady(), 'F');
    EXPECT_TRUE(TInstanceLock::IsAnotherInstanceRunning("Spoolgate", dir_));
    EXPECT_FALSE(TInstanceLock("Spoolgate", dir_).IsFirst());

    holder.Kill();  // no clean-up of its own: the kernel lets go of the lock
    EXPECT_FALSE(TInstanceLock::IsAnotherInstanceRunning("Spoolgate", dir_));
    EXPECT_TRUE(TInstanceLock("Spoolgate", dir_).IsFirst());
}

TEST_F(InstanceLockTest, LockFileIsNamedAfterTheTitle) {
    EXPECT_EQ(TInstanceLock::LockFileName("Spoolgate", dir_), dir_ + "Spoolgate.lock");
    // The slash in the title becomes an underscore in the file name, and the Czech title goes
    // through Utf8ToAnsi first.
    EXPECT_EQ(TInstanceLock::LockFileName(Utf8ToAnsi("Nastavení a/b"), dir_), dir_ + "Nastavení a_b.lock");
}

TEST_F(InstanceLockTest, UnusableFolderCountsAsSecondInstance) {
    // A plain file named "file", so the path "file/" below names a folder that cannot exist.
    std::ofstream(folder_.Root() / "file") << "x";
    const std::string notAFolder = dir_ + "file/";
    EXPECT_FALSE(TInstanceLock("Spoolgate", notAFolder).IsFirst());
    EXPECT_TRUE(TInstanceLock::IsAnotherInstanceRunning("Spoolgate", notAFolder));
    EXPECT_FALSE(TInstanceLock("", dir_).IsFirst());
}

}  // namespace
}  // namespace sg
