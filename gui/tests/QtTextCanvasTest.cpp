// The tagged-text routines on a Qt painter, the tagged label, the hourglass and the waiting helper.
#include "base/drawing/TaggedText.h"
#include "base/process/WaitCursor.h"
#include "base/text/Ansi.h"
#include "gui/TQtTextCanvas.h"
#include "gui/WindowHelpers.h"
#include "gui/controls/TGLabel.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace sg {
namespace {

// The columns holding a pixel of the colour.
int InkColumns(const QImage& image, const QColor& ink) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == ink) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

QImage Draw(const std::string& text, QFont font) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtTextCanvas canvas(&painter, font, clBlack, clNone);
    ItemHtDraw(canvas, TRect{0, 0, 400, 60}, 0, text, false, false);
    return image;
}

class QtTextCanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
};

TEST_F(QtTextCanvasTest, TagsChangeTheFontAndAreNotDrawn) {
    QFont font = QApplication::font();
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    QFont bold = font;
    bold.setBold(true);

    // "<b>Faktura</b>" is the word in bold, as wide as bold text, and no "<b>" is drawn.
    TQtTextCanvas measure(nullptr, font, clBlack, clNone);
    EXPECT_EQ(ItemHtWidth(measure, TRect{}, 0, "<b>Faktura</b>", false),
              QFontMetrics(bold).horizontalAdvance(QStringLiteral("Faktura")));
    EXPECT_EQ(Draw("<b>Faktura</b>", font), Draw("Faktura", bold));
    EXPECT_NE(Draw("<b>Faktura</b>", font), Draw("Faktura", font));

    // A colour tag colours only its part.
    const QImage coloured = Draw("Stav: <c:clRed>chyba</c> tisku", font);
    EXPECT_GT(InkColumns(coloured, QColor(255, 0, 0)), 10);
    EXPECT_GT(InkColumns(coloured, QColor(0, 0, 0)), 10);

    // CR LF starts a second line.
    TQtTextCanvas lines(nullptr, font, clBlack, clNone);
    EXPECT_EQ(ItemHtRect(lines, TRect{}, 0, "<i>a</i>\r\nb", false, false).Height(), 2 * QFontMetrics(font).height());
}

TEST_F(QtTextCanvasTest, LabelsShowTextNotMarkup) {
    TGLabel label;
    label.SetCaption("<img src=\"/etc/passwd\"> & <a href=x>y</a>");  // no tag of ours: shown as it is
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), "<img src=\"/etc/passwd\"> & <a href=x>y</a>");
    label.SetCaption(Utf8ToAnsi("<b>Tučně</b>\r\ndruhý řádek"));
    EXPECT_EQ(label.text().toStdString(), "Tučně\ndruhý řádek");  // the plain form, for reading
    QFont font = label.font();
    const QSize size = label.CaptionSize();
    EXPECT_EQ(size.height(), 2 * QFontMetrics(font).height());
    EXPECT_GE(label.sizeHint().height(), size.height());  // layouts give it both lines
}

TEST_F(QtTextCanvasTest, HourglassAndWaiting) {
    TQtWaitCursorHost host;
    SetWaitCursorHost(&host);
    StartWait();
    StartWait();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    StopWait();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);  // only the outermost pair restores
    StopWait();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetWaitCursorHost(nullptr);

    FakeUiServices ui;
    ui.StepPerPump = 100;
    Wait(1000);  // events run while waiting, until the clock has moved on
    EXPECT_GE(ui.Now, 1000);
    EXPECT_GE(ui.Pumps, 10);

    QWidget window;
    window.show();
    ForceForegroundWindow(&window);
    ForceForegroundWindow(nullptr);  // nothing to bring forward: nothing happens
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace sg
