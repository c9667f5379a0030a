#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <string>

class QWidget;

namespace sg {

// What a placement restores.
enum TPlacementOption : unsigned { fpState = 1, fpPosition = 2 };

// Remembers where a window was: restores its position (and, if asked, its state) in an ini file
// section when it is first shown, and saves them when it is closed: a dialog when it finishes (OK,
// Storno, Esc or the close box), another window by its close box, and a window destroyed while
// still open then ("Visible" 1). A position is restored only on the screen it was saved for, of
// the same size at the same scale (PlacementScreen.h), and only where it still lies on a screen;
// the window otherwise opens where it would have opened anyway. A restored window lies wholly on
// its screen, frame included, and is never smaller than its minimum size. Keys: "FormVersion",
// "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos", "NormPos" (each also under the screen's key,
// "NormPos(1920x1080)"; only that one is read), "Visible".
class TGFormPlacement : public QObject {
    Q_OBJECT
public:
    // Watches form from now on.
    explicit TGFormPlacement(QWidget* form);
    ~TGFormPlacement() override;

    bool Active = true;
    // Empty: the program file's name with ".INI" beside it.
    std::string IniFileName;
    // Empty: the form's class name.
    std::string IniSection;
    // Restored only when the stored "FormVersion" is at least this.
    int Version = 0;
    unsigned Options = fpState | fpPosition;

    // visible: the form is being destroyed while open.
    void SaveFormPlacement(bool visible = false);
    void RestoreFormPlacement();
    bool Restored() const { return restored_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string FileName() const;
    std::string Section() const;

    // Saves (when due) at the end of a dialog or of the form.
    void SaveOnEnd(bool destroying);

    QPointer<QWidget> form_;
    // The form's class name, taken while the form is whole.
    std::string defaultSection_;
    bool restored_ = false;
    bool saved_ = false;
};

// The section a form's placement goes to by default: its class name without namespace.
std::string GetDefaultSection(const QWidget* form);
// Four integers "a,b,c,d"; a missing or unreadable number keeps the default's.
QRect ParsePlacementRect(const std::string& text, const QRect& def);

}  // namespace sg
