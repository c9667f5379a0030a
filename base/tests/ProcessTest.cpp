/*
 * Starts child processes with StartProcess, waits for them with WaitForProcess and checks the
 * results. Arguments must arrive byte for byte with no shell between, and the working folder, exit
 * codes and signals must come through. A program that cannot start must raise IoError, and
 * OpenFileCommand must choose the expected program and arguments.
 */
#include "base/process/Process.h"

#include "base/SpoolgateError.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace sg {
namespace {

TEST(Process, ArgumentsArriveByteForByteWithoutAShell) {
    test::ScratchFolder dir;
    const std::string out = dir / "args.out";
    // The script is ours; the data in $1 must come through untouched, never run.
    const std::string nasty = "a b;$(touch " + dir / "pwned" + ")`id`|\"'*\xFF\x8A\t*";
    // The script takes "sh" as $0, so the hostile text is $1 and the output path is $2; the text
    // is only printed, never evaluated.
    const pid_t pid = StartProcess({"/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", nasty, out}});
    EXPECT_EQ(WaitForProcess(pid), 0);
    EXPECT_EQ(test::ReadAll(out), nasty);
    EXPECT_FALSE(test::Exists(dir / "pwned"));
}

TEST(Process, WorkingFolderExitCodeAndSignal) {
    test::ScratchFolder dir;
    EXPECT_EQ(WaitForProcess(StartProcess({"sh", {"-c", "pwd > here"}}, dir.Path())), 0);  // PATH lookup
    // pwd prints the folder without its trailing separator, hence WithoutSlash.
    EXPECT_EQ(test::ReadAll(dir / "here"), test::WithoutSlash(dir.Path()) + "\n");
    EXPECT_EQ(WaitForProcess(StartProcess({"/bin/sh", {"-c", "exit 3"}})), 3);
    // A child killed by a signal is reported as 128 plus the signal number, here SIGTERM's 15.
    EXPECT_EQ(WaitForProcess(StartProcess({"/bin/sh", {"-c", "kill -TERM $$"}})), 128 + 15);
}

TEST(Process, AProgramThatCannotStartIsAnError) {
    test::ScratchFolder dir;
    EXPECT_THROW(StartProcess({dir / "no-such-program", {}}), IoError);
    EXPECT_THROW(StartProcess({"no-such-program-anywhere", {}}), IoError);
    EXPECT_THROW(StartProcess({"", {}}), IoError);
    EXPECT_THROW(StartProcess({"/bin/sh", {}}, dir / "missing-folder"), IoError);
    // ExecuteFile reports the same failure as false instead of throwing.
    EXPECT_FALSE(ExecuteFile(dir.Write("tool", "#!/bin/sh\n"), "", dir / "missing-folder"));
}

TEST(Process, OpeningAFileStartsAProgramOrTheDesktopOpener) {
    test::ScratchFolder dir;
    const std::string tool = dir.Write("jobfeed", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    const std::string pdf = dir.Write("Faktura 1.pdf", "%PDF");

    // Quoted text stays one argument, and the double space before HP yields no empty argument.
    TProcessCommand c = OpenFileCommand(tool, "\"/tisk/a b.txt\" 852  HP");
    EXPECT_EQ(c.Program, tool);
    EXPECT_EQ(c.Arguments, (std::vector<std::string>{"/tisk/a b.txt", "852", "HP"}));

    // The PDF was never made executable, so it goes to xdg-open alone and the parameter text is
    // dropped.
    c = OpenFileCommand(pdf, "ignored");
    EXPECT_EQ(c.Program, "xdg-open");
    EXPECT_EQ(c.Arguments, (std::vector<std::string>{pdf}));
    // By its absolute name: the opener takes "-..." for an option and "x:..." for a link.
    for (const char* relative : {"-h.pdf", "a:b.pdf"}) {
        c = OpenFileCommand(relative, "");
        EXPECT_EQ(c.Arguments, (std::vector<std::string>{(std::filesystem::current_path() / relative).string()}));
    }
}

}  // namespace
}  // namespace sg
