// The validating check box: the state mapping, Esc, the order of the events, a refused state.
#include "gui/controls/TGCheckBox.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <climits>
#include <string>
#include <vector>

namespace sg {
namespace {

TEST(GCheckBox, StateMapping) {
    EXPECT_EQ(CheckBoxStateToInt(Qt::Unchecked), 0);
    EXPECT_EQ(CheckBoxStateToInt(Qt::Checked), 1);
    EXPECT_EQ(CheckBoxStateToInt(Qt::PartiallyChecked), -1);
    EXPECT_EQ(IntToCheckBoxState(1), Qt::Checked);
    EXPECT_EQ(IntToCheckBoxState(0), Qt::Unchecked);
    for (int v : {-1, 2, 5, INT_MIN}) EXPECT_EQ(IntToCheckBoxState(v), Qt::PartiallyChecked) << v;
}

// A dialog with the box and an edit after it, shown and active.
struct BoxDialog {
    BoxDialog() {
        box->setText(QStringLiteral("Podepsat"));
        box->setMinimumWidth(240);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(next);
        EXPECT_TRUE(test::ShowActive(dialog));
    }
    bool application = (test::EnsureOffscreenApplication(), true);
    QDialog dialog;
    TGCheckBox* box = new TGCheckBox(&dialog);
    QLineEdit* next = new QLineEdit(&dialog);
};

TEST(GCheckBox, EscRestoresAndRefusedStateKeepsTheFocus) {
    FakeUiServices ui;
    BoxDialog d;
    TGCheckBox* box = d.box;
    QLineEdit* next = d.next;
    QDialog& dialog = d.dialog;
    box->SetValue(1);
    box->setFocus();

    std::string events;
    box->OnChange = [&events](TGCheckBox&) { events += "change "; };
    box->OnClick = [&events](TGCheckBox&) { events += "click "; };
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->Value(), 0);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->Value(), 1);
    EXPECT_EQ(events, "change click change click ");
    EXPECT_TRUE(dialog.isVisible());  // the Esc undid the change; the dialog stays

    box->OnValidate = [](TGCheckBox&, int& value, std::string& errorText, bool& error) {
        error = value == 0;
        errorText = "Musí být zaškrtnuto";
    };
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), box);
    ASSERT_EQ(ui.Messages.size(), 1u);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Return);  // Enter as Tab
    EXPECT_EQ(QApplication::focusWidget(), next);

    // With wvOnEditing a refused change fires OnClick but not OnChange.
    events.clear();
    box->WhenValid = wvOnEditing;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(events, "click ");
}

// The box shows the focus in its colour, reports a refused state through OnError instead of the
// message box, and tells OnFocusChanged and OnTabExit as the edits do.
TEST(GCheckBox, FocusColourErrorEventAndFocusChanges) {
    FakeUiServices ui;
    BoxDialog d;
    TGCheckBox* box = d.box;
    QLineEdit* next = d.next;
    next->setFocus();
    const auto background = [&] {
        const QImage image = d.dialog.grab(box->geometry()).toImage();
        return image.pixelColor(image.width() - 4, image.height() / 2);
    };
    const QColor plain = background();

    std::vector<std::string> events;
    box->OnFocusChanged = [&events](TGCheckBox& b) { events.push_back(b.hasFocus() ? "focus" : "left"); };
    box->OnTabExit = [&events](TGCheckBox&, Qt::KeyboardModifiers) { events.push_back("tab"); };
    box->OnError = [&events](TGCheckBox&, int value, const std::string& text) {
        events.push_back("error " + std::to_string(value) + " " + text);
    };
    box->OnValidate = [](TGCheckBox&, int& value, std::string& errorText, bool& error) {
        error = value == 0;
        errorText = "Musi byt zaskrtnuto";
    };
    box->SetValue(1);
    box->setFocus();
    EXPECT_EQ(background(), QColor(255, 255, 193));
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(ui.Messages.empty());
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(background(), plain);
    EXPECT_EQ(events, (std::vector<std::string>{"focus", "error 0 Musi byt zaskrtnuto", "tab", "left"}));
}

}  // namespace
}  // namespace sg
