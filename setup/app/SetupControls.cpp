#include "setup/app/SetupControls.h"

#include "base/Ansi.h"

#include <QDoubleSpinBox>
#include <QLocale>

namespace sg {

QWidget* CreateSpinEdit(QWidget* parent, const char* objectName, double min, double max, double step, int decimals) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    edit->setDecimals(decimals);
    edit->setRange(min, max);
    edit->setSingleStep(step);
    edit->setKeyboardTracking(false);
    return edit;
}

double SpinValue(const QWidget* edit) { return static_cast<const QDoubleSpinBox*>(edit)->value(); }

void SetSpinValue(QWidget* edit, double value) { static_cast<QDoubleSpinBox*>(edit)->setValue(value); }

QFont ToQFont(const TFont& font) {
    QFont qfont(QString::fromStdString(AnsiToUtf8(font.Name)));
    qfont.setPointSize(font.Size() > 0 ? font.Size() : 10);
    qfont.setBold(font.Style.Bold);
    qfont.setItalic(font.Style.Italic);
    qfont.setUnderline(font.Style.Underline);
    qfont.setStrikeOut(font.Style.StrikeOut);
    return qfont;
}

void AssignQFont(TFont& font, const QFont& qfont) {
    font.Name = Utf8ToAnsi(qfont.family().toStdString());
    if (qfont.pointSize() > 0) font.SetSize(qfont.pointSize());
    font.Style.Bold = qfont.bold();
    font.Style.Italic = qfont.italic();
    font.Style.Underline = qfont.underline();
    font.Style.StrikeOut = qfont.strikeOut();
}

}  // namespace sg
