// The control-code editor offscreen: a code typed byte by byte into its grid becomes a record of
// the table and a line of the saved settings; empty, out-of-range and duplicate codes are refused.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGDBMemo.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGSpinEdit.h"
#include "settings/CodeActions.h"
#include "settings/TSettingsDocument.h"
#include "setup/editors/TCodeByteGrid.h"
#include "setup/editors/TPrnCodeEdit.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/VectorDataSet.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

namespace sg {
namespace {

using test::U;

// Builds an existing code record from a visual code and a group, with the name passed through U
// and the action FontSize10CPI; its Code bytes keep their default.
TCodeRec Code(const char* visual, int type, const char* name = "Kód") {
    TCodeRec rec;
    rec.VisualCode = visual;
    rec.Name = U(name);
    rec.Action = "FontSize10CPI";
    rec.ControlCodeType = type;
    return rec;
}

class PrnCodeEditTest : public ::testing::Test {
protected:
    // The editors are widgets, so an application must exist before any is built; the offscreen one
    // is made once for the suite.
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }

    // Types the bytes into new rows of the grid as a user would: "Nový", then the digits.
    static void TypeBytes(TPrnCodeEdit& editor, std::initializer_list<const char*> bytes) {
        for (const char* byte : bytes) {
            // Each byte gets a new row; F2 opens the cell editor, and Ctrl+A then Backspace clear
            // whatever the cell held before the digits are typed.
            editor.btnNewPrintCode->click();
            QTest::keyClick(editor.grdCodes, Qt::Key_F2);
            // The open cell editor holds the focus, so it is found through focusWidget, and a null
            // one fails the helper.
            QWidget* cell = QApplication::focusWidget();
            ASSERT_NE(cell, nullptr);
            QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(cell, Qt::Key_Backspace);
            QTest::keyClicks(cell, byte);
        }
    }

    // Shows the editor as the settings window does, lets the script act, and answers its result.
    int Run(TPrnCodeEdit& editor, const std::function<void()>& script) {
        EXPECT_TRUE(test::ShowActive(editor));
        script();
        editor.OkButton()->click();
        // -1 marks an editor still open after OK, that is a refusal; otherwise the dialog's result
        // is returned.
        return editor.isVisible() ? -1 : editor.result();
    }

