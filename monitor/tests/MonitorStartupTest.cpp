/*
 * Checks ClearTemporaryPdfs and DuplicateInstanceAllowed against real files in a scratch folder.
 * ClearTemporaryPdfs is expected to delete the folder's PDF files and hidden half-written PDFs,
 * spare any that a descriptor still holds open, and return how many it removed.
 * DuplicateInstanceAllowed reads DuplicateStart from the SPOOLGATE.INI in the given folder.
 */
#include "monitor/MonitorStartup.h"

#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sg {
namespace {

using test::Exists;

TEST(MonitorStartup, TemporaryPdfsGoUnlessSomebodyStillUsesThem) {
    test::ScratchFolder dir;
    const std::string done = dir.Write("A1.PDF", "%PDF"), lower = dir.Write("b.pdf", "%PDF");
    const std::string used = dir.Write("C.PDF", "%PDF"), other = dir.Write("d.txt", "x");
    dir.MakeDir("E.PDF");
    const int reader = ::open(used.c_str(), O_RDONLY);  // a Jobfeed still mailing its PDF
    ASSERT_GE(reader, 0);

    // Two files go: A1.PDF and b.pdf. C.PDF is still open, d.txt is not a PDF and E.PDF is a
    // folder.
    EXPECT_EQ(ClearTemporaryPdfs(dir.Path()), 2);
    EXPECT_FALSE(Exists(done) || Exists(lower));
    EXPECT_TRUE(Exists(used) && Exists(other) && Exists(dir / "E.PDF"));
    ::close(reader);
}

TEST(MonitorStartup, HalfWrittenFilesOfAKilledJobGoToo) {
    test::ScratchFolder dir;
    const std::string writer = dir.Write(".PDF1.PDF.0badcafe.tmp", "%PDF-1.4 half");
    const std::string replacement = dir.Write(".Doc1.PDF.~4242-0", "%PDF");
    const std::string live = dir.Write(".PDF2.PDF.12345678.tmp", "%PDF-1.4 being written");
    const int writerFd = ::open(live.c_str(), O_WRONLY);  // a job of a running Jobfeed
    ASSERT_GE(writerFd, 0);
    EXPECT_EQ(ClearTemporaryPdfs(dir.Path()), 2);
    EXPECT_FALSE(Exists(writer) || Exists(replacement));
    EXPECT_TRUE(Exists(live));
    ::close(writerFd);
}

TEST(MonitorStartup, DuplicateStartIsReadFromTheDefaultFile) {
    test::ScratchFolder dir;
    EXPECT_FALSE(DuplicateInstanceAllowed(dir.Path()));
    dir.Write("SPOOLGATE.INI", "[System]\r\nDuplicateStart=\r\n");
    EXPECT_FALSE(DuplicateInstanceAllowed(dir.Path()));
    // Section and key match whatever their case, and the value ano allows a second instance; a
    // missing file or an empty value does not.
    const std::string file = dir.Write("SPOOLGATE.INI", "[system]\r\nduplicatestart=ano\r\n");
    EXPECT_TRUE(DuplicateInstanceAllowed(dir.Path()));
    // A file that others may change allows nothing.
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    EXPECT_FALSE(DuplicateInstanceAllowed(dir.Path()));
}

}  // namespace
}  // namespace sg
