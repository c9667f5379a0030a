// Buttons that move on by Enter, the list box's sideways extent and required colour, and the
// panel's caption.
#include "base/text/Ansi.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGBitBtn.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGPanel.h"
#include "gui/fields/TGListbox.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace sg {
namespace {

// Fixture: a dialog with three buttons and a list box, laid out top to bottom, which is shown and
// made active before each test so that focus moves and key clicks reach the widgets.
class GControlsTest : public ::testing::Test {
protected:
    // Runs once for the suite, so an application object exists before any widget is built.
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    // Each widget gets the dialog as its parent, so the dialog deletes them. The layout order
    // first, button, bitBtn, list is also the Tab order that the Enter rows below depend on.
    void SetUp() override {
        first = new TGButton(QStringLiteral("První"), &dialog);
        button = new TGButton(QStringLiteral("Tlačítko"), &dialog);
        bitBtn = new TGBitBtn(QStringLiteral("Obrázkové"), &dialog);
        list = new TGListbox(&dialog);
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{first, button, bitBtn, list}) layout->addWidget(w);
        dialog.resize(200, 200);
        // The assertion stops the test if the dialog cannot be made active, since none of the
        // focus checks would mean anything without it.
        ASSERT_TRUE(test::ShowActive(dialog));
    }
    QDialog dialog;
    TGButton* first = nullptr;
    TGButton* button = nullptr;
    TGBitBtn* bitBtn = nullptr;
    TGListbox* list = nullptr;
};

// The defaults differ by kind: a plain button does not take Enter as Tab, and a bit button does.
TEST_F(GControlsTest, EnterAsTabByKindAndModifiers) {
    EXPECT_FALSE(button->EnterIsTab);
    EXPECT_TRUE(bitBtn->EnterIsTab);
    struct Case {
        QWidget* control;
        Qt::KeyboardModifiers mods;
        QWidget* focusAfter;
    };
    // Turned on so the plain button's rows can be compared with the bit button's.
    button->EnterIsTab = true;
    // Each row gives the focused control, the modifier held with Enter, and where the focus must
    // end. Plain Enter moves forward and Shift moves back. On the plain button, Ctrl or Alt leave
    // the focus in place; on the bit button they still move forward. The list with Ctrl wraps
    // round to the first button.
    const Case cases[] = {
        {button, Qt::NoModifier, bitBtn},    {button, Qt::ShiftModifier, first}, {button, Qt::ControlModifier, button},
        {button, Qt::AltModifier, button},   {bitBtn, Qt::NoModifier, list},     {bitBtn, Qt::ShiftModifier, button},
        {bitBtn, Qt::ControlModifier, list}, {bitBtn, Qt::AltModifier, list},    {list, Qt::ControlModifier, first},
    };
    for (const Case& c : cases) {
        c.control->setFocus();
        QTest::keyClick(c.control, Qt::Key_Return, c.mods);
        // The message names the control's class and the modifier value, so a failing row can be
        // told apart.
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter)
            << c.control->metaObject()->className() << " " << int(c.mods);
    }

    // Leaving by Enter tells OnTabExit, with the modifiers.
    Qt::KeyboardModifiers exitShift;
    int exits = 0;
    // Counts the calls and keeps the modifiers it was given, to prove one call per exit and that
    // Shift gets through.
    bitBtn->OnTabExit = [&](TGButton&, Qt::KeyboardModifiers shift) {
        ++exits;
        exitShift = shift;
    };
    bitBtn->setFocus();
    QTest::keyClick(bitBtn, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(exitShift, Qt::ShiftModifier);

    // Without Enter as Tab, Enter presses the button.
    bitBtn->EnterIsTab = false;
    bitBtn->setFocus();
    // The spy is attached after the focus is set, so only the Enter below is counted; with
    // EnterIsTab off, Return clicks and the focus stays.
    QSignalSpy clicked(bitBtn, &QPushButton::clicked);
    QTest::keyClick(bitBtn, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), bitBtn);
}

