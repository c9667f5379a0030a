// The validating check box: the state mapping, Esc, the order of the events, a refused state.
#include "gui/TGCheckBox.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <climits>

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

TEST(GCheckBox, EscRestoresAndRefusedStateKeepsTheFocus) {
    test::EnsureOffscreenApplication();
    FakeUiServices ui;
    QDialog dialog;
    auto* box = new TGCheckBox(&dialog);
    auto* next = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(box);
    layout->addWidget(next);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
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

}  // namespace
}  // namespace sg
