// The numeric and spin edits driven by keys offscreen: what they show with and without the focus,
// which keys they take, and what leaving them checks.
#include "base/text/Ansi.h"
#include "gui/fields/NumEditText.h"
#include "gui/fields/TGNumEdit.h"
#include "gui/fields/TGSpinEdit.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace sg {
namespace {

using test::U;

// A dialog with the edit under test and a button to leave to.
template <class TEdit>
class Host : public QDialog {
public:
    // The dialog shows itself active and gives the edit the focus, so each test starts inside the
    // edit.
    Host() {
        edit = new TEdit(this);
        other = new QPushButton(QStringLiteral("OK"), this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(other);
        EXPECT_TRUE(test::ShowActive(*this));
        edit->setFocus();
    }
    TEdit* edit;
    QPushButton* other;
};

class NumEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    // ui is made anew for each test, so Messages, Beeps and HeadlessTexts start empty.
    FakeUiServices ui;
};

TEST_F(NumEditTest, ShowsRawNumberWhileFocusedAndFormattedOtherwise) {
    Host<TGNumEdit> host;
    host.edit->SetValue(1234.5);
    // While focused the edit shows the raw number with a decimal comma and no grouping.
    EXPECT_TRUE(host.edit->Editing());
    EXPECT_EQ(host.edit->Text(), "1234,5");
    host.other->setFocus();
    EXPECT_FALSE(host.edit->Editing());
    // Once left, GetValueText groups thousands with a blank and shows two decimals, while Value
    // keeps 1234.5.
    EXPECT_EQ(host.edit->GetValueText(), "1 234,50");
    EXPECT_DOUBLE_EQ(host.edit->Value(), 1234.5);

    host.edit->SetValue(0);
    EXPECT_EQ(host.edit->Text(), "");  // ZeroEmpty
    // GetValueText still formats zero even though the text is empty.
    EXPECT_EQ(host.edit->GetValueText(), "0,00");
}

// Each case types one key into a fresh edit and checks the text and the beep. For example, "1,23"
// with the caret at 2 and '5' becomes "1,52": the digit goes in after the comma and the last
// decimal drops.
TEST_F(NumEditTest, TakesOnlyKeysThatKeepANumber) {
    struct Case {
        const char* start;
        int cursor;
        char key;
        double min, max;
        const char* expected;
        bool beep;
    } cases[] = {
        {"12", 1, '-', 0, 0, "-12", false},     // a sign typed anywhere goes in front
        {"-12", 2, '+', 0, 0, "12", false},     // and the other sign takes it away
        {"12", 2, '-', 0, 100, "12", true},     // no negative number in a positive range
        {"1,23", 4, '4', 0, 0, "1,23", true},   // past the decimals
        {"1,23", 2, '5', 0, 0, "1,52", false},  // inside them: overwrites, the last one goes
        {"1", 1, '.', 0, 0, "1,", false},       // "." is the decimal separator
        {"1,5", 0, ',', 0, 0, "1,5", false},    // a second one only moves the caret
        {"15", 2, 'x', 0, 0, "15", true},      {"15", 2, '7', 0, 0, "157", false},
    };
    for (const Case& c : cases) {
        Host<TGNumEdit> host;
        host.edit->SetMinValue(c.min);
        host.edit->SetMaxValue(c.max);
        host.edit->SetText(c.start);
        host.edit->setCursorPosition(c.cursor);
        // Beeps is cleared per case so only this key's beep counts.
        ui.Beeps.clear();
        QTest::keyClick(host.edit, c.key);
        EXPECT_EQ(host.edit->Text(), c.expected) << c.start << " + " << c.key;
        EXPECT_EQ(!ui.Beeps.empty(), c.beep) << c.start << " + " << c.key;
    }
}

TEST_F(NumEditTest, OutOfRangeNumberKeepsTheFocusAndEscBringsBackTheOldOne) {
    Host<TGNumEdit> host;
    host.edit->SetMinValue(1);
    host.edit->SetMaxValue(10);
    host.edit->SetValue(5);
    host.edit->selectAll();
    // "50" replaces the selected 5 and lies outside 1 to 10.
    QTest::keyClicks(host.edit, "50");
    QTest::keyClick(host.edit, Qt::Key_Tab);
    // Tab is refused: the focus stays and one message gives the range with two decimals.
    EXPECT_TRUE(host.edit->hasFocus());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0], U("Hodnota mimo povolené rozmezí!\r\n[povoleno od 1,00 do 10,00]"));
    QTest::keyClick(host.edit, Qt::Key_Escape);
    // Esc restores 5, the value before the typing, and Tab can then leave.
    EXPECT_DOUBLE_EQ(host.edit->Value(), 5);
    QTest::keyClick(host.edit, Qt::Key_Tab);
    EXPECT_FALSE(host.edit->hasFocus());
}

