#pragma once

#include <QObject>

class QWidget;

namespace sg {

// Keeps every window of the program wholly on its screen: when a window of its own (a dialog or a
// main window that KeptOnScreen; never a menu, a tool tip or the tray icon in the tray's slot)
// opens, once it has placed itself, and whenever it grows or shrinks while shown, it is moved in
// (and shrunk to the screen where larger) as KeepOnScreen does. A maximised, minimised or
// full-screen window is left to the window manager. It watches while it lives; the programs'
// application object keeps one.
class TScreenKeeper : public QObject {
public:
    explicit TScreenKeeper(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace sg
