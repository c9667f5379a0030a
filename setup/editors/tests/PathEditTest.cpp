// The print-folder editor offscreen on a print scheduler in memory: a new accounting folder picked
// in the folder browser becomes a record and a settings line with the code page of its CONFIG.FP;
// the folder checks ask and refuse as they must; what the lists do not offer is kept on editing.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGDBMemo.h"
#include "gui/fields/TGDirectoryEdit.h"
#include "gui/fields/TGSpinEdit.h"
#include "platform/printing/PaperBins.h"
#include "platform/printing/PaperSizes.h"
#include "platform/printing/TPrinter.h"
#include "settings/CodeTableLists.h"
#include "settings/TSettingsDocument.h"
#include "setup/editors/TfrmPathEdit.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/VectorDataSet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <unistd.h>
#include <filesystem>

namespace sg {
namespace {

namespace fs = std::filesystem;

using test::U;

// A watched folder's record in code page 852 with its masks, the rest as a new record has it.
TPathRec Watched(const std::string& folder, const std::string& masks) {
    // All other fields keep the values of a default-constructed record.
    TPathRec rec;
    rec.Path = folder, rec.FileSpec = masks, rec.CodePage = 852, rec.Status = 1;
    return rec;
}

class PathEditTest : public ::testing::Test {
protected:
    // The offscreen application exists once per suite, before any widget is made.
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }

    PathEditTest() {
        TQueueAttributes laser;
        laser.media = {{"iso_a4_210x297mm", "A4", 21000, 29700}, {"na_letter_8.5x11in", "Letter", 21590, 27940}};
        laser.sources = {{"auto", "Automaticky"}, {"tray-2", "Zásobník 2"}};
        laser.duplex = true;
        // This queue is made the default; the second one has no media, trays or duplex.
        cups.AddQueue({"Laser_Ucetni", "Laser účetní", "HP LaserJet 4250", "Účtárna"}, laser);
        cups.AddQueue({"Kasa", "", "Local Raw Printer", ""});
        cups.SetDefault("Laser_Ucetni");
    }

    // An accounting folder with a CONFIG.FP and spool files waiting (with spoolFiles -1, without
    // its KTISKU/).
    std::string Folder(const std::string& name, const std::string& config, int spoolFiles) {
        const fs::path folder = scratch.Root() / name;
        // With spoolFiles -1 only the folder itself is made; otherwise create_directories makes
        // the folder and KTISKU inside it.
        fs::create_directories(spoolFiles < 0 ? folder : folder / "KTISKU");
        // An empty config means no CONFIG.FP is written at all.
        if (!config.empty()) test::WriteBytes(folder / "CONFIG.FP", config);
        // Spool files are numbered from 101, so 3 gives FA101.TXT to FA103.TXT, the names the
        // first message lists.
        for (int i = 1; i <= spoolFiles; ++i)
            test::WriteBytes(folder / "KTISKU" / ("FA" + std::to_string(100 + i) + ".TXT"), "x");
        return folder.string();
    }

    int Run(TfrmPathEdit& editor, const std::function<void()>& script) {
        EXPECT_TRUE(test::ShowActive(editor));
        // For a new record the folder browser comes up through the event loop once shown, so
        // events are processed before the script reads the folder.
        QCoreApplication::processEvents();  // the browser of a new folder
        script();
        editor.OkButton()->click();
        // A refused OK leaves the editor visible and gives -1; otherwise the dialog's result is
        // returned.
        return editor.isVisible() ? -1 : editor.result();
    }