// Equal bounds (1,1) and crossed non-zero bounds (9,3) limit nothing. With crossed bounds a bound
// of 0 stops counting while the other still applies: min 2, max 0 raises -3 to 2 but leaves 99;
// min 0, max -5 lowers 50 to -5 but leaves -9.
TEST(NumEditText, RangeRuleWithCrossedBounds) {
    struct Case {
        double value, min, max, expected;
    } cases[] = {
        {5, 1, 1, 5},   {0, 1, 10, 1},   {11, 1, 10, 10}, {-3, 2, 0, 2},
        {99, 2, 0, 99}, {50, 0, -5, -5}, {-9, 0, -5, -9}, {7, 9, 3, 7},
    };
    for (const Case& c : cases) {
        bool changed = false;
        EXPECT_EQ(LimitNumEditRange(c.value, c.min, c.max, changed), c.expected)
            << c.value << " " << c.min << " " << c.max;
    }
    // A comma in the format asks for grouping, shown with blanks, and "0.##" drops trailing zeros.
    EXPECT_EQ(FormatFloat(",0.00", -1234567.891), "-1 234 567,89");
    EXPECT_EQ(FormatFloat("0.##", 2.5), "2,5");
    // Blanks go, "." becomes the decimal comma, and a lone minus becomes "-0".
    EXPECT_EQ(NormalizeNumberText(" 1 234.5 "), "1234,5");
    EXPECT_EQ(NormalizeNumberText("-"), "-0");
}

class SpinEditTest : public NumEditTest {};

TEST_F(SpinEditTest, StepsWithinTheRangeInTheValueTypesForm) {
    Host<TGSpinEdit> host;
    TGSpinEdit& spin = *host.edit;
    // vtHex shows the value in hexadecimal, 255 as "FF".
    spin.SetValueType(vtHex);
    spin.SetValue(255);
    EXPECT_EQ(spin.Text(), "FF");

    spin.SetValueType(vtFloat);
    spin.SetIncrement(0.4);
    // Switching back to vtInteger leaves an increment of 1, not 0.4.
    spin.SetValueType(vtInteger);
    EXPECT_EQ(spin.Increment(), 1);

    spin.SetMinValue(4);
    spin.SetMaxValue(64);
    spin.SetValue(4);
    int changes = 0;
    int bottoms = 0;
    spin.OnChange = [&](TGCustomEdit&) { ++changes; };
    spin.OnBottomClick = [&](TGCustomSpinEdit&) { ++bottoms; };
    // At the minimum, Down keeps 4, fires OnBottomClick and counts no change.
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(spin.Text(), "4");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(bottoms, 1);
    // The up button steps by 1 and counts one change.
    spin.UpButton()->click();
    EXPECT_EQ(spin.Text(), "5");
    EXPECT_EQ(changes, 1);
}

TEST_F(SpinEditTest, DecimalValueSurvivesLeavingAndStepsByATenth) {
    Host<TGSpinEdit> host;
    TGSpinEdit& spin = *host.edit;
    spin.SetValueType(vtFloat);
    spin.SetDecimalPlaces(1);
    spin.SetIncrement(0.1);
    spin.SetMaxValue(100);
    spin.SetValue(7.5);
    // UpClick adds the 0.1 increment and shows one decimal with a comma.
    spin.UpClick();
    EXPECT_EQ(spin.Text(), "7,6");
    spin.selectAll();
    QTest::keyClicks(&spin, "7.25");  // the second decimal is refused
    EXPECT_EQ(spin.Text(), "7,2");
    QTest::keyClick(&spin, Qt::Key_Tab);
    EXPECT_FALSE(spin.hasFocus());
    EXPECT_DOUBLE_EQ(spin.Value(), 7.2);
    EXPECT_FALSE(spin.ValueChanged(false));
}

TEST_F(SpinEditTest, UnreadableOrOutOfRangeTextIsToldAndKeepsTheFocus) {
    Host<TGSpinEdit> host;
    TGSpinEdit& spin = *host.edit;
    spin.SetMinValue(0);
    spin.SetMaxValue(255);
    // Unreadable text makes IsOk false and Value 0, while ValueChanged(false) reports true.
    spin.SetTextValue("abc", false);
    EXPECT_FALSE(spin.IsOk());
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_TRUE(spin.ValueChanged(false));
    // Leaving is refused, and the text given headless names the bad input.
    QTest::keyClick(&spin, Qt::Key_Tab);
    EXPECT_TRUE(spin.hasFocus());
    ASSERT_EQ(ui.HeadlessTexts.size(), 1u);
    EXPECT_NE(ui.HeadlessTexts[0].find("abc"), std::string::npos);

    // 300 lies above 255, so the text given headless states the range with two decimals.
    spin.SetTextValue("300", false);
    QTest::keyClick(&spin, Qt::Key_Tab);
    EXPECT_TRUE(spin.hasFocus());
    ASSERT_EQ(ui.HeadlessTexts.size(), 2u);
    EXPECT_NE(ui.HeadlessTexts[1].find(U("[povoleno od 0,00 do 255,00]")), std::string::npos);

    // "007" is accepted, leaving is allowed, and the text becomes "7".
    spin.SetTextValue("007", false);
    QTest::keyClick(&spin, Qt::Key_Tab);
    EXPECT_FALSE(spin.hasFocus());
    EXPECT_EQ(spin.Text(), "7");
}

}  // namespace
}  // namespace sg
