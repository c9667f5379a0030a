#include "base/files/InputFile.h"

#include "base/SpoolgateError.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace sg {
namespace {

// A FIFO nobody writes to: a plain open for reading waits for a writer for ever. Should the code
// under test wait so, a writer comes after a long while and closes at once, so that the reader
// sees an empty file and the test fails instead of hanging.
class LonelyFifo {
public:
    explicit LonelyFifo(std::string path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        rescue_ = std::thread([this] {
            for (int i = 0; i < 600 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (done_) return;
            stuck_ = true;
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        });
    }
    ~LonelyFifo() {
        done_ = true;
        rescue_.join();
    }
    const std::string& Path() const { return path_; }
    // Whether the code under test waited on the FIFO until the rescue came.
    bool Stuck() const { return stuck_; }

private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::atomic<bool> stuck_{false};
    std::thread rescue_;
};

TEST(InputFile, OpensOnlyRegularFilesAndNeverWaits) {
    test::ScratchFolder dir("input");
    const std::string file = dir.Write("NASTAV.INI", "[System]\r\n");
    const std::string folder = dir.MakeDir("slozka");
    LonelyFifo fifo(dir / "ROURA.INI");
    struct Case {
        std::string name;
        bool opens;
        int error;
    };
    const Case cases[] = {
        {file, true, 0},         {fifo.Path(), false, EINVAL},       {"/dev/null", false, EINVAL},
        {folder, false, EISDIR}, {dir / "CHYBI.INI", false, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        const detail::UniqueFd fd = OpenInputFile(c.name);
        EXPECT_EQ(fd.Valid(), c.opens);
        if (!c.opens) { EXPECT_EQ(errno, c.error); }
        // Opened for plain, blocking reads.
        if (fd.Valid()) { EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & (O_NONBLOCK | O_ACCMODE), O_RDONLY); }
    }
    EXPECT_FALSE(fifo.Stuck());

    try {
        OpenInputFileOrFail(fifo.Path());
        ADD_FAILURE() << "a FIFO was opened";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  Utf8ToAnsi("Soubor [" + fifo.Path() + "] nelze přečíst: není to obyčejný soubor"));
        EXPECT_EQ(e.ErrorNumber(), 0);
    }
}

// The settings file is read so too: a FIFO under its name is an error, as an unreadable file is,
// and neither holds the reader up nor reads as an empty file.
TEST(InputFile, ASettingsFileThatIsAFifoIsRefused) {
    test::ScratchFolder dir("input");
    LonelyFifo fifo(dir / "SPOOLGATE.INI");
    EXPECT_THROW(TGIniFile{fifo.Path()}, IoError);
    EXPECT_FALSE(fifo.Stuck());
}

}  // namespace
}  // namespace sg
