/*
 * Builds the window's spin edits and converts fonts between the stored form and Qt. SpinValue and
 * SetSpinValue expect a widget made by CreateSpinEdit, because they cast it without a check.
 */
#include "setup/app/SetupControls.h"

#include "base/text/Ansi.h"
#include "gui/fields/NumEditText.h"
#include "gui/fields/TGSpinEdit.h"

#include <QFontMetrics>
#include <QToolButton>

#include <algorithm>

namespace sg {

QWidget* CreateSpinEdit(QWidget* parent, const char* objectName, double min, double max, double step, int decimals) {
    auto* edit = new TGSpinEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->SetValueType(vtFloat);
    edit->SetDecimalPlaces(decimals);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    edit->SetIncrement(step);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->ArrowKeys = false;
    edit->WhenValid = wvOnExit;
    // Never narrower than its widest value with the arrows; wider where the layout has room.
    const QFontMetrics metrics = edit->fontMetrics();
    int widest = 0;
    // Both ends of the range are measured in the field's own format (decimals 2 gives the mask
    // 0.00), and the wider text sets the width.
    for (const double value : {min, max})
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(
                                      AnsiToUtf8(FormatFloat("0." + MakeStr('0', decimals), value)))));
    // Adds room for one more digit, the arrow button and a fixed 12-pixel margin.
    edit->setMinimumWidth(widest + metrics.horizontalAdvance(QLatin1Char('0')) + edit->UpButton()->sizeHint().width() +
                          12);
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return edit;
}

double SpinValue(const QWidget* edit) { return static_cast<const TGSpinEdit*>(edit)->Value(); }

void SetSpinValue(QWidget* edit, double value) { static_cast<TGSpinEdit*>(edit)->SetValue(value); }

QFont ToQFont(const TFont& font) {
    QFont qfont(QString::fromStdString(AnsiToUtf8(font.Name)));
    // A stored size of 0 or less opens at 10 points.
    qfont.setPointSize(font.Size() > 0 ? font.Size() : 10);
    qfont.setBold(font.Style.Bold);
    qfont.setItalic(font.Style.Italic);
    qfont.setUnderline(font.Style.Underline);
    qfont.setStrikeOut(font.Style.StrikeOut);
    return qfont;
}

void AssignQFont(TFont& font, const QFont& qfont) {
    // Names pass between Qt's UTF-8 and the stored ANSI form.
    font.Name = Utf8ToAnsi(qfont.family().toStdString());
    // A font sized in pixels reports no point size, so the stored size stays.
    if (qfont.pointSize() > 0) font.SetSize(qfont.pointSize());
    font.Style.Bold = qfont.bold();
    font.Style.Italic = qfont.italic();
    font.Style.Underline = qfont.underline();
    font.Style.StrikeOut = qfont.strikeOut();
}

}  // namespace sg
