/*
 * Turns Jobfeed's command line into Options, and into Messages for Run to show. Decode takes the
 * first argument as the file. If the second argument does not start with "-", DecodePositional
 * reads the older fixed order: code page, control-code set, port, copies. Otherwise each later
 * argument goes to DecodeParams, after a bracketed printer name split by a shell is joined again.
 * Every problem goes through Fail, which records the message and returns false only when it stops
 * the tool, so that non-stopping problems (-V, -A, -I) let decoding go on.
 */
#include "printfile/TJobfeedArguments.h"

#include "base/Format.h"
#include "base/ini/NumberText.h"
#include "base/process/CommandLine.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/text/ShownText.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace sg {

namespace {

// Switches that stop the tool when nothing follows their two characters. "-U" alone is a switch
// of its own; "-H" alone is most often "-h" typed after the file by someone asking for help.
const char* const kNeedsValue[] = {"-K", "-C", "-S", "-P", "-R", "-T", "-F", "-B",
                                   "-I", "-O", "-V", "-A", "-N", "-Z", "-H"};

// Message literals here are UTF-8, but shown texts are Windows-1250 (see TShow), so each one goes
// through Utf8ToAnsi.
std::string Ansi(const char* utf8) { return Utf8ToAnsi(utf8); }

bool ToInt(std::string_view text, int& value) { return TextToInt(text, value); }

// An empty value gives '\0', which no -R case matches and -A refuses.
char FirstUpper(const std::string& value) { return value.empty() ? '\0' : SUpperCase(value.substr(0, 1))[0]; }

// Drops every double quote in the text, not only those at its ends.
std::string WithoutQuotes(const std::string& text) { return SStrTran(text, "\"", ""); }

// stat follows links, so a link to a regular file passes.
bool IsRegularFile(const std::string& name) {
    struct stat st {};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Maps characters per inch onto pitch indexes 1 to 5, for example 12 to 2. Anything outside 9..22,
// such as 8 or 23, gives 0, which -V reports.
int PitchIndexOf(int charsPerInch) {
    if (charsPerInch >= 9 && charsPerInch <= 10) return 1;
    if (charsPerInch >= 11 && charsPerInch <= 13) return 2;
    if (charsPerInch >= 14 && charsPerInch <= 15) return 3;
    if (charsPerInch >= 16 && charsPerInch <= 18) return 4;
    if (charsPerInch >= 19 && charsPerInch <= 22) return 5;
    return 0;
}

const char* const kCodePageMessage =
    "Nesprávná hodnota parametru -K pro zadání kódové stránky souboru.\r\nPovolená hodnota je \"895\" pro "
    "Kamenický, \"852\" pro LatinII, 850 a 1250.";
const char* const kCopiesRangeMessage = "Počet kopií je omezen na 1 až 99.";

}  // namespace

// The code pages accepted both by -K and by the positional code page.
bool IsJobfeedCodePage(int codePage) {
    constexpr std::array<int, 9> pages{852, 895, 850, 1250, 437, 991, 865, 866, 737};
    return std::find(pages.begin(), pages.end(), codePage) != pages.end();
}

// stops decides what callers pass up: false ends Decode at once, true lets it go on. withUsage
// makes Run add the usage line after the message.
bool TJobfeedArguments::Fail(std::string text, bool stops, bool withUsage) {
    Messages.push_back({std::move(text), stops, withUsage});
    return !stops;
}

// Stops the tool and shows usage. Control characters are escaped so that the argument cannot
// garble the message.
bool TJobfeedArguments::FailUnknown(const std::string& argument) {
    return Fail(Ansi("Neznámý parametr") + " " + EscapeControls(argument) + ".", true, true);
}

const char* const TJobfeedArguments::kUsage =
    "Použití: jobfeed <soubor> [-K=852] [-S=HP|EP] [-T=<tiskárna>] [-C=<kopie>] ... | --help | --version";

const char* const TJobfeedArguments::kHelp =
    "Použití: jobfeed <soubor> [-K=852] [-S=HP|EP] [-T=<tiskárna>] [-C=<kopie>] ...\n"
    "       jobfeed <soubor> [<kódová stránka> [HP|EP [<port> [<kopie>]]]]\n"
    "       jobfeed <soubor>.PDF -N=<nastavení podpisu> [-Z=1]\n"
    "Jobfeed vytiskne jeden soubor s nastavením Spoolgateu a po vytištění jej smaže; PDF soubor\n"
    "s přepínačem -N jen elektronicky podepíše.\n"
    "\n"
    "  -K=<stránka>    kódová stránka souboru a parametrů: 852 (výchozí), 895, 850, 1250, 437,\n"
    "                  991, 865, 866, 737\n"
    "  -S=HP|EP        sada řídicích kódů tiskárny: HP PCL nebo Epson\n"
    "  -T=<tiskárna>   tiskárna (DEFAULT nebo VYCHOZI je výchozí tiskárna; název s mezerami\n"
    "                  v hranatých závorkách: -T=[Laser v kanceláři])\n"
    "  -P=<port>       port (COM…, LPT…, FIL…) nebo název tiskárny\n"
    "  -C=<kopie>      počet kopií, 1 až 99\n"
    "  -F=<číslo>      formát papíru (číslo formátu Windows, A4 je 9)\n"
    "  -B=<číslo>      zásobník papíru\n"
    "  -O=<číslo>      orientace stránky (1 na výšku, 2 na šířku)\n"
    "  -A=P|L          orientace stránky: P na výšku, L na šířku\n"
    "  -V=<znaků>      písmo podle počtu znaků na palec, 9 až 22\n"
    "  -R=0|1|2        priorita programu: 0 nebo N normální, 1 nebo H vysoká, 2 nebo R nejvyšší\n"
    "  -U[=ON|OFF]     převod PC FAND: bez hodnoty, ON, YES nebo + zapnut, jinak vypnut\n"
    "  -H=<heslo>      PDF soubor chráněný heslem; příkazový řádek vidí každý uživatel počítače,\n"
    "                  heslo proto raději v proměnné prostředí SPOOLGATE_PDF_PASSWORD\n"
    "  -N=<nastavení>  podepíše PDF soubor tímto nastavením podpisu (# místo mezery), nic netiskne\n"
    "  -Z=1            podpis s dialogem (-Z=A totéž)\n"
    "  -I=<soubor>     soubor nastavení místo SPOOLGATE.INI vedle programu\n"
    "  -h, --help      vypíše tuto nápovědu (-h jen jako první argument; za souborem je to -H)\n"
    "  --version       vypíše verzi programu\n"
    "\n"
    "Návratový kód: 0 vytištěno a smazáno (nebo PDF podepsáno), 1 tisk se nepodařil nebo byl soubor\n"
    "odmítnut, 2 chybný příkazový řádek, 3 soubor neexistuje, 4 soubor má otevřený k zápisu jiný program.\n";

// An empty list succeeds with no file, and Run then reports that no file was named.
// FileNameAsGiven keeps the raw bytes; ResolveFileArgument tries them before the SafeParamToStr
// form.
bool TJobfeedArguments::Decode(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return true;
    // A first argument starting with "--" is refused as an unknown switch rather than taken as a
    // file name.
    if (SPartComp("--", arguments[0])) return FailUnknown(arguments[0]);
    Options.FileNameAsGiven = arguments[0];
    Options.FileName = SafeParamToStr(arguments[0]);
    // In the positional form, none of the later arguments is read as a switch.
    if (arguments.size() > 1 && !SPartComp("-", arguments[1])) return DecodePositional(arguments);

    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // "-T=[HP" "LaserJet]": a printer name split by the caller's shell, joined again with the
        // blank it was split at, up to the closing bracket or the last argument.
        if (SUpperCase(argument.substr(0, 4)) == "-T=[") {
            // "-T=[HP" "LaserJet" "4]" becomes "-T=[HP LaserJet 4]". Without a closing bracket,
            // every later argument is swallowed into the name, switches included.
            while (argument.find(']') == std::string::npos && i + 1 < arguments.size()) {
                argument += ' ' + arguments[++i];
            }
        }
        if (!DecodeParams(argument)) return false;
    }
    return true;
}

