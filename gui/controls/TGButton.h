#pragma once

#include <QPushButton>

#include <functional>

namespace sg {

class TGButton;

using TButtonTabExitEvent = std::function<void(TGButton& sender, Qt::KeyboardModifiers shift)>;

// The push button of the forms: Enter, alone or with Shift, moves on like Tab when EnterIsTab is
// set (off by default: Enter then presses the button), and OnTabExit tells that the button was
// left by Tab or such an Enter. Its caption is plain text.
class TGButton : public QPushButton {
    Q_OBJECT
public:
    explicit TGButton(QWidget* parent = nullptr);
    TGButton(const QString& caption, QWidget* parent);

    bool EnterIsTab = false;
    TButtonTabExitEvent OnTabExit;

    bool DoTabExit() const { return doTabExit_; }

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Whether Enter with these modifiers acts as Tab.
    virtual bool EnterMovesOn(Qt::KeyboardModifiers mods) const;

private:
    bool doTabExit_ = false;
    Qt::KeyboardModifiers shift_ = Qt::NoModifier;
};

}  // namespace sg
