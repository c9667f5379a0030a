// Pictures of the control-code editor, the print-folder editor and the SMTP dialog, each filled
// with a record, rendered offscreen into build/gallery/<window>.png.
#include "base/text/Ansi.h"
#include "platform/printing/PaperBins.h"
#include "platform/printing/PaperSizes.h"
#include "platform/printing/TPrinter.h"
#include "settings/TIniPrint.h"
#include "setup/editors/TPrnCodeEdit.h"
#include "setup/editors/TfrmPathEdit.h"
#include "setup/editors/TfrmSMTPSettingsForm.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/GalleryPicture.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/VectorDataSet.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using test::U;

// SaveGalleryPicture writes the window under the given name into the folder that SG_GALLERY_DIR
// names.
void Save(QWidget& window, const char* name) { test::SaveGalleryPicture(window, name, SG_GALLERY_DIR); }

TEST(Gallery, RecordEditorsAndSmtpDialog) {
    test::EnsureOffscreenApplication();
    // Any message box a window raises while loading is answered, so nothing blocks offscreen.
    test::ScriptedDialogs ui;

    TCodeRec code;
    code.VisualCode = "027 040 115 048 080";
    code.Name = U("Kondenzované písmo (PCL)");
    code.Action = "FontSize17CPI";
    code.ControlCodeType = 1;
    code.EndChar = 66;
    code.Comment = U("Výběr písma 17 znaků na palec pro sestavy skladu");
    test::VectorDataSet<TCodeRec> codes({code});
    TPrnCodeEdit codeEditor;
    // In edit mode, loading fills the fields from the current row, the table's only record.
    codeEditor.Mode = TRecordEditorForm::mdEdit;
    codeEditor.LoadFromDataSet(&codes);
    Save(codeEditor, "PrnCodeEdit");

    // One queue has media, trays and duplex; the other has no attributes. TPrinter lists both for
    // the path editor.
    test::FakePrinterSystem cups;
    TQueueAttributes laser;
    laser.media = {{"iso_a4_210x297mm", "A4", 21000, 29700}, {"iso_a5_148x210mm", "A5", 14800, 21000}};
    laser.sources = {{"auto", "Automaticky"}, {"tray-2", U("Zásobník 2")}};
    laser.duplex = true;
    cups.AddQueue({"Laser_Ucetni", "Laser", "HP LaserJet 4250", ""}, laser);
    cups.AddQueue({"Jehlickova_Sklad", "", "Epson LQ-590", ""});
    TPrinter printer(cups);
    // Fields are in declaration order; the printer names the queue that has attributes, so the
    // format and tray lists have entries to show.
    TPathRec path{"/srv/abacor/prodej",
                  "*.TXT",
                  895,
                  1,
                  1,
                  U("Faktury a dodací listy střediska Brno"),
                  "Laser_Ucetni",
                  1,
                  kPaperA4,
                  kBinFirstTray + 2,
                  2,
                  2};
    test::VectorDataSet<TPathRec> paths({path});
    TfrmPathEdit pathEditor(nullptr, printer);
    pathEditor.Mode = TRecordEditorForm::mdEdit;
    pathEditor.LoadFromDataSet(&paths);
    Save(pathEditor, "frmPathEdit");

    // Defaults come first so that only the SMTP fields differ from a fresh setting.
    TIniPrint ini;
    ini.SetDefaults();
    ini.SMTPMail = "uctarna@firma.cz";
    ini.SMTPServer = "smtp.firma.cz";
    ini.SMTPPort = 2525;
    ini.SMTPUser = "uctarna";
    ini.SMTPPassword = "tajne-heslo";
    ini.SMTPCopyTo = "archiv@firma.cz";
    TfrmSMTPSettingsForm smtp;
    smtp.LoadFromSettings(ini);
    Save(smtp, "frmSMTPSettingsForm");
}

}  // namespace
}  // namespace sg