bool TJobfeedArguments::DecodePositional(const std::vector<std::string>& arguments) {
    int number = 0;
    // A second argument that is not a number leaves the code page as it was; an unlisted number
    // stops the tool.
    if (ToInt(arguments[1], number)) {
        if (!IsJobfeedCodePage(number)) return Fail(Ansi(kCodePageMessage), true);
        Options.CodePage = number;
    }
    if (arguments.size() > 2) {
        const std::string set = SUpperCase(arguments[2]);
        if (set == "HP")
            Options.ControlCodeSet = 1;
        else if (set == "EP")
            Options.ControlCodeSet = 2;
        else
            Options.ControlCodeSet = ToInt(set, number) ? number : 0;
    }
    if (arguments.size() > 3) {
        const std::string prefix = SUpperCase(arguments[3].substr(0, 3));
        // A fourth argument not starting with COM, LPT or FIL (in any case) is dropped without a
        // message.
        if (prefix == "COM" || prefix == "LPT" || prefix == "FIL") Options.Port = arguments[3];
    }
    if (arguments.size() > 4) {
        // A copies argument that is not a number counts as 1. Only a number outside 1..99 stops
        // the tool.
        if (!ToInt(arguments[4], number)) number = 1;
        if (number < 1 || number > 99) return Fail(Ansi(kCopiesRangeMessage), true);
        Options.Copies = number;
    }
    return true;
}

