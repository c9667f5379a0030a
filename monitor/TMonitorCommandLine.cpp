/*
 * Splits switch arguments and decodes the monitor's command line in two sweeps. The first sweep
 * finds /D anywhere. The second reads the arguments in order and stops at -U, /U or /Q, setting
 * the action. An existing -I file sets IniFile, and a later one overrides an earlier one; a
 * missing file adds a message to Errors. Any other argument goes to Unknown.
 */
#include "monitor/TMonitorCommandLine.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

#include <sys/stat.h>

namespace sg {

TSwitchArgument SplitSwitchArgument(std::string_view argument) {
    TSwitchArgument result;
    // For example, "-i=a.ini" gives the switch "-I" and the value "a.ini". The value is trimmed
    // before one "=" or ":" is dropped.
    result.Switch = SUpperCase(argument.substr(0, std::min<std::size_t>(2, argument.size())));
    std::string value = STrim(argument.size() > 2 ? argument.substr(2) : std::string_view{});
    if (!value.empty() && (value.front() == '=' || value.front() == ':')) value.erase(0, 1);
    result.Value = std::move(value);
    return result;
}

namespace {

bool IsExistingFile(const std::string& name) {
    struct stat st {};
    // stat() follows links, so a link to a regular file passes; a folder or a missing file does
    // not.
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

const char* const TMonitorCommandLine::kUsage = "Použití: spoolgate [-I=<soubor>] [-U] [/D] [/Q] [--help] [--version]";

const char* const TMonitorCommandLine::kHelp =
    "Použití: spoolgate [-I=<soubor>] [-U] [/D] [/Q]\n"
    "Spoolgate, monitor tisku: sleduje tiskové adresáře nastavení a tiskne soubory, které do jejich\n"
    "podadresářů KTISKU/ uloží programy DOSu. Běží na pozadí, jednou pro každého uživatele.\n"
    "\n"
    "  -I=<soubor>  použije tento soubor nastavení místo SPOOLGATE.INI vedle programu\n"
    "  -U           ukončí běžící monitor\n"
    "  /D           druhá spuštěná instance zůstane nečinná, místo aby skončila\n"
    "  /Q           ukončí běžící monitor a odstraní řádky programu pro zachytávání tisku ze\n"
    "               spouštěcího souboru DOSu, který určuje proměnná SPOOLGATE_AUTOEXEC\n"
    "  -h, --help   vypíše tuto nápovědu\n"
    "  --version    vypíše verzi programu\n";

void TMonitorCommandLine::Decode(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // /D counts only as a whole argument, in any case. Because it is found before the second
        // sweep, it counts even after a -U that stops that sweep.
        if (SUpperCase(argument) == "/D") StayIdle = true;
    }
    for (const std::string& argument : arguments) {
        // Arguments after a closing switch are neither checked nor listed as unknown.
        if (!DecodeParams(argument)) break;
    }
}

bool TMonitorCommandLine::DecodeParams(std::string_view argument) {
    const TSwitchArgument arg = SplitSwitchArgument(argument);
    if (arg.Switch == "-U" || arg.Switch == "/U") {
        Action = TAction::CloseRunning;
        return false;
    }
    if (arg.Switch == "/Q") {
        // The value is meant to be "UNINSTALL"; the switch acts whatever it is.
        Action = TAction::CloseAndUninstall;
        return false;
    }
    if (arg.Switch == "-I") {
        // Quotes are removed wherever they stand in the value, not only at its ends.
        const std::string file = SStrTran(arg.Value, "\"", "");
        if (IsExistingFile(file)) {
            IniFile = file;
        } else {
            // The value as it was passed, shown as text: file names on the command line are UTF-8.
            Errors.push_back(
                Format(Utf8ToAnsi("INI soubor [%s] předaný parametrem -I neexistuje.").c_str(), Utf8ToAnsi(arg.Value)));
        }
    } else if (SUpperCase(argument) != "/D") {
        // "/D" is skipped here because the first sweep already took it, but "/DX" is still
        // unknown.
        Unknown.emplace_back(argument);
    }
    return true;
}

}  // namespace sg
