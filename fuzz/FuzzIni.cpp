// The ini reader and the settings loaded from whatever a settings file holds: nothing may crash,
// and a file the reader wrote must read back as the same text.
#include "base/ini/TGIniFile.h"
#include "settings/TSettingsDocument.h"
#include "testsupport/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path SettingsFile() {
    static const std::filesystem::path file = [] {
        static const sg::test::ScratchFolder scratch("fuzz-ini");  // removed at the end of the run
        return scratch.Root() / "SPOOLGATE.INI";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sg::TGIniFile ini({});
    ini.SetText(text);
    const std::string written = ini.Text();
    sg::TGIniFile again({});
    again.SetText(written);
    if (again.Text() != written) std::abort();

    std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc) << text;
    sg::TSettingsDocument document;
    document.Ini.IniFileName = SettingsFile();
    try {
        sg::LoadSysSettings(document);
    } catch (const std::exception&) {
        // A file the settings refuse is reported by the callers; refusing it is no fault.
    }
    return 0;
}
