// The small layer: stored colours and shortcuts, the layout rounding, dialog units, the address
// check.
#include "gui/TQtUiServices.h"
#include "gui/UiBasics.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace sg {
namespace {

// The cases fix the byte order: 65535 becomes (255, 255, 0), so red is the lowest byte and blue
// the third. System colours follow the application palette, and clNone gives an invalid colour.
TEST(UiBasics, StoredColoursBecomeTheirRgb) {
    test::EnsureOffscreenApplication();
    struct Case {
        TColor stored;
        QColor expected;
    } cases[] = {
        {12713983, QColor(255, 255, 193)}, {65535, QColor(255, 255, 0)},      {12632256, QColor(192, 192, 192)},
        {4473924, QColor(68, 68, 68)},     {15327623, QColor(135, 225, 233)}, {clBlue, QColor(0, 0, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(ToQColor(c.stored), c.expected) << c.stored;
    // Converting the first case back gives the same stored number.
    EXPECT_EQ(FromQColor(QColor(255, 255, 193)), 12713983);
    EXPECT_EQ(ToQColor(clWindow), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(ToQColor(clBtnFace), QApplication::palette().color(QPalette::Button));
    EXPECT_FALSE(ToQColor(clNone).isValid());
}

TEST(UiBasics, StoredShortcutsAreQtKeySequences) {
    struct Case {
        TShortCut stored;
        QKeySequence expected;
    } cases[] = {
        {114, QKeySequence(Qt::Key_F3)},
        {32808, QKeySequence(Qt::ALT | Qt::Key_Down)},
        {scCtrl | 'C', QKeySequence(Qt::CTRL | Qt::Key_C)},
        {scShift | scCtrl | 0x2E, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete)},
        {scCtrl | 0x0D, QKeySequence(Qt::CTRL | Qt::Key_Return)},
    };
    // Each pair is checked both ways, so a stored shortcut survives a trip through a Qt key
    // sequence.
    for (const Case& c : cases) {
        EXPECT_EQ(ToKeySequence(c.stored), c.expected) << c.stored;
        EXPECT_EQ(FromKeySequence(c.expected), c.stored) << c.stored;
    }
    EXPECT_TRUE(ToKeySequence(0xFF).isEmpty());  // no such key
    EXPECT_EQ(FromKeySequence(QKeySequence()), scNone);
}

TEST(UiBasics, DialogUnitsFollowTheFont) {
    test::EnsureOffscreenApplication();
    QFont small = QApplication::font();
    small.setPixelSize(11);
    QFont large = small;
    large.setPixelSize(22);
    // At an 11-pixel font, 32 units come to more than 32 and fewer than 128 pixels. Doubling the
    // font gives more pixels, and zero units stay zero.
    const int a = DialogUnitsToPixelsX(32, &small);
    EXPECT_GT(a, 32);
    EXPECT_LT(a, 128);
    EXPECT_GT(DialogUnitsToPixelsX(32, &large), a);
    EXPECT_EQ(DialogUnitsToPixelsX(0, &small), 0);
}

// The scheme is matched regardless of case, as FTP shows. A file URL, a bare path, javascript and
// an empty string are all refused.
TEST(UiBasics, OnlyWebAndMailAddressesAreOpened) {
    EXPECT_TRUE(IsOpenableUrl("https://example.org/spoolgate"));
    EXPECT_TRUE(IsOpenableUrl("http://example.org"));
    EXPECT_TRUE(IsOpenableUrl("mailto:podpora@example.org"));
    EXPECT_TRUE(IsOpenableUrl("FTP://example.org/x"));
    EXPECT_FALSE(IsOpenableUrl("file:///usr/bin/xterm"));
    EXPECT_FALSE(IsOpenableUrl("/usr/bin/xterm"));
    EXPECT_FALSE(IsOpenableUrl("javascript:alert(1)"));
    EXPECT_FALSE(IsOpenableUrl(""));
}

TEST(UiBasics, ApplicationTitleAndMainForm) {
    test::EnsureOffscreenApplication();
    SetApplicationTitle("Spoolgate");
    EXPECT_EQ(ApplicationTitle(), "Spoolgate");
    {
        QWidget form;
        SetMainForm(&form);
        EXPECT_EQ(MainForm(), &form);
    }
    EXPECT_EQ(MainForm(), nullptr);  // a destroyed window is no main window
}

}  // namespace
}  // namespace sg