    // Members are initialised in declaration order, so cups exists before printer is built from
    // it.
    test::ScriptedDialogs ui;
    test::FakePrinterSystem cups;
    TPrinter printer{cups};
    test::ScratchFolder scratch;
};

TEST_F(PathEditTest, NewFolderTakesTheCodePageOfItsConfigFile) {
    // Spaces around the key, the equals sign and the value are read past; the record is expected
    // to end up with 895.
    const std::string folder = Folder("Prodej", "VERZE=12\r\n  CODEPAGE = 895 \r\n", 3);
    // Every folder browser request is answered with this folder.
    ui.OnFileDialog = [&](const TFileDialogRequest&) { return QStringList{QString::fromStdString(folder)}; };
    test::VectorDataSet<TPathRec> table;
    TfrmPathEdit editor(nullptr, printer);
    editor.Mode = TRecordEditorForm::mdNew;
    editor.LoadFromDataSet(&table);
    // Before OK, a new record shows code page 852 and one copy, and the format list stays disabled
    // until a queue of its own is chosen.
    EXPECT_EQ(TxtCodePageToInt(editor.cbCodePage->Text()), 852);
    EXPECT_EQ(editor.edtCaptureCopies->Value(), 1);
    EXPECT_FALSE(editor.cbPrinterPageFormat->isEnabled());
    // Every field under its Czech caption.
    for (auto [field, caption] : {std::pair<QWidget*, const char*>{editor.edtCaptureCopies, "Počet kopií:"},
                                  {editor.cbPageOrient, "Orientace papíru:"},
                                  {editor.cbPrinterPageFormat, "Formát papíru:"},
                                  {editor.cbPrinterBin, "Zásobník papíru:"}}) {
        // The caption is the text of the label whose buddy is the field; it stays empty if no
        // label points to it.
        QString shown;
        for (QLabel* label : editor.findChildren<QLabel*>())
            if (label->buddy() == field) shown = label->text();
        EXPECT_EQ(shown.toStdString(), caption);
    }

    // Two questions are expected: the first Yes accepts the listed spool files, the second makes
    // the record follow the config's page.
    ui.Answers = {"Yes", "Yes"};  // the three spool files are fine; follow 895
    const int result = Run(editor, [&] {
        EXPECT_EQ(editor.edDirectory->Text(), folder);
        // Choosing the queue with media enables the format list, which is then filled from that
        // queue.
        editor.cbPrinter->setCurrentIndex(editor.cbPrinter->findText(QStringLiteral("Laser_Ucetni")));
        EXPECT_TRUE(editor.cbPrinterPageFormat->isEnabled());
        editor.cbPrinterPageFormat->setCurrentIndex(editor.cbPrinterPageFormat->findText(QStringLiteral("A4")));
        editor.cbPrinterBin->setCurrentIndex(editor.cbPrinterBin->findText(QString::fromUtf8("Zásobník 2")));
        editor.cbDuplexMode->setCurrentIndex(2);
        editor.cbPageOrient->setCurrentIndex(2);
        editor.cbControlCodeType->setCurrentIndex(1);
        editor.edtCaptureCopies->SetValue(2);
        editor.dbePoznamka->SetText(U("Faktury střediska Brno"));
    });
    // On failure the last message shown is printed.
    ASSERT_EQ(result, QDialog::Accepted) << (ui.Shown.empty() ? "" : ui.Shown.back());
    // The folder browser opened at once, with a title of its own.
    ASSERT_EQ(ui.FileDialogs.size(), 1u);
    // FileDialogs records each browser request, so exactly one means the browser opened only once.
    EXPECT_EQ(ui.FileDialogs[0].Title, U("Hlavní adresář s účetnictvím Abacor"));
    ASSERT_EQ(ui.Shown.size(), 2u);
    // The message lists each spool file on its own line, indented by ten spaces.
    EXPECT_NE(ui.Shown[0].find(U("nalezeno 3 souborů, které budou vytištěny a poté vymazány.\r\n          FA101.TXT"
                                 "\r\n          FA102.TXT\r\n          FA103.TXT\r\nV pořádku?")),
              std::string::npos)
        << ui.Shown[0];
    EXPECT_NE(ui.Shown[1].find(U("Kódová stránka Abacoru je 895.\r\nMá se tento program podle ní řídit?")),
              std::string::npos);

    table.Append();
    // The editor writes into the row that Append added, read back as the last row.
    editor.SaveToDataSet(&table);
    const TPathRec& rec = table.Rows().back();
    EXPECT_EQ(rec.Path, folder);
    EXPECT_EQ(rec.FileSpec, "*.TXT");
    // 895 rather than 852 results from the second Yes.
    EXPECT_EQ(rec.CodePage, 895);
    EXPECT_EQ(rec.Status, 1);
    EXPECT_EQ(rec.ControlCodeType, 1);
    EXPECT_EQ(rec.Comment, U("Faktury střediska Brno"));
    EXPECT_EQ(rec.Printer, "Laser_Ucetni");
    EXPECT_EQ(rec.PageOrientation, 2);
    EXPECT_EQ(rec.PrinterPageFormat, kPaperA4);
    EXPECT_EQ(rec.PrinterBin, kBinFirstTray + 2);
    EXPECT_EQ(rec.DuplexMode, 2);
    EXPECT_EQ(rec.Copies, 2);

    const std::string file =
        test::SavedSettingsFile(scratch.Root(), [&](TSettingsDocument& document) { document.PathList = table.Rows(); });
    // The twelve fields appear in record order, with the A4 constant and the second tray written
    // as 9 and 258, and the line ends in CRLF.
    EXPECT_NE(file.find("Path0=" + folder + U("#*.TXT#895#1#1#Faktury střediska Brno#Laser_Ucetni#2#9#258#2#2\r\n")),
              std::string::npos)
        << file;
}

TEST_F(PathEditTest, FolderChecksAskAndRefuseAsTheyMust) {
    // Each case opens its folder's record in edit mode and presses OK at once. Twelve spool files
    // answered No are refused; a missing config is refused without a question; a missing KTISKU is
    // made only on Yes; a config page that differs from the record is accepted silently; a missing
    // folder answered Yes to correcting is refused, while No then Yes creates it and No, No keeps
    // it as it is; an empty mask is refused.
    struct Case {
        const char* what;
        std::string folder;
        std::deque<std::string> answers;
        // An empty text means no message may appear.
        const char* message;  // a text of the last message shown; empty: none
        bool accepted;
    } cases[] = {
        {"twelve files, not fine",
         Folder("Dvanact", "CODEPAGE=852\r\n", 12),
         {"No"},
         "nalezeno 12 souborů, které budou vytištěny a poté vymazány.\r\n          FA101.TXT",
         false},
        {"no config file",
         Folder("BezKonfigurace", "", 0),
         {},
         "BezKonfigurace] nelze přečíst soubor CONFIG.FP (soubor nebo adresář neexistuje).\r\nAdresář s "
         "účetnictvím Abacor obsahuje soubor CONFIG.FP, podle jehož řádku CODEPAGE= se řídí kódová stránka tisku, a "
         "podadresář KTISKU, do kterého účetnictví ukládá soubory pro tisk.",
         false},
        {"no KTISKU, not made",
         Folder("BezKtisku", "CODEPAGE=852\r\n", -1),
         {"No"},
         "BezKtisku] chybí podadresář KTISKU.",
         false},
        {"no KTISKU, made",
         Folder("Ktisku", "CODEPAGE=852\r\n", -1),
         {"Yes"},
         "Má se podadresář KTISKU vytvořit?",
         true},
        {"config names another page", Folder("Jina", "CODEPAGE=437\r\n", 0), {}, "", true},
        {"missing folder, correct it", (scratch.Root() / "Chybi").string(), {"Yes"}, "Chcete jej opravit?", false},
        {"missing folder, create it", (scratch.Root() / "Nova").string(), {"No", "Yes"}, "vytvořit?", true},
        {"missing folder, keep it", (scratch.Root() / "Jinde").string(), {"No", "No"}, "vytvořit?", true},
        {"no mask", Folder("BezMasky", "", 0), {}, "Zadejte typ souborů pro tisk.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the no-mask case gets an empty mask.
        test::VectorDataSet<TPathRec> table({Watched(c.folder, std::string(c.what) == "no mask" ? "" : "*.TXT")});
        TfrmPathEdit editor(nullptr, printer);
        editor.Mode = TRecordEditorForm::mdEdit;
        editor.LoadFromDataSet(&table);
        // Clearing Shown makes back() this case's last message, and replacing Answers keeps
        // leftover answers out of the next case.
        ui.Shown.clear();
        ui.Answers = c.answers;
        // The empty script presses OK without changing anything.
        const int result = Run(editor, [] {});
        EXPECT_EQ(result == QDialog::Accepted, c.accepted) << (ui.Shown.empty() ? "" : ui.Shown.back());
        // The first character tells whether a message is expected.
        if (*c.message) {
            ASSERT_FALSE(ui.Shown.empty());
            EXPECT_NE(ui.Shown.back().find(U(c.message)), std::string::npos) << ui.Shown.back();
        } else {
            EXPECT_TRUE(ui.Shown.empty()) << ui.Shown.back();
        }
    }
    // Effects on disk after all cases: the created folder got its KTISKU, the kept missing folder
    // was not made, and KTISKU exists only where Yes was answered.
    EXPECT_TRUE(fs::is_directory(scratch.Root() / "Nova" / "KTISKU"));
    EXPECT_FALSE(fs::exists(scratch.Root() / "Jinde"));
    EXPECT_FALSE(fs::exists(scratch.Root() / "BezKtisku" / "KTISKU"));
    EXPECT_TRUE(fs::is_directory(scratch.Root() / "Ktisku" / "KTISKU"));
}

TEST_F(PathEditTest, WhatTheListsDoNotOfferIsKeptOnEditing) {
    const std::string folder = Folder("Sklad", "CODEPAGE=437\r\n", 0);
    // The printer named here is not a queue of the fake system; the paper size, automatic tray,
    // duplex 3 and four copies must all come through unchanged.
    const TPathRec stored{folder, "*.DAT", 437, 0, 2, U("Sklad"), "Zmizela", 1, kPaperA4, kBinAuto, 3, 4};
    test::VectorDataSet<TPathRec> table({stored});
    TfrmPathEdit editor(nullptr, printer);
    editor.Mode = TRecordEditorForm::mdEdit;
    editor.LoadFromDataSet(&table);
    // The unknown printer still shows its name in the list's text.
    EXPECT_NE(editor.cbPrinter->Text().find("Zmizela"), std::string::npos);
    // Because the record names a printer of its own, the format list is enabled even though that
    // printer is unknown.
    EXPECT_TRUE(editor.cbPrinterPageFormat->isEnabled());
    // The config's 437 matches the record, so no question is asked.
    ASSERT_EQ(Run(editor, [] {}), QDialog::Accepted) << (ui.Shown.empty() ? "" : ui.Shown.back());
    editor.SaveToDataSet(&table);
    // Comparing the whole record shows that nothing missing from the lists was dropped or
    // replaced.
    EXPECT_EQ(table.Rows()[0], stored);

    // A folder on the main settings' printer: the printer's own lists are off.
    test::VectorDataSet<TPathRec> plain({Watched(folder, "*.TXT")});
    TfrmPathEdit second(nullptr, printer);
    second.Mode = TRecordEditorForm::mdEdit;
    second.LoadFromDataSet(&plain);
    // Watched leaves Printer empty, which selects entry 0, the printer from the main settings,
    // with the tray list turned off.
    EXPECT_EQ(second.cbPrinter->currentIndex(), 0);
    EXPECT_EQ(second.cbPrinter->Text(), U("Zadanou v hlavním nastavení Spoolgateu"));
    EXPECT_FALSE(second.cbPrinterBin->isEnabled());
}

}  // namespace
}  // namespace sg
