// Keys in the editors: each opens on its first field and Tab reaches its buttons last; Enter in a
// plain or file-name edit presses OK, the other fields move on, and the text stamp's text takes a
// new line.
#include "gui/controls/TGButton.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/fields/TGMemo.h"
#include "gui/fields/TGNumEdit.h"
#include "setup/editors/TCodeByteGrid.h"
#include "setup/editors/TPrnCodeEdit.h"
#include "setup/editors/TfrmPictureEdit.h"
#include "setup/editors/TfrmSMTPSettingsForm.h"
#include "setup/editors/TfrmTextEdit.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/ActiveWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace sg {
namespace {

// An editor of the kind, as the settings window makes it.
template <class TEditor>
std::unique_ptr<TRecordEditorForm> Make() {
    return std::make_unique<TEditor>(nullptr);
}
// A control of the editor, named by its member.
template <class TEditor, auto Member>
QWidget* Field(TRecordEditorForm& form) {
    return static_cast<TEditor&>(form).*Member;
}
using TMake = std::unique_ptr<TRecordEditorForm> (*)();
using TField = QWidget* (*)(TRecordEditorForm&);

TEST(EditorKeys, EnterInAnEditPressesOkAndOtherFieldsMoveOn) {
    test::ScriptedDialogs ui;
    using Smtp = TfrmSMTPSettingsForm;
    const struct {
        const char* name;
        TMake make;
        TField field;
        bool pressesOk;
    } cases[] = {
        {"SMTP server", Make<Smtp>, Field<Smtp, &Smtp::edtSMTPServer>, true},
        {"SMTP password", Make<Smtp>, Field<Smtp, &Smtp::edtSMTPPassword>, true},
        {"SMTP port", Make<Smtp>, Field<Smtp, &Smtp::edtSMTPPort>, false},
        {"text name", Make<TfrmTextEdit>, Field<TfrmTextEdit, &TfrmTextEdit::edtName>, true},
        {"picture file", Make<TfrmPictureEdit>, Field<TfrmPictureEdit, &TfrmPictureEdit::edtFileName>, true},
        {"code name", Make<TPrnCodeEdit>, Field<TPrnCodeEdit, &TPrnCodeEdit::dbeName>, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TRecordEditorForm> form = c.make();
        ASSERT_TRUE(test::ShowActive(*form));
        QWidget* field = c.field(*form);
        field->setFocus();
        QSignalSpy ok(form->OkButton(), &QPushButton::clicked);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(ok.count(), c.pressesOk ? 1 : 0);
        if (!c.pressesOk) { EXPECT_NE(QApplication::focusWidget(), field); }
        form->hide();
    }

    // The stamp's text is typed in lines.
    TfrmTextEdit text(nullptr);
    ASSERT_TRUE(test::ShowActive(text));
    text.edtText->setFocus();
    QSignalSpy ok(text.OkButton(), &QPushButton::clicked);
    QTest::keyClicks(text.edtText, QStringLiteral("ZAPLACENO"));
    QTest::keyClick(text.edtText, Qt::Key_Return);
    QTest::keyClicks(text.edtText, QStringLiteral("hotove"));
    EXPECT_EQ(text.edtText->Text(), "ZAPLACENO\r\nhotove");
    EXPECT_EQ(ok.count(), 0);
}

// Every editor opens on its first field, not on OK; Tab goes through all its fields, the SMTP
// password's "Zobrazit" among them, and reaches OK and Storno last.
TEST(EditorKeys, EditorsOpenOnTheirFirstFieldAndTabReachesTheButtonsLast) {
    test::ScriptedDialogs ui;
    using Smtp = TfrmSMTPSettingsForm;
    const struct {
        const char* name;
        TMake make;
        TField first;
        TField alsoReached;
    } cases[] = {
        {"SMTP", Make<Smtp>, Field<Smtp, &Smtp::edtSMTPMail>, Field<Smtp, &Smtp::chkShowPassword>},
        {"text", Make<TfrmTextEdit>, Field<TfrmTextEdit, &TfrmTextEdit::edtName>,
         Field<TfrmTextEdit, &TfrmTextEdit::edtText>},
        {"picture", Make<TfrmPictureEdit>, Field<TfrmPictureEdit, &TfrmPictureEdit::edtFileName>,
         Field<TfrmPictureEdit, &TfrmPictureEdit::edtFileName>},
        {"code", Make<TPrnCodeEdit>, Field<TPrnCodeEdit, &TPrnCodeEdit::dbeName>,
         Field<TPrnCodeEdit, &TPrnCodeEdit::grdCodes>},
    };
    const auto within = [](QWidget* widget, QWidget* field) {
        return widget && (widget == field || field->isAncestorOf(widget));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TRecordEditorForm> form = c.make();
        ASSERT_TRUE(test::ShowActive(*form));
        QWidget* start = QApplication::focusWidget();
        ASSERT_TRUE(within(start, c.first(*form))) << (start ? start->metaObject()->className() : "no focus");

        std::vector<QWidget*> reached;
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == start) break;
            reached.push_back(now);
        }
        ASSERT_GE(reached.size(), 2u);
        EXPECT_EQ(reached[reached.size() - 2], form->OkButton());
        EXPECT_EQ(reached.back(), form->CancelButton());
        QWidget* also = c.alsoReached(*form);
        EXPECT_TRUE(std::any_of(reached.begin(), reached.end(), [&](QWidget* w) { return within(w, also); }) ||
                    within(start, also));
        form->hide();
    }
}

}  // namespace
}  // namespace sg
