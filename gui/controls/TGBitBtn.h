#pragma once

#include "gui/controls/TGButton.h"

namespace sg {

// The button with a picture: Enter acts as Tab by default, whatever the modifiers held with it.
class TGBitBtn : public TGButton {
    Q_OBJECT
public:
    explicit TGBitBtn(QWidget* parent = nullptr) : TGBitBtn(QString(), parent) {}
    TGBitBtn(const QString& caption, QWidget* parent) : TGButton(caption, parent) { EnterIsTab = true; }

protected:
    bool EnterMovesOn(Qt::KeyboardModifiers) const override { return EnterIsTab; }
};

}  // namespace sg
