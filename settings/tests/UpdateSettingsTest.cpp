// The update check's settings: their defaults, and that only a value of one's own is written.
#include "settings/TIniPrint.h"

#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

// Saves twice into a scratch folder: first with the defaults only, checking that neither update
// key is written, then with its own server and key file, which a fresh TIniPrint must read back
// unchanged.
TEST(UpdateSettings, DefaultsStayOutOfTheFileAndOwnValuesRoundTrip) {
    test::ScratchFolder dir;
    TIniPrint ini;
    ini.SetDefaults();
    ini.IniFileName = dir / "SPOOLGATE.INI";
    EXPECT_EQ(ini.UpdateServer, "https://www.haldensoftware.cz/download/spoolgate/");
    EXPECT_EQ(ini.UpdatePublicKey, "");
    EXPECT_TRUE(ini.CheckWebUpdates);
    ini.SaveSettings();
    const std::string saved = test::ReadAll(dir / "SPOOLGATE.INI");
    // The test searches for the key names, so a default value left out of the file makes find
    // return npos.
    EXPECT_EQ(saved.find("UpdateServer"), std::string::npos);
    EXPECT_EQ(saved.find("UpdatePublicKey"), std::string::npos);

    ini.UpdateServer = "https://aktualizace.example.cz/spoolgate/";
    ini.UpdatePublicKey = "/etc/spoolgate/release.pub";
    ini.SaveSettings();
    TIniPrint read;
    read.ReadFromIni(TGIniFile(dir / "SPOOLGATE.INI"));
    EXPECT_EQ(read.UpdateServer, "https://aktualizace.example.cz/spoolgate/");
    EXPECT_EQ(read.UpdatePublicKey, "/etc/spoolgate/release.pub");
}

}  // namespace
}  // namespace sg