    test::ScriptedDialogs ui;
};

TEST_F(PrnCodeEditTest, NewCodeBecomesARecordAndASettingsLine) {
    test::VectorDataSet<TCodeRec> table({Code("027 069", 1, "Reset")});
    TPrnCodeEdit editor;
    editor.Mode = TRecordEditorForm::mdNew;
    editor.LoadFromDataSet(&table);
    const int result = Run(editor, [&] {
        editor.dbeName->setFocus();
        QTest::keyClicks(editor.dbeName, "Kondenzovan");
        editor.dbeName->insert(QString::fromUtf8("é písmo"));
        // Rows 27, 40 and 115 become the visual code 027 040 115, with each byte padded to three
        // digits.
        TypeBytes(editor, {"27", "40", "115"});
        editor.cboAction->SetItemIndex(editor.cboAction->findText(ToQString(ActionToStrAction("FontSize17CPI"))));
        editor.cbControlCodeType->SetItemIndex(1);
        editor.edtEndChar->SetValue(66);
        editor.dbePoznamka->SetText(U("Tisk # výpisů"));
    });
    ASSERT_EQ(result, QDialog::Accepted) << (ui.Shown.empty() ? "" : ui.Shown.back());
    EXPECT_EQ(editor.BuildVisualCode(), "027 040 115");

    // Append adds a last row for the save to fill, which is then read back as Rows().back().
    table.Append();
    editor.SaveToDataSet(&table);
    const TCodeRec& saved = table.Rows().back();
    EXPECT_EQ(saved.VisualCode, "027 040 115");
    // Code holds the raw bytes: 27 is ESC, 40 is '(' and 115 is 's'.
    EXPECT_EQ(saved.Code, std::string("\x1b(s"));
    EXPECT_EQ(saved.Name, U("Kondenzované písmo"));
    EXPECT_EQ(saved.Action, "FontSize17CPI");
    EXPECT_EQ(saved.ControlCodeType, 1);
    EXPECT_EQ(saved.CharsAfterCode, 0);
    EXPECT_EQ(saved.EndChar, 66);
    EXPECT_EQ(saved.Comment, U("Tisk # výpisů"));

    // The settings window hands its table to the document, which writes the line.
    test::ScratchFolder dir;
    const std::string file =
        test::SavedSettingsFile(dir.Root(), [&](TSettingsDocument& document) { document.CodeList = table.Rows(); });
    // The comment's '#' is written as byte 1, because '#' separates the fields of the line.
    EXPECT_NE(file.find(U("Code1=027 040 115#Kondenzované písmo#FontSize17CPI##0#66#1#Tisk \x01 výpisů#\r\n")),
              std::string::npos)
        << file;
}

TEST_F(PrnCodeEditTest, RefusesMissingFieldsBadBytesAndDuplicates) {
    // Row 0 (027 040 115, group 1) is the code that the duplicate cases collide with; row 1 is 027
    // 069 in group 0.
    test::VectorDataSet<TCodeRec> table({Code("027 040 115", 1), Code("027 069", 0)});
    struct Case {
        const char* what;
        TRecordEditorForm::TMode mode;
        int current;
        std::function<void(TPrnCodeEdit&)> edit;
        const char* message;  // empty: accepted
    } cases[] = {
        {"no name", TRecordEditorForm::mdNew, 0, [](TPrnCodeEdit&) {}, "Zadejte název příkazu."},
        {"no bytes", TRecordEditorForm::mdNew, 0, [](TPrnCodeEdit& e) { e.dbeName->SetText("X"); },
         "Zadejte povelové kódy."},
        {"emptied cell", TRecordEditorForm::mdNew, 0,
         [](TPrnCodeEdit& e) {
             e.dbeName->SetText("X");
             // An emptied middle cell counts as missing codes, not as a zero byte.
             TypeBytes(e, {"27", "", "115"});
         },
         "Zadejte povelové kódy."},
        {"out of range", TRecordEditorForm::mdNew, 0,
         [](TPrnCodeEdit& e) {
             e.dbeName->SetText("X");
             TypeBytes(e, {"256"});
         },
         "Povelový kód musí být v rozsahu 0 až 255!\r\nOpravte."},
        {"not a number", TRecordEditorForm::mdNew, 0,
         [](TPrnCodeEdit& e) {
             e.dbeName->SetText("X");
             // Hex is not read: 1b fails the same 0 to 255 check as 256.
             TypeBytes(e, {"1b"});
         },
         "Povelový kód musí být v rozsahu 0 až 255!\r\nOpravte."},
        {"duplicate", TRecordEditorForm::mdNew, 0,
         [](TPrnCodeEdit& e) {
             e.dbeName->SetText("X");
             TypeBytes(e, {"27", "40", "115"});
             e.cbControlCodeType->SetItemIndex(1);
         },
         "Kód je již zadán."},
        {"same bytes, other group", TRecordEditorForm::mdNew, 0,
         [](TPrnCodeEdit& e) {
             e.dbeName->SetText("X");
             TypeBytes(e, {"27", "40", "115"});
             // The same bytes in group 2 are accepted, so a duplicate needs equal bytes and an
             // equal group.
             e.cbControlCodeType->SetItemIndex(2);
         },
         ""},
        {"edited unchanged", TRecordEditorForm::mdEdit, 0, [](TPrnCodeEdit&) {}, ""},
        {"copied unchanged", TRecordEditorForm::mdCopy, 0, [](TPrnCodeEdit&) {}, "Kód je již zadán."},
        {"edited into another", TRecordEditorForm::mdEdit, 1,
         [](TPrnCodeEdit& e) {
             // Row 1 holds 027 069; its second byte is removed and 40 and 115 are added, turning
             // it into 027 040 115 in group 1, the same as row 0.
             e.grdCodes->setCurrentCell(1, 0);
             e.btnDelPrintCode->click();
             TypeBytes(e, {"40", "115"});
             e.cbControlCodeType->SetItemIndex(1);
         },
         "Kód je již zadán."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The current row picks the record that an edit or a copy loads; no case saves, so the
        // table stays as built.
        table.SetCurrentRow(c.current);
        TPrnCodeEdit editor;
        editor.Mode = c.mode;
        editor.LoadFromDataSet(&table);
        ui.Shown.clear();
        const int result = Run(editor, [&] { c.edit(editor); });
        // An empty message string marks a case that must be accepted.
        if (*c.message == 0) {
            EXPECT_EQ(result, QDialog::Accepted) << (ui.Shown.empty() ? "" : ui.Shown.back());
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(ui.WasShown(U(c.message))) << (ui.Shown.empty() ? "(nothing shown)" : ui.Shown.back());
        }
    }
}

// The "Povel:" list drops down with 20 rows, not over the whole screen.
TEST_F(PrnCodeEditTest, TheCommandListDropsTwentyRows) {
    TPrnCodeEdit editor;
    editor.show();
    TGComboBox& list = *editor.cboAction;
    ASSERT_GT(list.count(), 20);
    list.showPopup();
    QAbstractItemView& view = *list.view();
    ASSERT_TRUE(view.isVisible());
    const int row = view.sizeHintForRow(0);
    // The popup's visible rows are its viewport height divided by the height of one row.
    const int rows = view.viewport()->height() / row;
    EXPECT_EQ(rows, 20) << view.viewport()->height() << " / " << row;
    list.hidePopup();
}

TEST_F(PrnCodeEditTest, VisualCodeReadsBackIntoTheGridAndTabLeavesIt) {
    test::VectorDataSet<TCodeRec> table({Code("027 038 108 048 079", 2)});
    TPrnCodeEdit editor;
    editor.Mode = TRecordEditorForm::mdEdit;
    editor.LoadFromDataSet(&table);
    // The visual code is split back into one grid row per byte.
    ASSERT_EQ(editor.grdCodes->Count(), 5);
    EXPECT_EQ(editor.grdCodes->Byte(2), 108);
    EXPECT_EQ(editor.BuildVisualCode(), "027 038 108 048 079");
    EXPECT_EQ(editor.cbControlCodeType->ItemIndex(), 2);
    EXPECT_EQ(editor.cboAction->Text(), ActionToStrAction("FontSize10CPI"));

    ASSERT_TRUE(test::ShowActive(editor));
    editor.grdCodes->setFocus();
    // Tab leaves the grid for the next control, and Ctrl+Tab goes back to the name.
    QTest::keyClick(editor.grdCodes, Qt::Key_Tab);
    EXPECT_TRUE(editor.cboAction->hasFocus());
    editor.grdCodes->setFocus();
    QTest::keyClick(editor.grdCodes, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(editor.dbeName->hasFocus());
    editor.grdCodes->setFocus();
    // Ctrl+Delete removes one byte and Insert adds a row, so the count is back to 5 and the fifth
    // byte, formerly 079, now reads 0.
    QTest::keyClick(editor.grdCodes, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(editor.grdCodes, Qt::Key_Insert);
    EXPECT_EQ(editor.grdCodes->Count(), 5);
    EXPECT_EQ(editor.grdCodes->Byte(4), 0);
}

// The byte grid's title speaks the window's language.
TEST_F(PrnCodeEditTest, TheByteGridIsTitledInCzech) {
    TPrnCodeEdit editor;
    // The header item must exist before its text is read, or the check would dereference null.
    ASSERT_NE(editor.grdCodes->horizontalHeaderItem(0), nullptr);
    EXPECT_EQ(editor.grdCodes->horizontalHeaderItem(0)->text(), QString::fromUtf8("Kód"));
}

}  // namespace
}  // namespace sg
