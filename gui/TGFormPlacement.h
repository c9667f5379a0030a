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
// section when it is first shown, and saves them when it is closed. A position that was saved at
// another pixel density, or that lies on no screen any more, is not restored; the window then
// opens where it would have opened anyway. Keys: "FormVersion", "Flags", "ShowCmd",
// "PixelsPerInch", "MinMaxPos", "NormPos" (each also with the screen size, "NormPos(1920x1080)"),
// "Visible".
class TGFormPlacement : public QObject {
    Q_OBJECT
public:
    // Watches form from now on.
    explicit TGFormPlacement(QWidget* form);

    bool Active = true;
    // Empty: the program file's name with ".INI" beside it.
    std::string IniFileName;
    // Empty: the form's class name.
    std::string IniSection;
    // Restored only when the stored "FormVersion" is at least this.
    int Version = 0;
    unsigned Options = fpState | fpPosition;

    void SaveFormPlacement();
    void RestoreFormPlacement();
    bool Restored() const { return restored_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string FileName() const;
    std::string Section() const;

    QPointer<QWidget> form_;
    bool restored_ = false;
    bool saved_ = false;
};

// The section a form's placement goes to by default: its class name without namespace.
std::string GetDefaultSection(const QWidget* form);
// Four integers "a,b,c,d"; a missing or unreadable number keeps the default's.
QRect ParsePlacementRect(const std::string& text, const QRect& def);
// The key with the screen size appended: "NormPos(1920x1080)".
std::string ResolutionKey(const std::string& key, const QSize& screen);

}  // namespace sg
