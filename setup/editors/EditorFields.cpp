/*
 * Builds and reads the small widgets the record editors share: number fields that carry their
 * range on the widget, drop-down lists, labelled grid rows, the captions of a stamp's position
 * fields, and a conversion from the print engine's bitmap to a screen image. NewNumberField stores
 * a field's range under the properties kMin and kMax. Every reader and writer clamps against those
 * properties, so they are meant for fields made here. Texts given in UTF-8 pass through Utf8ToAnsi
 * before they reach a widget.
 */
#include "setup/editors/EditorFields.h"

#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/TFormatSettings.h"
#include "gui/QtText.h"
#include "gui/controls/TGLabel.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "platform/metafile/TDib.h"

#include <QGridLayout>
#include <QImage>
#include <QIntValidator>

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
// These name the dynamic properties that keep a number field's range on the widget itself.
// FieldInt, FieldFloat and their setters read them back.
const char* kMin = "sgMin";
const char* kMax = "sgMax";

// A right-aligned number field holding 0, its range kept with it.
TGEdit* NewNumberField(QWidget* parent, const QVariant& min, const QVariant& max) {
    auto* field = new TGEdit(parent);
    field->setProperty(kMin, min);
    field->setProperty(kMax, max);
    field->setAlignment(Qt::AlignRight);
    field->setMaximumWidth(90);
    field->SetText("0");
    return field;
}

}  // namespace

TGEdit* NewIntField(QWidget* parent, int min, int max) {
    TGEdit* field = NewNumberField(parent, min, max);
    field->setValidator(new QIntValidator(min, max, field));
    return field;
}

int FieldInt(const TGEdit& field) {
    int value = 0;
    if (!TextToInt(field.Text(), value)) return 0;
    // Only a parsed value is clamped. With a range of 1..100, the text "250" reads as 100.
    return std::clamp(value, field.property(kMin).toInt(), field.property(kMax).toInt());
}

void SetFieldInt(TGEdit& field, int value) {
    // A value outside the range is pulled to the nearer end before it is shown, so
    // SetFieldInt(field, -5) on 0..9 shows "0".
    value = std::clamp(value, field.property(kMin).toInt(), field.property(kMax).toInt());
    field.SetText(std::to_string(value));
}

// No validator is attached, so any text can be typed. FieldFloat reads text that is no number as
// 0.
TGEdit* NewFloatField(QWidget* parent, double min, double max) { return NewNumberField(parent, min, max); }

double FieldFloat(const TGEdit& field) {
    double value = 0;
    // This and SetFieldFloat take the decimal separator from the current format settings, so
    // reading and writing use the same one.
    if (!TextToFloat(field.Text(), value, FormatSettings().DecimalSeparator)) return 0;
    return std::clamp(value, field.property(kMin).toDouble(), field.property(kMax).toDouble());
}

void SetFieldFloat(TGEdit& field, double value) {
    value = std::clamp(value, field.property(kMin).toDouble(), field.property(kMax).toDouble());
    field.SetText(FloatToText(value, FormatSettings().DecimalSeparator));
}

TGComboBox* NewChoiceList(QWidget* parent, std::initializer_list<const char*> utf8Items) {
    auto* list = new TGComboBox(parent);
    list->SetStyle(csDropDownList);
    for (const char* item : utf8Items) list->AddItem(Utf8ToAnsi(item));
    return list;
}

void SelectEntry(TGComboBox& list, int index, int fallback) {
    // With three items, an index of 3 or -1 selects fallback.
    list.SetItemIndex(index >= 0 && index < list.count() ? index : fallback);
}

TGLabel* AddRow(QGridLayout& grid, const char* utf8Label, QWidget* field, int columnSpan) {
    const int row = grid.rowCount();
    auto* label = new TGLabel(grid.parentWidget());
    label->SetCaption(Utf8ToAnsi(utf8Label));
    // The buddy lets the label's mnemonic move focus to the field.
    label->setBuddy(field);
    grid.addWidget(label, row, 0);
    grid.addWidget(field, row, 1, 1, columnSpan);
    return label;
}

void LabelPositionFields(TGLabel& x, TGLabel& y, int positionType) {
    const bool relative = positionType == 2;
    x.SetCaption(Utf8ToAnsi(relative ? "Vodorovný posun (mm):" : "Poloha od levého okraje (mm):"));
    y.SetCaption(Utf8ToAnsi(relative ? "Svislý posun (mm):" : "Poloha od shora (mm):"));
}

QImage DibToImage(const TDib& dib, int maxSide) {
    const int longer = std::max(dib.Width(), dib.Height());
    // step is the rounded-up ratio of the longer side to maxSide. A 1000 x 600 bitmap with maxSide
    // 300 gives step 4 and an image of 250 x 150.
    const int step = maxSide > 0 && longer > maxSide ? (longer + maxSide - 1) / maxSide : 1;
    QImage image((dib.Width() + step - 1) / step, (dib.Height() + step - 1) / step, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Each screen pixel takes the top-left source pixel of its step-by-step block, with no
            // averaging. The colour's low byte is used as red, the next as green and the third as
            // blue.
            const TColorRef c = dib.PixelColor(x * step, y * step);
            line[x] =
                qRgb(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF));
        }
    }
    return image;
}

std::string Ansi(const char* utf8) { return Utf8ToAnsi(utf8); }

}  // namespace sg
