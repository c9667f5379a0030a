// One record of each kind made through its editor, as a user makes it, and saved into a
// settings file.
#include "gui/controls/TGCheckBox.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGDirectoryEdit.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/fields/TGMemo.h"
#include "settings/TSettingsDocument.h"
#include "setup/editors/EditorFields.h"
#include "setup/editors/TfrmPictureEdit.h"
#include "setup/editors/TfrmSignPathEdit.h"
#include "setup/editors/TfrmSigningSettingEdit.h"
#include "setup/editors/TfrmTextEdit.h"
#include "setup/editors/tests/EditorSampleRecords.h"
#include "setup/editors/tests/EditorTestFiles.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SigningTestKit.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using test::U;

// Makes a new record through its editor, the way the settings window does (EditRecord): fill
// plays the user, and OK must pass.
template <class TEditor, class TRec, class... TMore>
void Create(test::ScriptedDialogs& ui, TEditor& editor, TRecordTable<TRec>& table, const std::function<void()>& fill,
            TMore*... more) {
    // TEditor and TRec are given explicitly because the act lambda cannot deduce them through the
    // std::function parameter; TLoad is still deduced. The load lambda forwards any extra tables
    // in more to LoadFromDataSet, which is how the sign-path editor gets the signing table.
    const bool stored = test::RunEditor<TEditor, TRec>(
        ui, table, editor, TRecordEditorForm::mdNew, table.NextFreeId(),
        [&](TEditor&) {
            // RunEditor runs this only when the modal dialog being shown is this editor, so the
            // fields are filled while it is open and OK is pressed last.
            fill();
            editor.btnOKClick();
        },
        [&] { editor.LoadFromDataSet(&table, more...); });
    // stored is RunEditor's answer to whether the table changed, so it is false when the new
    // record never got past OK.
    ASSERT_TRUE(stored);
}

