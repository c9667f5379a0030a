/*
 * Checks the conversion of names to eight-plus-three short forms and the case-insensitive lookup
 * of existing names. DosFileName and the LongToShort helpers work on the text alone, while the
 * other tests create files in a scratch folder and expect names back in the case the folder lists
 * them in.
 */
#include "base/files/LongShortNames.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(LongShortNames, DosNamesKeepEightAndThree) {
    struct Case {
        const char* in;
        bool wildcard;
        bool noExt;
        const char* out;
    };
    // Characters other than ASCII letters, digits and ~-_ are dropped, and '*' too unless wildcard
    // is set; the name keeps eight characters and the part after the first dot three, so "Report
    // 2009.final.text" gives "Report20.fin".
    const Case cases[] = {
        {"Report 2009.final.text", false, false, "Report20.fin"},
        {"a~b-c_d.txt", false, false, "a~b-c_d.txt"},
        {"x+y=z.t", false, false, "xyz.t"},
        {"name.ext   ", false, false, "name.ext"},  // trailing blanks end the walk
        {"*.TXT", true, false, "*.TXT"},
        {"*.TXT", false, false, ".TXT"},
        {"Long.Name.txt", false, true, "LongName"},  // no extension: dots dropped, eight kept
        {"faktura_cislo_12", false, true, "faktura_"},
        {"účet.txt", false, false, "et.txt"},  // only ASCII survives
        {"", false, false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DosFileName(c.in, c.wildcard, c.noExt), c.out) << c.in;
}

TEST(LongShortNames, ShortFormsOfPaths) {
    // Each folder name is shortened the same way and the result always ends in a slash.
    EXPECT_EQ(LongToShortPath("/opt/Program Files/App"), "/opt/ProgramF/App/");
    EXPECT_EQ(LongToShortPath("/opt/sg/"), "/opt/sg/");
    EXPECT_EQ(LongToShortPath("  "), "");
    EXPECT_EQ(LongToShortFileName("/opt/Program Files/capture file.prn"), "/opt/ProgramF/capturef.prn");
    EXPECT_EQ(LongToShortFileName("SGCAPT.COM"), "SGCAPT.COM");
    EXPECT_EQ(ShortFileName("/opt"), "");
}

TEST(LongShortNames, NamesComeBackInTheirListedCase) {
    test::ScratchFolder dir;
    dir.Write("Tisk/KTISKU/Faktura.TXT");
    EXPECT_EQ(GetExistsName(dir / "tisk"), dir / "Tisk");
    EXPECT_EQ(GetExistsName(dir / "Tisk/KTISKU/Faktura.TXT"), dir / "Tisk/KTISKU/Faktura.TXT");
    EXPECT_EQ(GetExistsName(dir / "none.txt"), dir / "none.txt");

    // GetLongName sets notFound on each call, false once the name is found.
    bool notFound = true;
    EXPECT_EQ(GetLongName(dir / "TISK/", notFound), dir / "Tisk/");
    EXPECT_FALSE(notFound);
    EXPECT_EQ(GetLongName(dir / "nope", notFound), dir / "nope");
    EXPECT_TRUE(notFound);

    EXPECT_EQ(ShortToLongFileName(dir / "tisk/ktisku/faktura.txt"), dir / "Tisk/KTISKU/Faktura.TXT");
    EXPECT_EQ(ShortToLongFileName(dir / "tisk/nope/faktura.txt"), dir / "tisk/nope/faktura.txt");
    EXPECT_EQ(ShortToLongPath(dir / "tisk/ktisku/faktura.txt"), dir / "Tisk/KTISKU/Faktura.TXT");
    // Folders are resolved, and a file name that does not exist is dropped, leaving the trailing
    // slash.
    EXPECT_EQ(ShortToLongPath(dir / "tisk/ktisku/none.txt"), dir / "Tisk/KTISKU/");
    for (const char* unchanged : {"", "/", "//server/share"}) EXPECT_EQ(ShortToLongPath(unchanged), unchanged);
}

TEST(LongShortNames, AmongSeveralCaseVariantsTheFirstListedWins) {
    test::ScratchFolder dir;
    dir.Write("readme.TXT");
    dir.Write("README.txt");
    // Neither file matches the case exactly, so the one the folder lists first is returned.
    EXPECT_EQ(GetExistsName(dir / "Readme.txt"), dir / "README.txt");
    EXPECT_EQ(GetExistsName(dir / "readme.TXT"), dir / "readme.TXT");  // an exact name is itself
}

}  // namespace
}  // namespace sg
