#pragma once

#include "gui/fields/TGCustomComboEdit.h"

#include <string>

namespace sg {

// The numeric edit: while it has the focus it shows the raw number for typing ("1234,5");
// otherwise it paints the value formatted by DisplayFormat ("1 234,50"), aligned by Alignment.
// Only keys that keep the text a number are taken (a sign typed anywhere toggles the sign, a
// decimal typed past DecimalPlaces overwrites the last one), and the range is checked when the
// control is left: an out-of-range number is reported and keeps the focus. OrigValue is the
// number at the last accepted value; Esc brings it back.
class TGCustomNumEdit : public TGCustomComboEdit {
    Q_OBJECT
public:
    explicit TGCustomNumEdit(QWidget* parent = nullptr);

    bool BeepOnError = true;
    bool CheckOnExit = false;

    // The number of the text (limited to the range); MinValue when the text is no number.
    double Value() const;
    // Sets the number (no range check); it becomes the accepted value.
    void SetValue(double value);
    // Sets the edit text from a typed form ("1 234,5"); it becomes the accepted value.
    void SetNumText(const std::string& text);

    double MinValue() const { return minValue_; }
    void SetMinValue(double value);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value);
    int DecimalPlaces() const { return decimalPlaces_; }
    void SetDecimalPlaces(int places);
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const std::string& format);
    bool ZeroEmpty() const { return zeroEmpty_; }
    void SetZeroEmpty(bool on);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

    // Whether the raw number is shown for typing (the control has the focus).
    bool Editing() const { return editing_; }
    // The value as it is painted without the focus.
    virtual std::string GetValueText() const;
    // The edit text shows the stored value again.
    void Reset();
    // The number limited by the range rule; with raiseIt an out-of-range number throws
    // NumberInputError with the range message.
    double LimitToRange(bool raiseIt, double value) const;

    bool GetValue(std::string& value, std::string& errorText) override;
    void SaveOrigValue() override;
    void RestoreOrigValue() override;
    bool ValueChanged(bool esc) override;
    bool TryLeave() override;

protected:
    virtual void UpdateEditText();
    virtual std::string GetDefaultFormat() const;
    // The key in and out: accepted (true) with key 0 when the key was handled without typing.
    virtual bool IsKeyAcceptable(char& key);

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetEditing(bool on);
    // The edit text without change notifications, not as the accepted value.
    void SetEditTextQuiet(const std::string& text);
    void Paste();

    double minValue_ = 0;
    double maxValue_ = 0;
    int decimalPlaces_ = 2;
    std::string displayFormat_;
    bool zeroEmpty_ = true;
    Qt::Alignment alignment_ = Qt::AlignRight;
    bool editing_ = false;
    double origNumber_ = 0;
};

}  // namespace sg
