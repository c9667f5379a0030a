// The system's font list kept between runs: the same faces as fontconfig lists, taken from the
// file while everything it was made from holds, and made anew from the system when any of it
// changed, when the file is not the user's alone, or when a face it names cannot be opened.
#include "platform/fonts/FontCatalog.h"

#include "base/files/SessionFolders.h"
#include "platform/fonts/FontError.h"
#include "platform/fonts/TSystemFontService.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::Not;

std::vector<std::string> Faces(const std::vector<TFontCatalogEntry>& entries) {
    std::vector<std::string> faces;
    for (const TFontCatalogEntry& e : entries) {
        std::string face = e.file + "#" + std::to_string(e.index) + (e.trueTypeFormat ? " TrueType" : "");
        for (const std::string& key : e.familyKeys) face += " " + key;
        faces.push_back(face);
    }
    return faces;
}

// A list kept in a file of a scratch folder, with the faces the system lists without it.
class FontCatalogCache : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.Path() + "/data");
        system = Faces(ListFonts({true, {}, ""}));
        ASSERT_FALSE(system.empty());
    }

    // A face that only the file knows tells whether the file was read.
    void Plant() const { std::ofstream(file, std::ios::app) << "face 0 1 /nikde/Podstrceny.ttf\nkey PODSTRCENY\n"; }
    static constexpr const char* kPlanted = "/nikde/Podstrceny.ttf#0 TrueType PODSTRCENY";

    test::ScratchFolder dir;
    test::ScopedEnv data{"XDG_DATA_HOME", dir.Path() + "/data"};
    const std::string file = dir.Path() + "/font-catalog";
    const TFontCatalogSources kept{true, {}, file};
    std::vector<std::string> system;
};

TEST_F(FontCatalogCache, IsUsedOnlyWhileWhatItWasMadeFromHolds) {
    EXPECT_EQ(Faces(ListFonts(kept)), system);  // made from the system
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Faces(ListFonts(kept)), system);  // read back

    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    const std::vector<Change> changes = {
        {"a font folder of the user's own comes", [&] { fs::create_directories(dir.Path() + "/data/fonts"); },
         [&] { fs::remove(dir.Path() + "/data/fonts"); }},
        {"a variable that moves fontconfig's files changes", [] { ::setenv("FONTCONFIG_SYSROOT", "/", 1); },
         [] { ::unsetenv("FONTCONFIG_SYSROOT"); }},
        {"the file may be written by its group", [&] { ::chmod(file.c_str(), 0620); }, [] {}},
        {"the file is a link",
         [&] {
             fs::rename(file, file + ".jinde");
             fs::create_symlink(file + ".jinde", file);
         },
         [] {}},
        {"the file is cut short", [&] { fs::resize_file(file, fs::file_size(file) - 3); }, [] {}},
    };
    ASSERT_EQ(std::getenv("FONTCONFIG_SYSROOT"), nullptr);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ListFonts(kept);  // a file that holds
        Plant();
        ASSERT_THAT(Faces(ListFonts(kept)), Contains(kPlanted));
        change.make();
        EXPECT_EQ(Faces(ListFonts(kept)), system);
        change.undo();
    }
}

TEST_F(FontCatalogCache, AFileOfAnotherUserIsNotUsed) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) SG_SKIP_NOT_ROOT() << why;
    ListFonts(kept);
    Plant();
    ASSERT_THAT(Faces(ListFonts(kept)), Contains(kPlanted));
    ASSERT_EQ(::chown(file.c_str(), test::kOtherUser, test::kOtherUser), 0);
    EXPECT_EQ(Faces(ListFonts(kept)), system);
}

// A kept list that names faces that cannot be opened, while everything it was made from still
// holds (a damaged file): every job would fail with "Font [Courier New] není nainstalován". The
// first face that fails drops it, and the fonts are listed again; a font that is simply not
// installed costs no new list.
TEST(FontCatalogCacheDamage, AFaceThatCannotBeOpenedDropsTheListOnce) {
    test::ScratchFolder dir;
    const std::string runtime = dir.MakeDir("run");
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    test::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime);
    const std::string file = PrivateSessionFolderName("spoolgate") + "font-catalog";
    ASSERT_EQ(file.rfind(runtime, 0), 0u) << file;
    TSystemFontService{};  // keeps the list
    std::string text = test::ReadAll(file);
    // Liberation Mono, which stands in for Courier New, now lies where nothing is.
    std::string damaged;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t face = line.find("/LiberationMono-");
        if (line.starts_with("face ") && face != std::string::npos)
            line = line.substr(0, line.find('/')) + "/nikde" + line.substr(face);
        damaged += line + "\n";
    }
    if (damaged == text) SG_SKIP_MISSING_TOOL() << "Liberation Mono is not installed";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;

    TSystemFontService service;
    const TFontFace face = service.FindFace({"Courier New"});
    EXPECT_EQ(fs::path(face.path).filename(), "LiberationMono-Regular.ttf");
    EXPECT_TRUE(fs::exists(face.path));
    EXPECT_EQ(test::ReadAll(file).find("/nikde/"), std::string::npos) << "the damaged list is kept";

    struct stat made {};
    ASSERT_EQ(::stat(file.c_str(), &made), 0);
    EXPECT_THROW(service.FindFace({"Neexistujici Pismo"}), FontError);
    EXPECT_EQ(service.FindFace({"Courier New", 700}).path,
              fs::path(face.path).replace_filename("LiberationMono-Bold.ttf").string());
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, made.st_ino) << "listed again for a font that is not installed";
}

}  // namespace
}  // namespace sg
