/*
 * Tests the editor for printed text stamps on a table that starts with one record numbered 1.
 * NewEditor and Run both set NextFreeNumber from the table before loading, and that number is what
 * a new record proposes. Run goes through the settings window's path in mode new (0), edit (1) or
 * copy (2), with a callback acting as the user, and returns whether a record was stored. Fill
 * supplies a name, a two-line text and a height that together pass every check. The tests cover
 * storage of line breaks, the order of the checks, numbers on edit versus copy, and which controls
 * follow the choices.
 */
#include "setup/editors/TfrmTextEdit.h"

#include "gui/controls/TGLabel.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGMemo.h"
#include "setup/editors/EditorFields.h"
#include "setup/editors/tests/EditorTestFiles.h"
#include "setup/editors/tests/EditorTestKit.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using test::U;

class TextEditTest : public ::testing::Test {
protected:
    test::ScriptedDialogs ui{"Yes"};
    TRecordTable<TTextRec> table = test::TableOf<TTextRec>({test::Make<TTextRec>([&](TTextRec& r) {
        r.ID = 1;
        r.Name = "Kopie";
        r.Text = "KOPIE";
        r.SizeHeight = 10;
    })});

    // An editor opened the way the settings window opens it, on the table as it is.
    std::unique_ptr<TfrmTextEdit> NewEditor(TRecordEditorForm::TMode mode = TRecordEditorForm::mdNew) {
        auto editor = std::make_unique<TfrmTextEdit>(nullptr);
        editor->Mode = mode;
        // Set before LoadFromDataSet, so a new record proposes 2, the number after the existing 1.
        editor->NextFreeNumber = table.NextFreeId();
        editor->LoadFromDataSet(&table);
        return editor;
    }
    // New (0), edit (1) or copy (2) through the settings window's own path; act plays the user.
    bool Run(int mode, const std::function<void(TfrmTextEdit&)>& act) {
        TfrmTextEdit editor(nullptr);
        editor.NextFreeNumber = table.NextFreeId();
        // The 0 is not the new number: the stored ID comes from NextFreeNumber, as the first
        // test's ID of 2 shows.
        return test::RunEditor(ui, table, editor, mode, 0, act);
    }
    // A text that passes every check.
    static void Fill(TfrmTextEdit& e) {
        // The double quotes in the name are dropped on save.
        e.edtName->SetText(U("Razítko \"zaplaceno\""));
        e.edtText->SetText(U("ZAPLACENO\r\ndne 12.3.2024"));
        // A height alone is enough; the width may stay 0.
        SetFieldInt(*e.edtSizeHeight, 20);
    }
};

TEST_F(TextEditTest, TwoLinesAreStoredWithLineBreakMarks) {
    ASSERT_TRUE(Run(0, [](TfrmTextEdit& editor) {
        Fill(editor);
        editor.cboFont->SetItemIndex(2);
        editor.cboFontAttributes->SetItemIndex(4);
        editor.cboPositionType->SetItemIndex(1);
        SetFieldInt(*editor.edtPositionX, 120);
        SetFieldInt(*editor.edtPositionY, 250);
        editor.cboAutomatPrintText->SetItemIndex(1);
        editor.btnOKClick();
    }));
    const TTextRec rec = table.Records().back();
    // 2 is the next free number after the fixture's record 1.
    EXPECT_EQ(rec.ID, 2);
    EXPECT_EQ(rec.Name, U("Razítko zaplaceno"));  // double quotes are removed
    // The memo's CRLF is stored as the "#CRLF#" mark.
    EXPECT_EQ(rec.Text, U("ZAPLACENO#CRLF#dne 12.3.2024"));
    EXPECT_EQ(rec.Font, 2);
    EXPECT_EQ(rec.FontAttributes, 4);
    EXPECT_EQ(rec.PositionType, 1);
    EXPECT_EQ(rec.PositionX, 120);
    EXPECT_EQ(rec.PositionY, 250);
    EXPECT_EQ(rec.SizeWidth, 0);
    EXPECT_EQ(rec.SizeHeight, 20);
    EXPECT_EQ(rec.AutomatPrintText, 1);

    // Shown again on two lines.
    auto again = NewEditor(TRecordEditorForm::mdEdit);
    EXPECT_EQ(again->edtText->Text(), U("ZAPLACENO\r\ndne 12.3.2024"));
    // The mark is turned back into a real line break, giving two blocks.
    EXPECT_EQ(again->edtText->blockCount(), 2);
}

