#include "base/files/FreeNames.h"

#include "base/SpoolgateError.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace sg {
namespace {

namespace fs = std::filesystem;

class FreeNamesTest : public ::testing::Test {
protected:
    FreeNamesTest() : fd(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FreeNamesTest() override { ::close(fd); }

    // Names Doc<from> ... Doc<to - 1>.PDF made empty, as another user of a shared folder plants them.
    void Plant(int from, int to) const {
        for (int n = from; n < to; ++n) std::ofstream(dir / ("Doc" + std::to_string(n) + ".PDF"));
    }
    std::optional<TClaimedName> Claim(const std::function<std::string(std::uint64_t)>& nameOf) const {
        return ClaimFirstFreeName(fd, dir.Path(), nameOf, 0666);
    }
    static std::string Doc(std::uint64_t n) { return "Doc" + std::to_string(n) + ".PDF"; }

    test::ScratchFolder dir{"free-names"};
    int fd;
};

// However many names of the series stand in the folder, the first free one is claimed after one
// look at the folder: two tries, the name taken and the one made, never a try per name planted.
TEST_F(FreeNamesTest, ManyPlantedNamesCostOneLookAtTheFolder) {
    Plant(0, 10000);
    Plant(10001, 10005);
    const std::optional<TClaimedName> claim = Claim(Doc);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->Index, 10000u);
    EXPECT_EQ(claim->Name, "Doc10000.PDF");
    EXPECT_EQ(claim->Tries, 2);
    EXPECT_EQ(claim->Made, TFileIdentity::Of(dir / "Doc10000.PDF"));
    EXPECT_EQ(fs::file_size(dir / "Doc10000.PDF"), 0u);
}

// A series with no free name ends at once: one that repeats its name (a number at its top, or a
// name whose extension swallowed the number), and one whose every name the folder holds.
TEST_F(FreeNamesTest, ASeriesWithoutAFreeNameEndsWithoutOne) {
    Plant(0, 50);
    EXPECT_FALSE(Claim([](std::uint64_t) { return Doc(7); }));
    int asked = 0;
    EXPECT_FALSE(Claim([&](std::uint64_t n) {
        ++asked;
        return Doc(n % 50);  // every name taken, over and over
    }));
    EXPECT_LT(asked, 100);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Root()), fs::directory_iterator()), 50);
}

// A name made by someone else between the look at the folder and the claim is passed over; names
// taken as fast as they come end the claim after a few tries.
TEST_F(FreeNamesTest, NamesTakenMeanwhileArePassedOver) {
    Plant(0, 3);
    std::optional<TClaimedName> claim = Claim([&](std::uint64_t n) {
        if (n == 3 || n == 4) std::ofstream(dir / Doc(n));  // made just before our try
        return Doc(n);
    });
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->Name, "Doc5.PDF");
    claim = Claim([&](std::uint64_t n) {
        std::ofstream(dir / ("Race" + std::to_string(n)));
        return "Race" + std::to_string(n);
    });
    EXPECT_FALSE(claim);
}

// Only names of the folder itself are made: a name with "/" would lead through whatever stands
// under its first part (a link another user planted), and is passed over like "." and "..".
TEST_F(FreeNamesTest, NamesOutsideTheFolderArePassedOver) {
    test::ScratchFolder elsewhere{"free-names-elsewhere"};
    fs::create_directory_symlink(elsewhere.Root(), dir / "link");
    const std::optional<TClaimedName> claim = Claim([](std::uint64_t n) {
        const char* names[] = {"link/Doc.PDF", "", ".", "..", "Doc.PDF"};
        return std::string(names[n]);
    });
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->Index, 4u);
    EXPECT_TRUE(fs::is_empty(elsewhere.Root()));
}

// What keeps a name from being made, other than its being taken, is an error naming the folder,
// not the name: each try of a series would name another number.
TEST_F(FreeNamesTest, AFailureOtherThanATakenNameNamesTheFolder) {
    const std::string tooLong(300, 'x');
    try {
        Claim([&](std::uint64_t) { return tooLong; });
        ADD_FAILURE() << "a name too long was made";
    } catch (const IoError& error) {
        const std::string message = error.Message();
        EXPECT_NE(message.find(dir.Path()), std::string::npos) << message;
        EXPECT_EQ(message.find(tooLong), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace sg
