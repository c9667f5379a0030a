// Pictures of the monitor's windows with realistic content, rendered offscreen into
// build/gallery/<window>.png: the tray menu, the error list and the About dialog.
#include "monitor/TErrorRow.h"
#include "monitor/app/TAboutForm.h"
#include "monitor/app/TfrmErrors.h"
#include "monitor/app/TfrmSpoolgateMainForm.h"
#include "monitor/app/TrayPictures.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "gui/controls/TGLabel.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/GalleryPicture.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace sg {
namespace {

using test::U;

void Save(QWidget& window, const char* name) { test::SaveGalleryPicture(window, name, SG_GALLERY_DIR); }

TEST(MonitorGallery, TrayMenuErrorListAndAbout) {
    test::EnsureOffscreenApplication();
    test::ScratchFolder rooms("gal");
    test::ScratchFolder programs;
    programs.Write("jobtuner", "");
    ::chmod((programs / "jobtuner").c_str(), 0755);
    test::FakeEngine engine;
    test::FakeStore store;
    test::FakeCheck check;
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm::TOptions options;
    options.ProgramFolder = programs.Path();
    TfrmSpoolgateMainForm form(platform, engine, store, check, options);
    form.OnErrorLine = [](const std::string&) {};
    form.StartForm();
    form.actSuspendPrintExecute();  // the menu shows its check mark

    // The tray menu beside the three tray pictures, as the desktop shows them.
    QWidget tray;
    auto* row = new QHBoxLayout(&tray);
    auto* icons = new QVBoxLayout;
    for (int image = 0; image < 3; ++image) {
        auto* label = new QLabel(&tray);
        label->setPixmap(TrayPicture(image).pixmap(32, 32));
        icons->addWidget(label);
    }
    icons->addStretch();
    row->addLayout(icons);
    QMenu* menu = form.TrayMenu();
    menu->setParent(&tray, Qt::Widget);
    row->addWidget(menu);
    Save(tray, "TrayMenu");
    Save(form, "MonitorWindow");

    // The rows as the monitor makes them: a job's row names its spool file.
    TfrmErrors errors;
    const SpoolgateError rejected(
        U("Tiskárna [Kancelar_HP] nepřijala tiskovou úlohu: tiskárna nepřijímá nové úlohy (příjem úloh je na ní "
          "zastaven)"));
    const TErrorRow queue = TErrorRow::Of(U("Chyba při tisku souboru [/srv/tisk/prodej/KTISKU/FAKTURA.TXT]"), &rejected,
                                          {"/srv/tisk/prodej/KTISKU/FAKTURA.TXT"});
    const SpoolgateError picture(U("Obrázek [C:\\LOGA\\firma.bmp] nelze načíst: soubor neexistuje"));
    const TErrorRow stamp = TErrorRow::Of(U("Chyba při tisku souboru [/srv/tisk/sklad/KTISKU/SKLAD17.TXT]"), &picture,
                                          {"/srv/tisk/sklad/KTISKU/SKLAD17.TXT"});
    errors.AddMessage("13.12.2026 08:14:02", queue.Message, queue.Exception);
    errors.AddMessage("13.12.2026 09:30:45", stamp.Message, stamp.Exception);
    errors.AddMessage("13.12.2026 10:02:11", U("Nastavení Spoolgate nelze spustit."), "");
    errors.AddMessage("13.12.2026 10:05:37", queue.Message, queue.Exception);
    Save(errors, "ErrorList");

    // A name with what looks like a tag is shown whole; a long one in lines broken after a "/", so
    // that the window fits a small screen.
    const auto shownName = [](const TAboutForm& form) {
        std::string lines = TGLabel::PlainLines(form.lblIniFile->Caption());
        for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.erase(at, 2);
        return lines;
    };
    const std::string ini = "/home/uctarna/nastaveni/<b>pobocka</b> <c:red>SPOOLGATE.INI";
    TAboutForm about(ini, "/opt/spoolgate/SPOOLGATE.INI");
    EXPECT_EQ(shownName(about), U("Konfigurační soubor: ") + ini);
    Save(about, "AboutForm");
    const std::string deep = "/srv/sdilene/ucetnictvi/pobocka-brno/stredisko-prodej/nastaveni-2026/SPOOLGATE.INI";
    TAboutForm deeper(deep, "/opt/spoolgate/SPOOLGATE.INI");
    EXPECT_NE(TGLabel::PlainLines(deeper.lblIniFile->Caption()).find("/\r\n"), std::string::npos);
    EXPECT_EQ(shownName(deeper), U("Konfigurační soubor: ") + deep);
    Save(deeper, "AboutForm-longname");
}

}  // namespace
}  // namespace sg
