/*
 * Signs one PDF by a named signing setting (-N): it refuses a missing file, loads the settings
 * once, refuses when they hold no signing setting, and passes the file to TPdfSigning. Refusals
 * and exceptions become boxes under Jobfeed's caption and a false answer.
 */
#include "base/Format.h"
#include "base/files/FileOperations.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/text/ShownText.h"
#include "engine/delivery/TPdfSigning.h"
#include "printfile/TJobfeed.h"
#include "printfile/TJobfeedEngine.h"

#include <unistd.h>

#include <exception>

namespace sg {

bool TJobfeedEngine::SignFile(const std::string& fileName, const TJobfeedOptions& options) {
    const auto box = [this](const char* utf8, const std::string& argument) {
        // The texts are written in UTF-8 and turned into Windows-1250 before Format fills in the
        // argument, as Show expects.
        if (Show) Show(Utf8ToAnsi(TJobfeed::kCaption), Format(Utf8ToAnsi(utf8).c_str(), argument));
    };
    const std::string file = Utf8ToAnsi(fileName);
    // The name is shown with its control characters escaped, so that a name holding them cannot
    // disturb the box.
    const std::string shown = EscapeControls(file);
    if (::access(fileName.c_str(), F_OK) != 0) {
        box("PDF soubor [%s] k elektronickému podpisu neexistuje.", shown);
        return false;
    }
    if (!CanOpenFileExclusive(fileName)) {
        box("PDF soubor [%s] k elektronickému podpisu je otevřen v jiném programu (například v prohlížeči) a nelze "
            "jej podepsat.\r\nMá se pokus o elektronický podpis zopakovat?",
            shown);
    }
    LoadSettings(options);
    if (document_.SigningList.empty()) {
        box("Není zadáno žádné nastavení pro elektronický podpis PDF.", "");
        return false;
    }
    try {
        TPdfSigning signing(engine_);
        // An empty CertificateStore leaves TPdfSigning's own folder, the user's store.
        if (!CertificateStore.empty()) signing.StoreFolder = CertificateStore;
        return signing.SignPdfBySetting(file, STrim(options.SignSetting), -1, -1, true, options.ShowSignDialog, true);
    } catch (const std::exception& e) {
        if (Show) {
            Show(Utf8ToAnsi(TJobfeed::kCaption),
                 Format(Utf8ToAnsi("Chyba při podepisování PDF souboru [%s] :: [%s]").c_str(), shown, e.what()));
        }
        return false;
    }
}

}  // namespace sg
