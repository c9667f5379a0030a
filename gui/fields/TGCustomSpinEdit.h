#pragma once

#include "gui/fields/TGCustomMaskEdit.h"

#include <functional>
#include <string>

class QToolButton;

namespace sg {

// How a spin edit reads and writes its number.
enum TValueType { vtInteger, vtFloat, vtHex };

// A masked validating edit with up and down arrows that step an integer, decimal or hexadecimal
// value by Increment within [MinValue, MaxValue] (equal bounds: no range). The Up and Down keys
// step too (ArrowKeys). Only keys that fit the value type are taken. Leaving the control reads
// the number (an unreadable one is reported in an error box and keeps the focus), holds it to the
// range (an out-of-range one is reported the same way) and writes it back in its normal form,
// which becomes OrigValue.
class TGCustomSpinEdit : public TGCustomMaskEdit {
    Q_OBJECT
public:
    explicit TGCustomSpinEdit(QWidget* parent = nullptr);

    std::function<void(TGCustomSpinEdit& sender)> OnTopClick;
    std::function<void(TGCustomSpinEdit& sender)> OnBottomClick;
    bool ArrowKeys = true;
    bool DisableRangeChecking = false;

    // The number of the text; MinValue when the text is none. Never throws.
    double Value() const;
    // Writes the number in the value type's form; it becomes the accepted value.
    void SetValue(double value);
    TValueType ValueType() const { return valueType_; }
    void SetValueType(TValueType type);
    int DecimalPlaces() const { return decimalPlaces_; }
    void SetDecimalPlaces(int places);
    double Increment() const { return increment_; }
    void SetIncrement(double increment) { increment_ = increment; }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }
    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool on) { editorEnabled_ = on; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    // The text converts to a number of the value type.
    bool IsOk() const;

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    // The number held to the range (unless DisableRangeChecking); with raiseIt a number that had
    // to change throws NumberInputError with the range message.
    double LimitToRange(bool raiseIt, double value) const;

    virtual void UpClick();
    virtual void DownClick();

    bool GetValue(std::string& value, std::string& errorText) override;
    void SaveOrigValue() override;
    void RestoreOrigValue() override;
    bool ValueChanged(bool esc) override;
    bool TryLeave() override;

protected:
    // The key in and out: accepted (true) with key 0 when it was handled without typing.
    virtual bool IsKeyAcceptable(char& key);
    virtual std::string GetDefaultFormat() const;

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The number of the text by the value type; throws NumberInputError when it is none and
    // raiseIt is set, else answers MinValue.
    double ReadValueFromText(bool raiseIt) const;
    void SetValueText(bool saveAsOrig, double value);
    void Step(double delta, const std::function<void(TGCustomSpinEdit&)>& after);
    void Layout();

    QToolButton* up_;
    QToolButton* down_;
    TValueType valueType_ = vtInteger;
    int decimalPlaces_ = 2;
    double increment_ = 1;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool editorEnabled_ = true;
    bool readOnly_ = false;
    double origNumber_ = 0;
};

}  // namespace sg
