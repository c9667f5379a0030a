#include "base/ErrnoText.h"

#include "base/text/Ansi.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>

namespace sg {
namespace {

// The causes of a failed file operation that a user can act on are said in Czech: here made to
// happen by real calls where a test can make them, the others by their numbers.
TEST(ErrnoText, CommonCausesAreCzech) {
    test::ScratchFolder dir;
    const std::string file = (dir.Root() / "soubor").string();
    std::ofstream(file) << "x";
    ASSERT_EQ(::symlink(file.c_str(), (dir.Root() / "odkaz").c_str()), 0);
    const auto failing = [](const std::function<int()>& call) {
        errno = 0;
        const int fd = call();
        if (fd >= 0) ::close(fd);
        return fd < 0 ? errno : 0;
    };
    struct Case {
        int error;
        const char* czech;
    };
    const Case cases[] = {
        {failing([&] { return ::open((dir.Root() / "chybi").c_str(), O_RDONLY); }), "soubor nebo adresář neexistuje"},
        {failing([&] { return ::open((file + "/x").c_str(), O_RDONLY); }), "část cesty není adresář"},
        {failing([&] { return ::open(dir.Root().c_str(), O_WRONLY); }), "je to adresář"},
        {failing([&] { return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600); }), "soubor již existuje"},
        {failing([&] { return ::open((dir.Root() / "odkaz").c_str(), O_RDONLY | O_NOFOLLOW); }),
         "příliš mnoho symbolických odkazů"},
        {EACCES, "přístup odepřen"},
        {ENOSPC, "na disku není volné místo"},
        {EROFS, "disk je jen pro čtení"},
        {EDQUOT, "překročena disková kvóta"},
        {EMLINK, "příliš mnoho odkazů"},
        {EFBIG, "soubor je příliš velký"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnsiToUtf8(ErrnoText(c.error)), c.czech) << c.error;
    // Any other cause keeps the library's words.
    EXPECT_STREQ(ErrnoText(EIO), "Input/output error");
}

}  // namespace
}  // namespace sg
