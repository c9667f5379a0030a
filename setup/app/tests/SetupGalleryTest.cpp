// Pictures of every tab of the settings window with the fixture settings loaded, rendered
// offscreen into build/gallery/SetupForm_<tab>.png for a reviewer to look at.
#include "setup/app/tests/SetupFormFixture.h"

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

TEST_F(SetupGallery, EveryTab) {
    TMessageWindow monitor(TMonitorLink::kMonitorClass, TMonitorLink::kMonitorTitle, MessageFolder());
    dir_.Write("program/Test.TXT", "test");
    auto form = Open();
    form->SethWind(monitor.Handle());
    form->resize(1040, 580);
    auto* tabs = Child<QTabWidget>(*form, "pcSettings");
    static const char* const names[] = {"Paths",   "Printer", "Lines",    "Fonts", "PDF",
                                        "Signing", "Codes",   "Pictures", "Texts"};
    ASSERT_EQ(tabs->count(), 9);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        Save(*form, QString::fromLatin1(names[i]));
    }
    tabs->setCurrentIndex(5);
    Child<QTabWidget>(*form, "pcSigning")->setCurrentIndex(1);
    Save(*form, QStringLiteral("AutoSignPaths"));
    // The control codes sorted by name, with the PCL filter.
    tabs->setCurrentIndex(6);
    Choose(*form, "cbShowCodeType", "PCL");
    form->Tables().Codes.ClickColumnTitle(2);
    Save(*form, QStringLiteral("CodesSortedAndFiltered"));
    Close(form);
}

}  // namespace
}  // namespace sg
