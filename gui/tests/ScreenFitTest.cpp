// Windows kept on the screen, frame included: moved in where they reach beyond it, shrunk only
// where they are larger, never below their minimum.
#include "gui/ScreenFit.h"
#include "gui/TScreenKeeper.h"
#include "gui/dialogs/TBaseDialog.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include <functional>
#include <memory>

namespace sg {
namespace {

TEST(ScreenFit, PlacesLieWhollyWithinTheAreaFrameIncluded) {
    // A screen right of another, with a panel along its top, and a window manager's frame: a title
    // bar of 20 pixels, borders of 1 and a bottom handle of 5. A window moved in keeps a strip of
    // 24 pixels of the screen beside it where there is room for one.
    const QRect area(1280, 30, 1024, 738);
    const QMargins frame(1, 20, 1, 5);
    const QSize none(0, 0);
    struct Case {
        const char* name;
        QRect inner;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"within: stays", QRect(1400, 100, 600, 400), none, QRect(1400, 100, 600, 400)},
        {"only the bottom handle beyond", QRect(1400, 763 - 400 + 3, 600, 400), none, QRect(1400, 363 - 24, 600, 400)},
        {"beyond the bottom", QRect(1400, 600, 600, 400), none, QRect(1400, 363 - 24, 600, 400)},
        {"title bar under the panel", QRect(1400, 40, 600, 400), none, QRect(1400, 50 + 24, 600, 400)},
        {"beyond the right", QRect(2000, 100, 600, 400), none, QRect(2303 - 600 - 24, 100, 600, 400)},
        {"beyond the left, on the other screen", QRect(1000, 100, 600, 400), none, QRect(1281 + 24, 100, 600, 400)},
        {"larger than the area", QRect(1300, 50, 1200, 900), none, QRect(1281, 50, 1022, 713)},
        {"a strip as wide as the room beside", QRect(1320, 50, 1000, 400), none, QRect(1281 + 11, 50, 1000, 400)},
        {"larger, shrunk only to its minimum", QRect(1300, 50, 1200, 900), QSize(1100, 800),
         QRect(1281, 50, 1100, 800)},
        {"below its minimum", QRect(1400, 100, 200, 100), QSize(660, 411), QRect(1400, 100, 660, 411)},
        {"wholly beside the area: to its centre", QRect(5000, 3000, 600, 400), none,
         QRect(1280 + (1024 - 602) / 2 + 1, 30 + (738 - 425) / 2 + 20, 600, 400)},
    };
    for (const Case& c : cases) {
        const QRect fitted = FitIntoArea(c.inner, frame, area, c.minimum);
        EXPECT_EQ(fitted, c.expected) << c.name;
        if (c.minimum.width() <= area.width() && c.minimum.height() <= area.height()) {
            EXPECT_TRUE(area.contains(fitted.marginsAdded(frame))) << c.name;
        }
    }
}

// A dialog that opens centred on its owner, as the record editors do.
class CentredOnOwner : public QDialog {
public:
    explicit CentredOnOwner(QWidget* owner) : QDialog(owner) { resize(600, 580); }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
    }
};

// Every window of the programs, dialog or not, opens wholly on its screen and stays so when it
// grows: whether it placed itself beyond the bottom or grew there after it opened.
TEST(ScreenKeeper, DialogsOpenAndGrowWithinTheScreen) {
    test::EnsureOffscreenApplication();
    TScreenKeeper keeper;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner sits low on the screen, as a settings window moved down does.
    QWidget owner;
    owner.setGeometry(area.left() + 50, area.bottom() - 200, 500, 150);
    owner.show();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"centred on a low owner", [&] { return std::make_unique<CentredOnOwner>(&owner); }},
        {"base dialog placed low",
         [&] {
             auto dialog = std::make_unique<TBaseDialog>();
             dialog->move(area.left() + 100, area.bottom() - 100);
             return dialog;
         }},
        {"message box placed low",
         [&] {
             auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Varování"),
                                                      QStringLiteral("Soubor nelze vytvořit!"));
             box->move(area.left() + 100, area.bottom() - 20);
             return box;
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> window = c.make();
        window->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(window->frameGeometry())) << c.name << " opens beyond the screen";
        // It grows (a certificate picked, a panel shown) by 200 pixels.
        window->resize(window->width(), window->height() + 200);
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(window->frameGeometry())) << c.name << " grows beyond the screen";
        window->hide();
    }
}

}  // namespace
}  // namespace sg