bool TJobfeedArguments::DecodeParams(std::string_view argumentText) {
    const std::string argument(argumentText);
    // The switch is its first two characters in upper case, and the value is what follows an
    // optional '=' or ':'. For example, "-c:3" gives "-C" and "3".
    const std::string sw = SUpperCase(argument.substr(0, 2));
    std::string value = argument.size() > 2 ? argument.substr(2) : std::string();
    if (!value.empty() && (value[0] == '=' || value[0] == ':')) value.erase(0, 1);

    const bool needsValue = std::find(std::begin(kNeedsValue), std::end(kNeedsValue), sw) != std::end(kNeedsValue);
    // "-N=" names no setting: the PDF would be printed and deleted instead of signed.
    const bool noSetting = sw == "-N" && STrim(value).empty();
    // Only a bare two-character switch is caught here. "-K=" reaches its own branch with an empty
    // value and fails ToInt there.
    if ((argument.size() == 2 && needsValue) || noSetting) {
        return Fail(Format(Ansi("Není zadaná hodnota parametru [%s]").c_str(), sw), true, true);
    }

    int number = 0;
    if (sw == "-K") {
        if (!ToInt(value, number) || !IsJobfeedCodePage(number)) return Fail(Ansi(kCodePageMessage), true);
        Options.CodePage = number;
    } else if (sw == "-C") {
        if (!ToInt(value, number)) return Fail(Ansi("Nesprávná hodnota parametru -C pro počet kopií."), true);
        if (number < 1 || number > 99) return Fail(Ansi(kCopiesRangeMessage), true);
        Options.Copies = number;
    } else if (sw == "-S") {
        const std::string set = SUpperCase(value);
        if (set == "HP")
            Options.ControlCodeSet = 1;
        else if (set == "EP")
            Options.ControlCodeSet = 2;
        else
            return Fail(Ansi("Nesprávná hodnota parametru -S pro zadání sady řídicích kódů tiskárny.\r\nPovolená "
                             "hodnota je \"HP\" nebo \"EP\"."),
                        true);
    } else if (sw == "-P") {
        Options.Port = value;
    } else if (sw == "-R") {
        // Only the first character counts, so "-R=High" gives priority 1.
        switch (FirstUpper(value)) {
        case '0':
        case 'N':
            Options.Priority = 0;
            break;
        case '1':
        case 'H':
            Options.Priority = 1;
            break;
        case '2':
        case 'R':
            Options.Priority = 2;
            break;
        default:
            return Fail(Ansi("Nesprávná hodnota parametru -R pro zadání priority aplikace.\r\nPovolená hodnota je "
                             "\"0\", \"1\", \"2\" nebo \"N\", \"H\", \"R\""),
                        true);
        }
    } else if (sw == "-T") {
        // Trimmed, stripped of its brackets, trimmed again, and stripped of quotes; "-T=[Laser v
        // kanceláři]" gives "Laser v kanceláři".
        Options.PrinterName = WithoutQuotes(STrim(SRemoveBrackets(SafeParamToStr(STrim(value)))));
    } else if (sw == "-F") {
        // A non-numeric -F, -B or -O is ignored without a message, keeping the earlier value.
        if (ToInt(value, number)) Options.PageFormat = number;
    } else if (sw == "-B") {
        if (ToInt(value, number)) Options.Bin = number;
    } else if (sw == "-O") {
        if (ToInt(value, number)) Options.Orientation = number;
    } else if (sw == "-H") {
        // Run falls back to kPasswordVariable only when this is empty, so -H wins.
        Options.Password = SafeParamToStr(STrim(value));
    } else if (sw == "-N") {
        // '#' stands for a blank, so "-N=My#Seal" gives the setting "My Seal".
        Options.SignSetting = SStrTran(SafeParamToStr(STrim(value)), "#", " ");
    } else if (sw == "-Z") {
        // Exact and case-sensitive: "a" or "2" turn the dialog off.
        Options.ShowSignDialog = value == "A" || value == "1";
    } else if (sw == "-V") {
        if (ToInt(value, number)) {
            const int index = PitchIndexOf(number);
            // Does not stop the tool: decoding goes on and PitchIndex keeps its value. A
            // non-numeric -V is ignored without a message.
            if (index == 0) {
                return Fail(Format(Ansi("Parametr [%s] může nabývat pouze hodnot v rozmezí  9 - 22.").c_str(), sw),
                            false);
            }
            Options.PitchIndex = index;
        }
    } else if (sw == "-A") {
        const char letter = FirstUpper(value);
        if (letter != 'P' && letter != 'L') {
            return Fail(
                Format(Ansi("Parametr [%s] může nabývat pouze hodnot L (landscape) a P (portrait).").c_str(), sw),
                false);
        }
        // Stored as the upper-case letter, so "-A=l" gives "L".
        Options.OrientationLetter = std::string(1, letter);
    } else if (sw == "-I") {
        const std::string file = WithoutQuotes(STrim(value));
        // A missing INI file is reported, but decoding goes on without setting IniFile.
        if (!IsRegularFile(file)) {
            return Fail(Format(Ansi("INI soubor [%s] předaný parametrem -I neexistuje.").c_str(),
                               EscapeControls(Utf8ToAnsi(value))),
                        false);
        }
        Options.IniFile = file;
    } else if (sw == "-U") {
        const std::string on = SUpperCase(STrim(value));
        // No value, ON, YES or + gives 1; any other value gives -1.
        Options.PcFand = (on.empty() || on == "ON" || on == "YES" || on == "+") ? 1 : -1;
    } else {
        return FailUnknown(argument);
    }
    return true;
}

}  // namespace sg
