/*
 * Tests TJobfeedArguments::Decode, which reads a Jobfeed command line in either the positional
 * form (file, code page, control code set, port, copies) or as switches after the file. It fills
 * Options and collects Messages, each marked as stopping the tool or not and as shown with the
 * usage line or not. The Decode helper below uses a fresh decoder on each call, so no case sees
 * another's state. The tests cover how values are mapped, which defaults stand in for unreadable
 * values, the limits, the exact message texts, and that a stopping message ends the reading.
 */
#include "printfile/TJobfeedArguments.h"

#include "base/text/Ansi.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace sg {
namespace {

using Args = std::vector<std::string>;

// Decodes the arguments; the options, or the messages with whether they stopped the tool.
struct Decoded {
    // Decode's return value; it is false in every case here whose message stops the tool.
    bool go;
    TJobfeedOptions options;
    std::vector<TJobfeedArguments::TMessage> messages;
};
Decoded Decode(const Args& args) {
    TJobfeedArguments d;
    const bool go = d.Decode(args);
    return {go, d.Options, d.Messages};
}

TEST(JobfeedArguments, PositionalForm) {
    // "EP" gives control code set 2, the same value -S=ep gives.
    Decoded d = Decode({"C:\\Spool\\a.txt", "895", "EP", "LPT1", "3"});
    ASSERT_TRUE(d.go);
    EXPECT_EQ(d.options.FileName, "C:\\Spool\\a.txt");
    EXPECT_EQ(d.options.CodePage, 895);
    EXPECT_EQ(d.options.ControlCodeSet, 2);
    EXPECT_EQ(d.options.Port, "LPT1");
    EXPECT_EQ(d.options.Copies, 3);

    // The \xFF byte in the name comes back as a space, as it does in -T and -H; the unreadable
    // code page, control code set, port and copies fall back to 852, 1, an empty port and 1.
    d =
        Decode({"a\xFF"
                "b.txt",
                "x", "hp", "PRN", "many"});  // a port must be COM, LPT or FIL...
    ASSERT_TRUE(d.go);
    EXPECT_EQ(d.options.FileName, "a b.txt");
    EXPECT_EQ(d.options.CodePage, 852);
    EXPECT_EQ(d.options.ControlCodeSet, 1);
    EXPECT_EQ(d.options.Port, "");
    EXPECT_EQ(d.options.Copies, 1);

    // A numeric control code set is taken as it stands, "file:" is kept as a port, and leaving out
    // the copies raises no message.
    d = Decode({"a", "850", "4", "file:"});
    EXPECT_EQ(d.options.ControlCodeSet, 4);
    EXPECT_EQ(d.options.Port, "file:");
    EXPECT_TRUE(d.messages.empty());

    // The positional numbers are held to the same limits as the switches.
    for (const Args& bad :
         {Args{"a", "1251"}, Args{"a", "852", "HP", "LPT1", "100000"}, Args{"a", "852", "", "", "0"}}) {
        // Code page 1251, 100000 copies and 0 copies each stop the tool with exactly one message;
        // the empty set and port in the last case raise none.
        d = Decode(bad);
        EXPECT_FALSE(d.go) << ::testing::PrintToString(bad);
        ASSERT_EQ(d.messages.size(), 1u);
        EXPECT_TRUE(d.messages[0].Stops);
    }
}

TEST(JobfeedArguments, SwitchValues) {
    struct Case {
        Args args;
        std::function<bool(const TJobfeedOptions&)> holds;
        const char* what;
    };
    // Among these: "-k:" shows that a colon and a lower-case letter work too; brackets and quotes
    // around -T are stripped and a name split over several arguments is joined with a space; '#'
    // in -N becomes a space; -Z=A is on but -Z=a is off; the pitches 10, 13, 14, 18 and 22 give
    // indexes 1 to 5, and anything unreadable gives 0; a bare -U, "yes" or "+" gives 1 and "off"
    // gives -1.
    const std::vector<Case> cases{
        {{"f", "-K=852"}, [](auto& o) { return o.CodePage == 852; }, "-K="},
        {{"f", "-k:1250"}, [](auto& o) { return o.CodePage == 1250; }, "-k:"},
        {{"f", "-C=99"}, [](auto& o) { return o.Copies == 99; }, "-C"},
        {{"f", "-S=ep"}, [](auto& o) { return o.ControlCodeSet == 2; }, "-S"},
        {{"f", "-P=LPT2"}, [](auto& o) { return o.Port == "LPT2"; }, "-P"},
        {{"f", "-R=h"}, [](auto& o) { return o.Priority == 1; }, "-R h"},
        {{"f", "-R=2"}, [](auto& o) { return o.Priority == 2; }, "-R 2"},
        {{"f", "-R=N"}, [](auto& o) { return o.Priority == 0; }, "-R N"},
        {{"f", "-T= [\"Tisk\xFFHP\"] "}, [](auto& o) { return o.PrinterName == "Tisk HP"; }, "-T brackets"},
        {{"f", "-T=[HP", "LaserJet]", "-C=2"},
         [](auto& o) { return o.PrinterName == "HP LaserJet" && o.Copies == 2; },
         "-T joined"},
        {{"f", "-F=9", "-B=x", "-O=2"},
         [](auto& o) { return o.PageFormat == 9 && o.Bin == 0 && o.Orientation == 2; },
         "-F -B -O"},
        {{"f", "-H= tajne\xFFheslo "}, [](auto& o) { return o.Password == "tajne heslo"; }, "-H"},
        {{"f", "-H="}, [](auto& o) { return o.Password.empty(); }, "-H empty"},
        {{"f", "-N=Sign#A"}, [](auto& o) { return o.SignSetting == "Sign A"; }, "-N"},
        {{"f", "-Z=A"}, [](auto& o) { return o.ShowSignDialog; }, "-Z A"},
        {{"f", "-Z=a"}, [](auto& o) { return !o.ShowSignDialog; }, "-Z a"},
        {{"f", "-Z=1"}, [](auto& o) { return o.ShowSignDialog; }, "-Z 1"},
        {{"f", "-V=10"}, [](auto& o) { return o.PitchIndex == 1; }, "-V 10"},
        {{"f", "-V=13"}, [](auto& o) { return o.PitchIndex == 2; }, "-V 13"},
        {{"f", "-V=14"}, [](auto& o) { return o.PitchIndex == 3; }, "-V 14"},
        {{"f", "-V=18"}, [](auto& o) { return o.PitchIndex == 4; }, "-V 18"},
        {{"f", "-V=22"}, [](auto& o) { return o.PitchIndex == 5; }, "-V 22"},
        {{"f", "-V=x"}, [](auto& o) { return o.PitchIndex == 0; }, "-V x"},
        {{"f", "-A=land"}, [](auto& o) { return o.OrientationLetter == "L"; }, "-A"},
        {{"f", "-U"}, [](auto& o) { return o.PcFand == 1; }, "-U bare"},
        {{"f", "-U= yes "}, [](auto& o) { return o.PcFand == 1; }, "-U yes"},
        {{"f", "-U=+"}, [](auto& o) { return o.PcFand == 1; }, "-U +"},
        {{"f", "-U=off"}, [](auto& o) { return o.PcFand == -1; }, "-U off"},
    };
    // The predicate is checked only alongside go being true and there being no messages, so a case
    // that passed with a warning would still fail.
    for (const Case& c : cases) {
        const Decoded d = Decode(c.args);
        EXPECT_TRUE(d.go) << c.what;
        EXPECT_TRUE(d.messages.empty()) << c.what;
        EXPECT_TRUE(c.holds(d.options)) << c.what;
    }
}

TEST(JobfeedArguments, BadValuesAreReported) {
    struct Case {
        Args args;
        const char* message;  // UTF-8
        bool stops;
    };
    // Cases with a null message check only whether the tool stops and whether the usage line is
    // shown, not the text.
    const std::vector<Case> cases{
        {{"f", "-K"}, "Není zadaná hodnota parametru [-K]", true},
        {{"f", "-K="},
         "Nesprávná hodnota parametru -K pro zadání kódové stránky souboru.\r\nPovolená hodnota je "
         "\"895\" pro Kamenický, \"852\" pro LatinII, 850 a 1250.",
         true},
        {{"f", "-K=1251"}, nullptr, true},
        {{"f", "-C=100"}, "Počet kopií je omezen na 1 až 99.", true},
        {{"f", "-C=0"}, "Počet kopií je omezen na 1 až 99.", true},
        {{"f", "-C=x"}, "Nesprávná hodnota parametru -C pro počet kopií.", true},
        {{"f", "-S=XX"}, nullptr, true},
        {{"f", "-R=9"}, nullptr, true},
        {{"f", "-t"}, "Není zadaná hodnota parametru [-T]", true},
        // After the file, "-h" is the password switch without a password, not a request for help.
        {{"f", "-h"}, "Není zadaná hodnota parametru [-H]", true},
        // A signing setting without a name would print the PDF instead of signing it.
        {{"f", "-N= "}, "Není zadaná hodnota parametru [-N]", true},
        {{"f", "-Q=1"}, "Neznámý parametr -Q=1.", true},
        {{"f", "-Q=\x1b[2J\n"}, "Neznámý parametr -Q=\\x1b[2J\\n.", true},
        {{"f", "-V=25"}, "Parametr [-V] může nabývat pouze hodnot v rozmezí  9 - 22.", false},
        {{"f", "-A=x"}, "Parametr [-A] může nabývat pouze hodnot L (landscape) a P (portrait).", false},
        {{"f", "-I=\"nikde.ini\""}, "INI soubor [\"nikde.ini\"] předaný parametrem -I neexistuje.", false},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.args);
        EXPECT_EQ(d.go, !c.stops) << c.args[1];
        ASSERT_EQ(d.messages.size(), 1u) << c.args[1];
        EXPECT_EQ(d.messages[0].Stops, c.stops) << c.args[1];
        // Text is held in the ANSI code page, so the expected UTF-8 text is converted before
        // comparing.
        if (c.message) { EXPECT_EQ(d.messages[0].Text, Utf8ToAnsi(c.message)) << c.args[1]; }
        // Whoever left out a value, or gave an argument no switch knows, is shown the usage line.
        const bool withUsage = c.args[1].size() == 2 || c.args[1].starts_with("-N") || c.args[1].starts_with("-Q");
        // A two-character argument is a switch with no value, such as "-K" or "-h", so "-K="
        // (three characters) stops the tool without the usage line; -N and -Q show it whatever
        // their length.
        EXPECT_EQ(d.messages[0].WithUsage, withUsage) << c.args[1];
    }

    // A stop ends the reading: nothing after it counts.
    const Decoded d = Decode({"f", "-C=100", "-K=895"});
    // -C=100 stops the reading, so -K=895 is never read and the code page stays at its default of
    // 852.
    EXPECT_EQ(d.options.CodePage, 852);
    // A message that does not stop lets the rest be read.
    EXPECT_EQ(Decode({"f", "-V=25", "-C=2"}).options.Copies, 2);
}

TEST(JobfeedArguments, SettingsFileMustExist) {
    test::ScratchFolder dir;
    const std::string ini = dir.Write("a b.ini", "");
    // The quotes around the path are stripped, even though the name has a space in it: IniFile
    // holds the bare path and, because the file exists, no message is raised.
    const Decoded d = Decode({"f", "-I=\"" + ini + "\""});
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(d.options.IniFile, ini);
}

}  // namespace
}  // namespace sg
