#pragma once

#include <QString>

#include <initializer_list>

#include <string>

class QComboBox;
class QGridLayout;
class QImage;
class QWidget;

namespace sg {

class TGEdit;
class TGComboBox;
class TGLabel;
class TDib;

// Small helpers the record editors share for their fields.

// A field for a whole number in min..max, as a validating edit. Its value reads as 0 when the
// text is no number and is kept within the range.
TGEdit* NewIntField(QWidget* parent, int min, int max);
int FieldInt(const TGEdit& field);
void SetFieldInt(TGEdit& field, int value);
// A field for a decimal number in min..max (the system's decimal separator).
TGEdit* NewFloatField(QWidget* parent, double min, double max);
double FieldFloat(const TGEdit& field);
void SetFieldFloat(TGEdit& field, double value);

// A list that offers only its items, filled with the UTF-8 texts given.
TGComboBox* NewChoiceList(QWidget* parent, std::initializer_list<const char*> utf8Items);
// The item index, or fallback when index lies outside the list.
void SelectEntry(TGComboBox& list, int index, int fallback = 0);

// A label of the system's text (UTF-8 here) for a field, placed with the field on the next row
// of the grid; the label is returned so that an editor can change it.
TGLabel* AddRow(QGridLayout& grid, const char* utf8Label, QWidget* field, int columnSpan = 1);

// The captions of a stamp's position fields: offsets for a position relative to the control
// code (type 2), distances from the page's edges otherwise.
void LabelPositionFields(TGLabel& x, TGLabel& y, int positionType);

// A bitmap of the print engine as an image for the screen; with maxSide above 0 a larger bitmap
// is sampled down to about that many pixels on its longer side.
QImage DibToImage(const TDib& dib, int maxSide = 0);

// UTF-8 source text as the system's Windows-1250 text.
std::string Ansi(const char* utf8);

}  // namespace sg
