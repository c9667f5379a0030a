/*
 * Tests the editor for an automatically signed folder and the helpers that find which folders use
 * a signing setting. The mask test feeds strings to NormalizePdfMask and compares each result with
 * the expected form. The fixture holds a scripted dialog answerer set to "Yes", a scratch folder,
 * two signing settings and an initially empty folder table. Each editor test builds an editor with
 * NewEditor, sets its controls, presses OK, and checks the dialog result, the messages shown and,
 * where saved, the stored row. The last test checks the folder lookup by setting name and the
 * question asked before a setting in use is deleted.
 */
#include "setup/editors/TfrmSignPathEdit.h"

#include "gui/controls/TGCheckBox.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGDirectoryEdit.h"
#include "gui/fields/TGMemo.h"
#include "setup/SigningSettingUse.h"
#include "setup/editors/TfrmSigningSettingEdit.h"
#include "setup/editors/tests/EditorTestFiles.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"
#include "testsupport/VectorDataSet.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace sg {
namespace {

using test::U;

TEST(SignPathMask, EachMaskGetsThePdfExtension) {
    // An empty or blank mask becomes "*.PDF". A mask without an extension gains one, so "abc*"
    // becomes "abc*.PDF". An extension in either case is replaced, so "*.txt" becomes "*.PDF".
    // Parts split by ";" are handled one by one and the blanks around them dropped, so "a.pdf; b*"
    // becomes "a.PDF;b*.PDF". The dot in a folder part, as in "v1.2/x*", is not taken for an
    // extension.
    const std::pair<const char*, const char*> cases[] = {
        {"", "*.PDF"},
        {"  ", "*.PDF"},
        {"abc*", "abc*.PDF"},
        {"*.txt", "*.PDF"},
        {"*.pdf", "*.PDF"},
        {"fa*.pdf;*.PDF", "fa*.PDF;*.PDF"},
        {"a.pdf; b*", "a.PDF;b*.PDF"},
        {"v1.2/x*", "v1.2/x*.PDF"},
    };
    // The mask is streamed after the comparison so that a failing case names its input.
    for (const auto& [mask, expected] : cases) EXPECT_EQ(NormalizePdfMask(mask), expected) << mask;
}

class SignPathEditTest : public ::testing::Test {
protected:
    // Questions get the default answer until AnswerQuestions changes it. WasShown and Modals
    // report what appeared, and Forget clears that record between steps.
    test::ScriptedDialogs ui{"Yes"};
    test::ScratchFolder dir{"sign-path"};
    // The settings' order matters: "Faktury" is item 0 of the combo box and the second name is
    // item 1.
    test::VectorDataSet<TSigningRec> signing{{test::Make<TSigningRec>([&](TSigningRec& r) { r.Name = "Faktury"; }),
                                              test::Make<TSigningRec>([&](TSigningRec& r) { r.Name = U("Výchozí"); })}};
    test::VectorDataSet<TAutoSignPathRec> table;