TEST_F(GControlsTest, ListExtentFollowsTheWidestItem) {
    // SizeAfterInsert is still off here, so adding an item leaves the extent at zero.
    list->AddItem("before");  // nothing measured before the form turns it on
    EXPECT_EQ(list->HorizontalExtent(), 0);
    list->SizeAfterInsert = true;
    // Stored in the ANSI encoding the list keeps; the accented letters make the width depend on
    // decoding the text correctly.
    const std::string wide = Utf8ToAnsi("Velmi dlouhá položka seznamu tiskáren");
    list->AddItem("a");
    list->AddItem(wide);
    list->AddItem("b\tc");
    // The expected extent comes from the list's own measurement; the next check pins it to the
    // font advance of the UTF-8 text plus 10 pixels.
    const int wideExtent = ListboxItemExtent(list->TabbedTextWidth(wide));
    EXPECT_EQ(list->HorizontalExtent(), wideExtent);
    EXPECT_EQ(wideExtent, QFontMetrics(list->font()).horizontalAdvance(QString::fromUtf8(AnsiToUtf8(wide))) + 10);
    // A tab goes to the one tab stop of 32 dialog units.
    EXPECT_EQ(list->TabbedTextWidth("b\tc"), DialogUnitsToPixelsX(32, &list->font()) +
                                                 QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("c")));

    // The items are now "before", "a", the wide text and "b\tc"; index 0 is "before", which is not
    // the widest.
    list->DeleteItem(0);  // not the widest: unchanged
    EXPECT_EQ(list->HorizontalExtent(), wideExtent);
    // After the first deletion, index 1 holds the wide item; removing it makes the extent be
    // recomputed from the remaining "a" and "b\tc".
    list->DeleteItem(1);  // the widest: measured again from the rest
    EXPECT_EQ(list->HorizontalExtent(), ListboxItemExtent(list->TabbedTextWidth("b\tc")));
    // For a width of 70000 the expected result is 0xFFFF.
    EXPECT_EQ(ListboxItemExtent(70000), 0xFFFF);
}

TEST_F(GControlsTest, RequiredListShowsYellowOnlyWithoutAChoice) {
    // Being required alone does not colour an empty list.
    list->SetRequired(true);
    EXPECT_EQ(list->CurrentColor(), clWindow);  // an empty list is not missing a choice
    list->AddItem("HP");
    // TColor(65535) is the colour expected when items exist and none is chosen.
    EXPECT_EQ(list->CurrentColor(), TColor(65535));  // items, and none chosen
    list->AddItem("Epson");
    // With the focus the expected colour becomes TColor(12713983), and it returns to TColor(65535)
    // once the focus leaves, so the focus colour wins over the required one.
    list->setFocus();
    EXPECT_EQ(list->CurrentColor(), TColor(12713983));
    first->setFocus();
    EXPECT_EQ(list->CurrentColor(), TColor(65535));
    // Choosing an item brings back clWindow.
    list->SetItemIndex(1);
    EXPECT_EQ(list->CurrentColor(), clWindow);
    // Clearing the choice while not required and then requiring again recolours from the current
    // state; requiring a list that has a choice keeps clWindow.
    list->SetRequired(false);
    list->SetItemIndex(-1);
    list->SetRequired(true);
    EXPECT_EQ(list->CurrentColor(), TColor(65535));
    list->SetItemIndex(0);
    list->SetRequired(true);  // a chosen item: not yellow
    EXPECT_EQ(list->CurrentColor(), clWindow);
}

// The caption holds tag-like text and an ampersand. The pixel comparison only proves that
// something is drawn, and Caption() must give back the string unchanged.
TEST_F(GControlsTest, PanelCaptionIsPlainText) {
    TGPanel panel;
    panel.resize(160, 40);
    panel.SetColor(clWhite);
    // Grabbed on a white panel before any caption is set, so the second grab differs only by the
    // caption.
    const QImage empty = panel.grab().toImage();
    panel.SetCaption("<b>&Tisk</b>");
    const QImage withText = panel.grab().toImage();
    EXPECT_NE(empty, withText);
    EXPECT_EQ(panel.Caption(), "<b>&Tisk</b>");
}

}  // namespace
}  // namespace sg
