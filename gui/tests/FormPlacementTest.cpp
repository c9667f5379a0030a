// Window placement in the ini file: saved on close, restored on show, and not restored where it
// would put the window out of sight or at the wrong scale.
#include "base/ini/TGIniFile.h"
#include "gui/ScreenFit.h"
#include "gui/dialogs/PlacementScreen.h"
#include "gui/dialogs/TGFormPlacement.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace sg {
namespace {

class FormPlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("SPOOLGATE.INI")).toStdString();
        const QWidget probe;
        screen = PlacementScreenOf(probe);
        res = ScreenKey("", screen);
        ppi = screen.PixelsPerInch;
    }
    void Store(const std::string& key, const std::string& value) {
        TGIniFile::UpdateLocked(ini, [&](TGIniFile& f) { f.WriteString("TPdfViewer", key, value); });
    }
    std::string Read(const std::string& key) { return TGIniFile(ini).ReadString("TPdfViewer", key, "?"); }

    // A window with its placement, shown at the default place first.
    struct Window {
        explicit Window(const std::string& ini) : placement(&widget) {
            placement.IniFileName = ini;
            placement.IniSection = "TPdfViewer";
            widget.setGeometry(40, 50, 300, 200);
        }
        QWidget widget;
        TGFormPlacement placement;
    };

    QTemporaryDir dir;
    std::string ini;
    TPlacementScreen screen;
    std::string res;
    int ppi = 96;
};

TEST(FormPlacement, ParsesRectanglesAndKeys) {
    test::EnsureOffscreenApplication();
    const QRect def(10, 20, 100, 50);
    EXPECT_EQ(ParsePlacementRect("1,2,301,202", def), QRect(1, 2, 300, 200));
    EXPECT_EQ(ParsePlacementRect("200", def), QRect(QPoint(200, 20), QPoint(109, 69)));
    EXPECT_EQ(ParsePlacementRect("x, 5 ,,y", def), QRect(QPoint(10, 5), QPoint(109, 69)));
    EXPECT_EQ(ParsePlacementRect("", def), def);
    EXPECT_EQ(ScreenKey("NormPos", {QSize(1920, 1080), 96}), "NormPos(1920x1080)");
    EXPECT_EQ(ScreenKey("NormPos", {QSize(1280, 1024), 192}), "NormPos(1280x1024@192)");
    QWidget form;
    EXPECT_EQ(GetDefaultSection(&form), "QWidget");
}

TEST_F(FormPlacementTest, SavedOnCloseRestoredOnShow) {
    {
        Window w(ini);
        w.widget.show();
        w.widget.setGeometry(100, 120, 320, 210);
        w.widget.close();
    }
    EXPECT_EQ(Read("NormPos"), "100,120,420,330");
    EXPECT_EQ(Read("NormPos" + res), "100,120,420,330");
    EXPECT_EQ(Read("ShowCmd"), "1");
    EXPECT_EQ(Read("PixelsPerInch"), std::to_string(ppi));
    EXPECT_EQ(Read("Visible"), "0");

    Window again(ini);
    again.widget.show();
    EXPECT_EQ(again.widget.geometry(), QRect(100, 120, 320, 210));
}

// A dialog's place is saved however it ends, not only by its close box; a window destroyed while
// still open saves its place too, marked "Visible".
TEST_F(FormPlacementTest, SavedWhenADialogEndsAndWhenDestroyedOpen) {
    struct Case {
        const char* name;
        std::function<void(QDialog&)> end;
    } cases[] = {
        {"OK", [](QDialog& d) { d.accept(); }},
        {"Storno", [](QDialog& d) { d.reject(); }},
        {"Esc", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](QDialog& d) { d.close(); }},
    };
    int left = 100;
    for (const Case& c : cases) {
        QDialog dialog;
        TGFormPlacement placement(&dialog);
        placement.IniFileName = ini;
        placement.IniSection = "TPdfViewer";
        dialog.setGeometry(40, 50, 300, 200);
        dialog.show();
        dialog.setGeometry(left, 120, 300, 200);
        c.end(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(Read("NormPos"), std::to_string(left) + ",120," + std::to_string(left + 300) + ",320") << c.name;
        EXPECT_EQ(Read("Visible"), "0") << c.name;
        left += 10;
    }

    auto* window = new QWidget;
    auto* placement = new TGFormPlacement(window);
    placement->IniFileName = ini;
    placement->IniSection = "TPdfViewer";
    window->show();
    window->setGeometry(200, 150, 320, 210);
    delete window;
    EXPECT_EQ(Read("NormPos"), "200,150,520,360");
    EXPECT_EQ(Read("Visible"), "1");
}

