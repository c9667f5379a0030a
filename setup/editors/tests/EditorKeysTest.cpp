// Enter in the editors: in a plain or file-name edit it presses OK; the other fields move on, and
// the text stamp's text takes a new line.
#include "gui/controls/TGButton.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/fields/TGMemo.h"
#include "gui/fields/TGNumEdit.h"
#include "setup/editors/TPrnCodeEdit.h"
#include "setup/editors/TfrmPictureEdit.h"
#include "setup/editors/TfrmSMTPSettingsForm.h"
#include "setup/editors/TfrmTextEdit.h"
#include "setup/editors/tests/EditorTestKit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace sg {
namespace {

TEST(EditorKeys, EnterInAnEditPressesOkAndOtherFieldsMoveOn) {
    test::ScriptedDialogs ui;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TRecordEditorForm>()> make;
        std::function<QWidget*(TRecordEditorForm&)> field;
        bool pressesOk;
    } cases[] = {
        {"SMTP server", [] { return std::make_unique<TfrmSMTPSettingsForm>(); },
         [](TRecordEditorForm& f) { return static_cast<TfrmSMTPSettingsForm&>(f).edtSMTPServer; }, true},
        {"SMTP password", [] { return std::make_unique<TfrmSMTPSettingsForm>(); },
         [](TRecordEditorForm& f) { return static_cast<TfrmSMTPSettingsForm&>(f).edtSMTPPassword; }, true},
        {"SMTP port", [] { return std::make_unique<TfrmSMTPSettingsForm>(); },
         [](TRecordEditorForm& f) { return static_cast<TfrmSMTPSettingsForm&>(f).edtSMTPPort; }, false},
        {"text name", [] { return std::make_unique<TfrmTextEdit>(nullptr); },
         [](TRecordEditorForm& f) { return static_cast<TfrmTextEdit&>(f).edtName; }, true},
        {"picture file", [] { return std::make_unique<TfrmPictureEdit>(nullptr); },
         [](TRecordEditorForm& f) { return static_cast<TfrmPictureEdit&>(f).edtFileName; }, true},
        {"code name", [] { return std::make_unique<TPrnCodeEdit>(nullptr); },
         [](TRecordEditorForm& f) { return static_cast<TPrnCodeEdit&>(f).dbeName; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TRecordEditorForm> form = c.make();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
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
    text.show();
    QApplication::setActiveWindow(&text);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&text));
    text.edtText->setFocus();
    QSignalSpy ok(text.OkButton(), &QPushButton::clicked);
    QTest::keyClicks(text.edtText, QStringLiteral("ZAPLACENO"));
    QTest::keyClick(text.edtText, Qt::Key_Return);
    QTest::keyClicks(text.edtText, QStringLiteral("hotove"));
    EXPECT_EQ(text.edtText->Text(), "ZAPLACENO\r\nhotove");
    EXPECT_EQ(ok.count(), 0);
}

}  // namespace
}  // namespace sg