TEST_F(TextEditTest, ChecksInTheirOrder) {
    // Each case fills one more field than the one before. That way every earlier check passes and
    // exactly the next message appears, so reordering the checks in the editor would change which
    // message shows.
    struct Case {
        const char* name;
        std::function<void(TfrmTextEdit&)> set;
        const char* message;  // null: accepted
    } cases[] = {
        {"no name", [](TfrmTextEdit&) {}, "Zadejte název textu k tisku."},
        {"no text", [](TfrmTextEdit& e) { e.edtName->SetText("A"); }, "Zadejte text, který chcete tisknout."},
        {"after text",
         [](TfrmTextEdit& e) {
             Fill(e);
             // Automatic print item 3 needs the text after which the stamp is printed.
             e.cboAutomatPrintText->SetItemIndex(3);
         },
         "Zadejte text po jehož výskytu bude text vytištěn."},
        {"no size",
         [](TfrmTextEdit& e) {
             Fill(e);
             // With a width and a height both of 0, the stamp has no size.
             SetFieldInt(*e.edtSizeHeight, 0);
         },
         "Zadejte výšku, šířku nebo oba rozměry textu na stránce."},
        {"fixed position",
         [](TfrmTextEdit& e) {
             Fill(e);
             // Automatic print item 2 needs a fixed position on the page.
             e.cboAutomatPrintText->SetItemIndex(2);
         },
         "Zvolte pevnou polohu textu na stránce\r\na zadejte pozici levého horního rohu textu."},
        {"number",
         [](TfrmTextEdit& e) {
             Fill(e);
             // Number 1 already belongs to the fixture's record.
             SetFieldInt(*e.edtID, 1);
         },
         "Pořadové číslo textu je již použito u jiného textu."},
        {"width 0, height 20", [](TfrmTextEdit& e) { Fill(e); }, nullptr},
    };
    for (const Case& c : cases) {
        ui.Forget();
        const bool stored = Run(0, [&](TfrmTextEdit& editor) {
            c.set(editor);
            editor.btnOKClick();
            // A refused text stays in the open editor.
            EXPECT_EQ(editor.isVisible(), c.message != nullptr) << c.name;
        });
        if (c.message) {
            EXPECT_FALSE(stored) << c.name;
            EXPECT_TRUE(ui.WasShown(U(c.message))) << c.name;
            // A refused text adds no row.
            EXPECT_EQ(table.RecordCount(), 1) << c.name;
        } else {
            EXPECT_TRUE(stored) << c.name;
            // One modal means the editor itself, with no message on top of it.
            EXPECT_EQ(ui.Modals, 1) << c.name;  // the editor alone
        }
    }
}

// Only the text being edited may keep its number; a copy keeps its source's and is refused.
TEST_F(TextEditTest, EditingKeepsItsNumberCopyingReportsIt) {
    // Editing record 1 keeps its own number without a clash.
    EXPECT_TRUE(Run(1, [](TfrmTextEdit& editor) { editor.btnOKClick(); }));
    EXPECT_FALSE(Run(2, [](TfrmTextEdit& editor) {
        // The copy shows its source's number 1, which the check then refuses.
        EXPECT_EQ(FieldInt(*editor.edtID), 1);
        editor.btnOKClick();
    }));
    EXPECT_TRUE(ui.WasShown(U("Pořadové číslo textu je již použito u jiného textu.")));
    EXPECT_EQ(table.RecordCount(), 1);
}

TEST_F(TextEditTest, ControlsFollowTheChoices) {
    auto editor = NewEditor();
    EXPECT_FALSE(editor->edtPositionX->isEnabled());
    EXPECT_FALSE(editor->edtAutomatPrintTextAfterText->isEnabled());
    // Position type 2 enables the position fields and renames the vertical one to an offset.
    // Automatic print item 3 enables the after-text field.
    editor->cboPositionType->SetItemIndex(2);
    editor->cboAutomatPrintText->SetItemIndex(3);
    EXPECT_TRUE(editor->edtPositionY->isEnabled());
    EXPECT_EQ(editor->lblPositionY->Caption(), U("Svislý posun (mm):"));
    EXPECT_TRUE(editor->edtAutomatPrintTextAfterText->isEnabled());
}

}  // namespace
}  // namespace sg