    std::unique_ptr<TfrmSignPathEdit> NewEditor(TRecordEditorForm::TMode mode = TRecordEditorForm::mdNew) {
        auto editor = std::make_unique<TfrmSignPathEdit>(nullptr);
        editor->Mode = mode;
        // A new editor needs a current row to load into and save to, so one is appended. Edit mode
        // loads the row the test has already placed with SetRow.
        if (mode == TRecordEditorForm::mdNew) table.Append();
        editor->LoadFromDataSet(&table, &signing);
        return editor;
    }
};

TEST_F(SignPathEditTest, ANewFolderWithItsDefaults) {
    auto editor = NewEditor();
    // A new folder lists both settings and selects the first. It proposes "podepsane" as the
    // target, the mask "*.PDF", state 1 and the first sign mode.
    EXPECT_EQ(editor->cbSignSettingName->count(), 2);
    EXPECT_EQ(editor->cbSignSettingName->ItemIndex(), 0);
    EXPECT_EQ(editor->cbDirectoryAfterSign->Text(), "podepsane");
    EXPECT_EQ(editor->dbFileSpec->Text(), "*.PDF");
    EXPECT_EQ(editor->chkState->Value(), 1);
    EXPECT_EQ(editor->cbSignMode->ItemIndex(), 0);

    const std::string folder = dir.MakeDir("Faktury přijaté");
    // The path with a non-ASCII letter goes through Utf8ToAnsi, and the stored Path is compared
    // with the same conversion.
    editor->edDirectory->SetText(Utf8ToAnsi(folder));
    // OK completes "fa*" to "fa*.PDF", the same way NormalizePdfMask does.
    editor->dbFileSpec->SetText("fa*");
    editor->cbSignSettingName->SetItemIndex(1);
    editor->cbSignMode->SetItemIndex(1);
    editor->dbePoznamka->SetText(U("Podepisuje účtárna"));
    editor->btnOKClick();
    ASSERT_EQ(editor->result(), QDialog::Accepted);
    // No question appears, because the folder exists and can be written and a setting is chosen.
    EXPECT_EQ(ui.Modals, 0);
    editor->SaveToDataSet(&table);
    const TAutoSignPathRec& rec = table.Rows()[0];
    EXPECT_EQ(rec.Path, Utf8ToAnsi(folder));
    EXPECT_EQ(rec.FileSpec, "fa*.PDF");
    EXPECT_EQ(rec.State, 1);
    EXPECT_EQ(rec.DirectoryAfterSign, "podepsane");
    // Item 1 stores the name of the second signing row.
    EXPECT_EQ(rec.SignSettingName, U("Výchozí"));
    EXPECT_EQ(rec.SignMode, 1);
    EXPECT_EQ(rec.Comment, U("Podepisuje účtárna"));
}

TEST_F(SignPathEditTest, ChecksOfTheFolderAndTheSetting) {
    auto editor = NewEditor();
    editor->btnOKClick();
    EXPECT_TRUE(ui.WasShown(U("Zadejte adresář s PDF soubory k podepisování.")));

    // A folder that does not exist: Yes corrects it, No keeps it.
    ui.Forget();
    editor->edDirectory->SetText(dir / "chybi");
    editor->btnOKClick();
    // The default "Yes" answer means the user wants to correct the path, so the editor stays open.
    EXPECT_NE(editor->result(), QDialog::Accepted);
    EXPECT_TRUE(ui.WasShown(U("Chybný (neexistující) adresář s PDF soubory k podepisování.\r\nChcete jej opravit?")));
    // Answered "No", the path that does not exist is kept and the record accepted.
    ui.AnswerQuestions(false);
    editor->btnOKClick();
    EXPECT_EQ(editor->result(), QDialog::Accepted);

    // A setting that no longer exists is not selected, so OK asks for one.
    test::SetRow(table, 0, test::Make<TAutoSignPathRec>([&](TAutoSignPathRec& r) {
                     r.Path = dir.Path();
                     r.FileSpec = "*.PDF";
                     r.SignSettingName = "Smazane";
                 }));
    auto edit = NewEditor(TRecordEditorForm::mdEdit);
    // The row built here sets no State, and the editor shows it as 0.
    EXPECT_EQ(edit->chkState->Value(), 0);
    EXPECT_EQ(edit->cbSignSettingName->ItemIndex(), -1);
    ui.Forget();
    edit->btnOKClick();
    EXPECT_NE(edit->result(), QDialog::Accepted);
    EXPECT_TRUE(ui.WasShown(U("Zadejte podle jakého nastavení se má podepisovat")));
    // Names are matched without regard to case.
    TAutoSignPathRec renamed = table.Rows()[0];
    // "FAKTURY" selects item 0, the setting spelled "Faktury".
    renamed.SignSettingName = "FAKTURY";
    test::SetRow(table, 0, renamed);
    EXPECT_EQ(NewEditor(TRecordEditorForm::mdEdit)->cbSignSettingName->ItemIndex(), 0);
}

TEST_F(SignPathEditTest, AFolderThatCannotBeWrittenIsQuestionedWithoutRoot) {
    // Root ignores permission bits, so the write check could not be refused there.
    SG_SKIP_AS_ROOT() << "root writes into any folder";
    const std::string folder = dir.MakeDir("jen-cteni");
    ::chmod(folder.c_str(), 0500);
    auto editor = NewEditor();
    editor->edDirectory->SetText(folder);
    editor->btnOKClick();
    // The default "Yes" keeps the editor open, as with a missing folder.
    EXPECT_NE(editor->result(), QDialog::Accepted);
    EXPECT_TRUE(ui.WasShown(U("Do adresáře s PDF soubory k podepisování nelze zapisovat")));
}

// Signed files moved back into the folder itself, under any spelling or picked in the browser,
// would be signed again at every pass: refused; a folder of their own is taken.
TEST_F(SignPathEditTest, ATargetThatIsTheFolderItselfIsRefused) {
    const std::string folder = dir.MakeDir("faktury");
    // The link is one more spelling of the same folder.
    std::filesystem::create_directory_symlink(folder, dir / "odkaz");
    auto editor = NewEditor();
    editor->edDirectory->SetText(folder);
    // Relative targets are taken against the signed folder. "." is tried bare and with blanks and
    // a slash, "../faktury" goes up and back down, and the absolute path is tried with and without
    // its trailing slash and through the link.
    for (const std::string& target : {std::string("."), std::string(" ./ "), folder, test::WithoutSlash(folder),
                                      std::string("../faktury"), dir / "odkaz"}) {
        SCOPED_TRACE(target);
        ui.Forget();
        editor->cbDirectoryAfterSign->SetText(target);
        editor->btnOKClick();
        EXPECT_NE(editor->result(), QDialog::Accepted);
        EXPECT_TRUE(ui.WasShown(U("Podepsané soubory nelze přesouvat do adresáře, jehož PDF soubory se podepisují")));
    }
    // A subfolder, a sibling folder and an empty target are each accepted without any message.
    for (const std::string& target : {std::string("podepsane"), std::string("../podepsane"), std::string("")}) {
        SCOPED_TRACE(target);
        ui.Forget();
        editor->cbDirectoryAfterSign->SetText(target);
        editor->btnOKClick();
        EXPECT_EQ(editor->result(), QDialog::Accepted);
        EXPECT_EQ(ui.Modals, 0);
        // The result is reset so that the next pass must earn its own acceptance.
        editor->setResult(QDialog::Rejected);
    }
}

// Sets only the path and the setting name; the other fields keep their defaults.
TAutoSignPathRec Folder(const std::string& path, const std::string& setting) {
    TAutoSignPathRec folder;
    folder.Path = path;
    folder.SignSettingName = setting;
    return folder;
}

TEST(SigningSettingUse, DeletingANamedSettingWarns) {
    test::VectorDataSet<TAutoSignPathRec> folders{{
        Folder("/srv/faktury", " faktury "),
        Folder("/srv/sklad", "Sklad"),
        Folder("/srv/dobropisy", "FAKTURY"),
    }};
    // The name is matched regardless of case and of blanks at the ends, and the paths come back in
    // table order. " faktury " and "FAKTURY" match "Faktury", while "Sklad" does not.
    EXPECT_EQ(AutoSignFoldersUsing("Faktury", folders), (std::vector<std::string>{"/srv/faktury", "/srv/dobropisy"}));
    // Each path is on its own line, after CRLF and ten spaces of indent.
    EXPECT_EQ(DeleteSigningSettingQuestion("Faktury", folders),
              U("Podle nastavení [Faktury] se automaticky podepisují PDF soubory v adresářích:\r\n          "
                "/srv/faktury\r\n          /srv/dobropisy\r\nPo vymazání nastavení se v nich podepisovat nebude.\r\n"
                "Opravdu nastavení vymazat?"));
    // A name no folder uses, and an empty name, both give an empty question.
    EXPECT_EQ(DeleteSigningSettingQuestion("Nikdo", folders), "");
    EXPECT_EQ(DeleteSigningSettingQuestion("", folders), "");

    test::ScriptedDialogs ui{"Yes"};
    // With no question to ask, deletion is confirmed without opening any dialog.
    EXPECT_TRUE(ConfirmSigningSettingDelete("Nikdo", folders));
    EXPECT_EQ(ui.Modals, 0);
    EXPECT_TRUE(ConfirmSigningSettingDelete("Sklad", folders));
    ui.AnswerQuestions(false);
    EXPECT_FALSE(ConfirmSigningSettingDelete("Sklad", folders));
    // Only the two "Sklad" calls asked: the first was answered "Yes" and the second "No".
    EXPECT_EQ(ui.Modals, 2);
}

}  // namespace
}  // namespace sg