TEST(EditorsEndToEnd, OneRecordOfEachKindIntoTheSettingsFile) {
    // "Yes" becomes the standing answer and Answers is never filled, so any question gets Yes; the
    // Modals check further down expects that no message appears at all.
    test::ScriptedDialogs ui{"Yes"};
    test::ScratchFolder dir("editors-e2e");
    test::SigningTestKit& kit = test::SharedSigningBench().Kit;
    // 300 x 150 pixels at 300 dots per inch gives a 25.4 x 12.7 mm picture.
    const std::string picture = dir.Write("razitko.bmp", test::Bmp300Dpi());
    const std::string signFolder = dir.MakeDir("podpisy");

    TRecordTable<TPictureRec> pictures;
    TfrmPictureEdit pictureEdit(nullptr);
    // The expected record's ID of 1 comes from this number.
    pictureEdit.NextFreeNumber = 1;
    Create(ui, pictureEdit, pictures, [&] {
        pictureEdit.edtFileName->SetFileName(picture);
        pictureEdit.LoadPreview(picture);
        // Size type 1 with its change handler, after the preview has loaded, is where the expected
        // SizeWidth 25 and SizeHeight 13 come from: the picture's 25.4 x 12.7 mm rounded to whole
        // millimetres.
        pictureEdit.cboSizeType->SetItemIndex(1);
        pictureEdit.cboSizeTypeChange();
        pictureEdit.cboPositionType->SetItemIndex(1);
        SetFieldInt(*pictureEdit.edtPositionX, 150);
        SetFieldInt(*pictureEdit.edtPositionY, 260);
        pictureEdit.cboAutomatPrintPicture->SetItemIndex(2);
        pictureEdit.mmoComment->SetText(U("Razítko firmy"));
    });
    // StampPicture supplies the position and size; the override adds only what this fill sets
    // beyond them.
    EXPECT_EQ(pictures.Records()[0], test::StampPicture(picture, [](TPictureRec& r) {
                  r.ID = 1;
                  r.AutomatPrintPicture = 2;
                  r.Comment = U("Razítko firmy");
              }));

    TRecordTable<TTextRec> texts;
    TfrmTextEdit textEdit(nullptr);
    textEdit.NextFreeNumber = 1;
    Create(ui, textEdit, texts, [&] {
        textEdit.edtName->SetText("Zaplaceno");
        // The typed CRLF is expected back in the record as the #CRLF# marker.
        textEdit.edtText->SetText(U("ZAPLACENO\r\nhotově"));
        textEdit.cboPositionType->SetItemIndex(2);
        // A negative X is expected to be kept as entered.
        SetFieldInt(*textEdit.edtPositionX, -10);
        SetFieldInt(*textEdit.edtSizeWidth, 60);
        // For these three lists the item index equals the stored value: font 1, attributes 2,
        // automatic print 3.
        textEdit.cboFont->SetItemIndex(1);
        textEdit.cboFontAttributes->SetItemIndex(2);
        textEdit.cboAutomatPrintText->SetItemIndex(3);
        textEdit.edtAutomatPrintTextAfterText->SetText(U("Celkem k úhradě"));
    });
    EXPECT_EQ(texts.Records()[0], test::PaidText([](TTextRec& r) {
                  r.ID = 1;
                  r.Name = "Zaplaceno";
                  r.Text = U("ZAPLACENO#CRLF#hotově");
                  r.PositionX = -10;
                  r.Font = 1;
              }));

    // The store reads the shared kit's certificate folder, so index 0 of the certificate list is
    // that folder's first certificate.
    TCertificateStore store(kit.StoreFolder());
    TRecordTable<TSigningRec> signing;
    TfrmSigningSettingEdit signingEdit(nullptr, store);
    // No name is typed, yet the expected record has one, so the editor supplies it for a new
    // signing setting.
    Create(ui, signingEdit, signing, [&] {
        signingEdit.cbCertificates->SetItemIndex(0);
        signingEdit.cbReason->SetItemIndex(0);
        signingEdit.edtContactInfo->SetText("ucetni@firma.cz");
        signingEdit.edtLocation->SetText("Brno");
        signingEdit.chkNeedTSAServer->setChecked(true);
        signingEdit.cbSignOnPage->SetItemIndex(1);
        signingEdit.cbSignPosition->SetItemIndex(4);
        SetFieldFloat(*signingEdit.edtLeftMargin, 10.5);
        SetFieldFloat(*signingEdit.edtBottomMargin, 80);
    });
    // This is the Certificate field as the editor stores the chosen certificate, kept in a
    // variable because the settings line further down must contain it too.
    const std::string certificate = U("Jan Novák\x03\x03") + "01 A2 FF\x03";
    EXPECT_EQ(signing.Records()[0], test::AccountantSigning([&](TSigningRec& r) {
                  r.Name = U("Výchozí");
                  r.LeftMargin = 10.5f;
                  r.BottomMargin = 80;
                  // Reason index 0 yields this first reason text.
                  r.Reason = U("Souhlasím s obsahem tohoto dokumentu");
                  r.Certificate = certificate;
              }));

    TRecordTable<TAutoSignPathRec> autoSign;
    TfrmSignPathEdit signPathEdit(nullptr);
    // Only the folder and mask are typed; state, the folder after signing and the setting name are
    // expected from the editor's defaults and from the signing table.
    Create(
        ui, signPathEdit, autoSign,
        [&] {
            signPathEdit.edDirectory->SetText(signFolder);
            signPathEdit.dbFileSpec->SetText("*.pdf");
        },
        static_cast<const IRecordDataSet<TSigningRec>*>(&signing));
    // The typed mask *.pdf is expected back upper-cased, and the setting name is the signing
    // table's only record.
    EXPECT_EQ(autoSign.Records()[0],
              test::SignedFolder(signFolder, U("Výchozí"), [](TAutoSignPathRec& r) { r.FileSpec = "*.PDF"; }));
    // Modals counts every modal window, so four means each editor ran once and nothing else was
    // shown.
    EXPECT_EQ(ui.Modals, 4);  // the four editors, and no message

    // The document is built here rather than through SavedSettingsFile so that its file name can
    // be read back afterwards.
    TSettingsDocument document;
    document.Ini.IniFileName = dir.Root() / "SPOOLGATE.INI";
    document.Ini.SetDefaults();
    document.PictureList = pictures.Records();
    document.TextList = texts.Records();
    document.SigningList = signing.Records();
    document.AutoSignPathList = autoSign.Records();
    SaveSysSettings(document);
    const std::string saved = test::ReadBytes(dir.Root() / "SPOOLGATE.INI");
    // Each line is looked for as a substring, so the file may hold other lines. In the file the
    // text's #CRLF# marker appears with \x01 bytes in place of its # signs, and the 10.5 margin is
    // written as 10,5.
    for (const std::string& line : {
             "Picture0=1#" + picture + U("#1#150#260#1#25#13#0#Razítko firmy#2##"),
             U("Text0=1#Zaplaceno#2#-10#0#2#60#0#1##3#Celkem k úhradě#ZAPLACENO\x01"
               "CRLF\x01hotově#"),
             U("Signing0=Výchozí#1#Souhlasím s obsahem tohoto dokumentu#ucetni@firma.cz#Brno#-1#") +
                 DefaultTsaServers().front() + "#1#4#10,5#80#" + certificate + "##",
             "AutoSignPath0=" + signFolder + U("#*.PDF#1#podepsane#0#Výchozí##"),
         }) {
        // The missing line is printed on failure.
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }

    // Read back, the file holds the same records.
    TSettingsDocument reread;
    // The fresh document gets only the file name, so every record comes from the file.
    reread.Ini.IniFileName = document.Ini.IniFileName;
    LoadSysSettings(reread);
    // Equal lists show that the round trip keeps every field, including the line break and the
    // fractional margin.
    EXPECT_EQ(reread.PictureList, pictures.Records());
    EXPECT_EQ(reread.TextList, texts.Records());
    EXPECT_EQ(reread.SigningList, signing.Records());
    EXPECT_EQ(reread.AutoSignPathList, autoSign.Records());
}

}  // namespace
}  // namespace sg