// A place is restored only on the screen it was stored for, of the same size at the same scale: a
// place of a smaller screen, or of this one at twice the scale, would put the window in a corner,
// and the plain key (which older versions wrote alone) says nothing of its screen. The window then
// opens where it opens without a place; a save leaves the other screens' places as they were.
TEST_F(FormPlacementTest, OnlyThePlaceOfThisScreenIsRestored) {
    const std::string atTwiceTheScale = ScreenKey("NormPos", {screen.Pixels, screen.PixelsPerInch * 2});
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> stored;
        QRect expected;
    } cases[] = {
        {"this screen's place",
         {{"NormPos", "10,10,310,210"}, {"NormPos" + res, "50,60,350,260"}},
         QRect(50, 60, 300, 200)},
        {"the plain key alone", {{"NormPos", "10,10,310,210"}}, QRect(40, 50, 300, 200)},
        {"another screen's place", {{"NormPos(1024x768)", "70,70,370,270"}}, QRect(40, 50, 300, 200)},
        {"this screen at twice the scale", {{atTwiceTheScale, "2,64,302,264"}}, QRect(40, 50, 300, 200)},
    };
    for (const Case& c : cases) {
        QFile::remove(QString::fromStdString(ini));
        for (const auto& [key, value] : c.stored) Store(key, value);
        Store("PixelsPerInch", std::to_string(ppi));
        Window w(ini);
        w.widget.show();
        EXPECT_EQ(w.widget.geometry(), c.expected) << c.name;
        w.widget.close();
        for (const auto& [key, value] : c.stored) {
            if (key != "NormPos" && key != "NormPos" + res) { EXPECT_EQ(Read(key), value) << c.name; }
        }
        EXPECT_EQ(Read("NormPos" + res), Read("NormPos")) << c.name;
    }
}

TEST_F(FormPlacementTest, UnusablePositionsKeepTheDefaultPlace) {
    struct Case {
        const char* name;
        std::string normPos;
    } cases[] = {
        {"off every screen", "5000,5000,5300,5200"},
        {"left of every screen", "-900,10,-600,210"},
        {"empty rectangle", "100,100,100,100"},
        {"damaged", "a,b,c,d"},
    };
    for (const Case& c : cases) {
        Store("NormPos" + res, c.normPos);
        Window w(ini);
        w.widget.show();
        EXPECT_EQ(w.widget.geometry(), QRect(40, 50, 300, 200)) << c.name;
    }
    // The state is restored even where the position is not.
    Store("ShowCmd", "3");
    Window w(ini);
    w.widget.show();
    EXPECT_TRUE(w.widget.windowState() & Qt::WindowMaximized);
}

// A stored place that reaches beyond the screen (stored at another resolution, or on a larger
// monitor) is brought wholly onto the screen, frame included: moved in, with a strip of the screen
// beside it, and shrunk only where the window is larger than the screen, never below its minimum
// size. A size below the minimum (stored by an older build) grows to it.
TEST_F(FormPlacementTest, RestoredPlacesStayWithinTheScreen) {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QMargins m;  // what the frame adds on each side
    {
        QWidget probe;
        probe.setGeometry(100, 100, 300, 200);
        probe.show();
        const QRect f = probe.frameGeometry(), g = probe.geometry();
        m = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    const QSize noMinimum(0, 0);
    struct Case {
        const char* name;
        QRect stored;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"beyond the bottom edge", QRect(100, a.bottom() - 100, 300, 200), noMinimum,
         QRect(100, a.bottom() + 1 - m.bottom() - 200 - kEdgeMargin, 300, 200)},
        {"beyond the right edge", QRect(a.right() - 50, 100, 300, 200), noMinimum,
         QRect(a.right() + 1 - m.right() - 300 - kEdgeMargin, 100, 300, 200)},
        {"beyond the left edge", QRect(a.left() - 100, 100, 300, 200), noMinimum,
         QRect(a.left() + m.left() + kEdgeMargin, 100, 300, 200)},
        {"larger than the screen", QRect(a.left() + 20, a.top() + 30, a.width() + 200, a.height() + 300), noMinimum,
         a.marginsRemoved(m)},
        {"smaller than its minimum", QRect(100, 120, 100, 80), QSize(300, 200), QRect(100, 120, 300, 200)},
        {"smaller than its minimum, in the corner", QRect(a.right() - 150, a.bottom() - 120, 100, 80), QSize(300, 200),
         QRect(a.right() + 1 - m.right() - 300 - kEdgeMargin, a.bottom() + 1 - m.bottom() - 200 - kEdgeMargin, 300,
               200)},
        {"minimum wider than the screen", QRect(a.left() + 20, a.top() + 30, a.width() + 200, a.height() + 300),
         QSize(a.width() + 100, 100),
         QRect(a.left() + m.left(), a.top() + m.top(), a.width() + 100, a.height() - m.top() - m.bottom())},
    };
    for (const Case& c : cases) {
        Store("NormPos" + res, std::to_string(c.stored.left()) + "," + std::to_string(c.stored.top()) + "," +
                                   std::to_string(c.stored.right() + 1) + "," + std::to_string(c.stored.bottom() + 1));
        Store("PixelsPerInch", std::to_string(ppi));
        Window w(ini);
        w.widget.setMinimumSize(c.minimum);
        w.widget.show();
        QApplication::processEvents();
        EXPECT_EQ(w.widget.geometry(), c.expected) << c.name;
        if (c.minimum.width() <= a.width()) { EXPECT_TRUE(a.contains(w.widget.frameGeometry())) << c.name; }
    }
}

TEST_F(FormPlacementTest, FixedSizeAndVersion) {
    Store("NormPos" + res, "60,70,600,500");
    Store("PixelsPerInch", std::to_string(ppi));
    {
        Window w(ini);
        w.widget.setFixedSize(300, 200);
        w.widget.show();
        EXPECT_EQ(w.widget.geometry(), QRect(60, 70, 300, 200));  // its own size at the stored place
    }
    {
        Window w(ini);
        w.placement.Version = 1;  // no "FormVersion" in the file: nothing restored...
        w.widget.show();
        EXPECT_EQ(w.widget.geometry(), QRect(40, 50, 300, 200));
        w.widget.close();
    }
    EXPECT_EQ(Read("NormPos" + res), "40,50,340,250");  // ...yet saved on close
}

}  // namespace
}  // namespace sg
