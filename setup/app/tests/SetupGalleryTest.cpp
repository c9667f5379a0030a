// Pictures of every tab of the settings window with the fixture settings loaded, rendered
// offscreen into build/gallery/SetupForm_<tab>.png (and SetupForm_<tab>_min.png at the window's
// minimum size) for a reviewer to look at.
#include "setup/app/tests/SetupFormFixture.h"
#include "testsupport/SmallestScreen.h"

#include <QDir>
#include <QImage>
#include <QTabWidget>

namespace sg {
namespace {

using SetupGallery = SetupFormFixture;

void Save(QWidget& window, const QString& name) {
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(QStringLiteral(SG_GALLERY_DIR));
    const QString path = QStringLiteral(SG_GALLERY_DIR "/SetupForm_%1.png").arg(name);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// Every tab at the size the window opens at on a 1280 x 1024 screen, and at its minimum size
// ("_min").
TEST_F(SetupGallery, EveryTab) {
    TMessageWindow monitor(TMonitorLink::kMonitorClass, TMonitorLink::kMonitorTitle, MessageFolder());
    dir_.Write("program/Test.TXT", "test");
    auto form = Open();
    form->SethWind(monitor.Handle());
    EXPECT_TRUE(test::FitsTheSmallestScreen(*form));
    auto* tabs = Child<QTabWidget>(*form, "pcSettings");
    static const char* const names[] = {"Paths",   "Printer", "Lines",    "Fonts", "PDF",
                                        "Signing", "Codes",   "Pictures", "Texts"};
    ASSERT_EQ(tabs->count(), 9);
    for (const auto& [size, suffix] :
         {std::pair{form->OpeningSize(QRect(0, 0, 1280, 1024)), ""}, std::pair{form->minimumSize(), "_min"}}) {
        form->resize(size);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Save(*form, QString::fromLatin1(names[i]) + QLatin1String(suffix));
        }
        tabs->setCurrentIndex(5);
        Child<QTabWidget>(*form, "pcSigning")->setCurrentIndex(1);
        Save(*form, QStringLiteral("AutoSignPaths") + QLatin1String(suffix));
        Child<QTabWidget>(*form, "pcSigning")->setCurrentIndex(0);
    }
    // The control codes sorted by name, with the PCL filter.
    form->resize(form->OpeningSize(QRect(0, 0, 1280, 1024)));
    tabs->setCurrentIndex(6);
    Choose(*form, "cbShowCodeType", "PCL");
    form->Tables().Codes.ClickColumnTitle(2);
    Save(*form, QStringLiteral("CodesSortedAndFiltered"));
    Close(form);
}

}  // namespace
}  // namespace sg
