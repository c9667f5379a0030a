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
    return argument.rfind(std::string("/") + TJobtunerCommandLine::kElevatedToken, 0) == 0;
}

// The first argument as a window handle: a decimal number, 0 for anything else.
HWND HandleOf(const std::string& text) {
    const std::string trimmed = STrim(text);
    if (trimmed.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value <= 0 || value > kMaxWindowHandle) return 0;
    return static_cast<HWND>(value);
}

bool FileExists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void TJobtunerCommandLine::Decode(const std::vector<std::string>& arguments) {
    if (!arguments.empty() && IsElevatedSwitch(arguments[0])) {
        Elevated = true;
        ElevatedArgument = arguments.size() > 1 ? arguments[1] : std::string();
        return;
    }
    for (const std::string& a : arguments) DecodeParams(a);
    if (!arguments.empty()) MonitorWindow = HandleOf(arguments[0]);
}

bool TJobtunerCommandLine::DecodeParams(const std::string& parameter) {
    if (SUpperCase(SLeft(parameter, 2)) != "-I") return true;
    std::string value = parameter.size() > 2 ? parameter.substr(2) : std::string();
    if (!value.empty() && (value[0] == '=' || value[0] == ':')) value.erase(0, 1);
    const std::string file = SStrTran(STrim(value), "\"", "");
    if (!file.empty() && FileExists(file)) {
        IniFile = file;
    } else {
        Errors.push_back(
            Format(Utf8ToAnsi("INI soubor [%s] předaný parametrem -I neexistuje.").c_str(), Utf8ToAnsi(value)));
    }
    return true;
}

std::vector<std::string> TJobtunerCommandLine::ElevatedArguments(const std::string& iniFile) {
    return {std::string("/") + kElevatedToken, iniFile};
}

}  // namespace sg
