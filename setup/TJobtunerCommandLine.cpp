/*
 * Turns Jobtuner's arguments into the fields of TJobtunerCommandLine. Decode first checks for the
 * elevated switch; if it is present, Decode takes only the next argument and stops. Otherwise each
 * argument goes through DecodeParams, which acts only on -I, and anything that is neither -I nor a
 * leading number is kept in Unknown. The monitor handle is read from the first argument last.
 */
#include "setup/TJobtunerCommandLine.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace sg {
namespace {

bool IsElevatedSwitch(const std::string& argument) {
    // This is a prefix test: rfind from position 0 can only match at the start, so text after the
    // token is allowed.
    return argument.rfind(std::string("/") + TJobtunerCommandLine::kElevatedToken, 0) == 0;
}

// The first argument as a window handle: a decimal number, 0 for anything else.
HWND HandleOf(const std::string& text) {
    const std::string trimmed = STrim(text);
    if (trimmed.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    // Range errors, trailing characters and values outside 1 to kMaxWindowHandle all give 0:
    // "12abc" and "-5" both do.
    if (errno != 0 || *end != '\0' || value <= 0 || value > kMaxWindowHandle) return 0;
    return static_cast<HWND>(value);
}

bool FileExists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsNumber(const std::string& text) {
    const std::string trimmed = STrim(text);
    return !trimmed.empty() && trimmed.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

const char* const TJobtunerCommandLine::kUsage =
    "Použití: jobtuner [<okno monitoru>] [-I=<soubor>] [--help] [--version]";

const char* const TJobtunerCommandLine::kHelp =
    "Použití: jobtuner [<okno monitoru>] [-I=<soubor>]\n"
    "Jobtuner, nastavení programů Spoolgate: upraví soubor nastavení SPOOLGATE.INI a po uložení\n"
    "dá vědět běžícímu monitoru.\n"
    "\n"
    "  <okno monitoru>  číslo okna běžícího monitoru, jak je předává monitor (první parametr);\n"
    "                   0 znamená žádný monitor, bez něj se monitor najde sám\n"
    "  -I=<soubor>      upraví tento soubor nastavení místo SPOOLGATE.INI vedle programu\n"
    "  -h, --help       vypíše tuto nápovědu\n"
    "  --version        vypíše verzi programu\n";

void TJobtunerCommandLine::Decode(const std::vector<std::string>& arguments) {
    if (!arguments.empty() && IsElevatedSwitch(arguments[0])) {
        Elevated = true;
        ElevatedArgument = arguments.size() > 1 ? arguments[1] : std::string();
        return;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        DecodeParams(a);
        // The -I test ignores case, so "-i=x" also counts, and a first argument "0" is a number,
        // not an unknown argument.
        if (SUpperCase(SLeft(a, 2)) != "-I" && !(i == 0 && IsNumber(a))) Unknown.push_back(a);
    }
    if (!arguments.empty()) MonitorWindow = HandleOf(arguments[0]);
}

bool TJobtunerCommandLine::DecodeParams(const std::string& parameter) {
    if (SUpperCase(SLeft(parameter, 2)) != "-I") return true;
    // The separator after -I may be "=", ":" or absent, and quotes anywhere are dropped: -I:"a
    // b.ini" looks for a b.ini.
    std::string value = parameter.size() > 2 ? parameter.substr(2) : std::string();
    if (!value.empty() && (value[0] == '=' || value[0] == ':')) value.erase(0, 1);
    const std::string file = SStrTran(STrim(value), "\"", "");
    if (!file.empty() && FileExists(file)) {
        IniFile = file;
    } else {
        // The message shows the value with its quotes kept, and a bare -I gives one with empty
        // brackets; with several -I, the last existing file wins.
        Errors.push_back(
            Format(Utf8ToAnsi("INI soubor [%s] předaný parametrem -I neexistuje.").c_str(), Utf8ToAnsi(value)));
    }
    return true;
}

std::vector<std::string> TJobtunerCommandLine::ElevatedArguments(const std::string& iniFile) {
    return {std::string("/") + kElevatedToken, iniFile};
}

}  // namespace sg
