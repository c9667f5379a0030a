/*
 * A top-level dialog base with a title and a close button, sized 641 x 339 at first and given the
 * product icon. It draws a substitute icon when the resource is missing.
 */
#include "gui/dialogs/TBaseDialog.h"

#include "gui/UiBasics.h"
#include "gui/WindowHelpers.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace sg {

TBaseDialog::TBaseDialog(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    resize(641, 339);
    setWindowIcon(LoadResIcon("Z-SPOOLGATE"));
}

QIcon TBaseDialog::LoadResIcon(const std::string& name) {
    const QString path = QStringLiteral(":/icons/%1.png").arg(QString::fromStdString(name));
    if (QFile::exists(path)) return QIcon(path);
    // A plain mark: a dark square with the product's initial.
    QPixmap pixmap(32, 32);
    pixmap.fill(ToQColor(4473924));
    QPainter painter(&pixmap);
    painter.setPen(ToQColor(15327623));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("S"));
    painter.end();
    return QIcon(pixmap);
}

void TBaseDialog::setVisible(bool visible) {
    // Set only on the step from hidden to shown, because changing window flags hides the window. A
    // TopMost changed while the dialog is visible takes effect at the next show.
    if (visible && !isVisible()) setWindowFlag(Qt::WindowStaysOnTopHint, TopMost);
    QDialog::setVisible(visible);
    if (visible && !TopMost) ForceForegroundWindow(this);
}

}  // namespace sg
