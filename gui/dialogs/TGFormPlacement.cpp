/*
 * Restores and saves a window's place in an ini file section through an event filter installed on
 * the form. The form's first show reads "FormVersion", "NormPos" and "ShowCmd" and applies them. A
 * dialog's finished signal, another window's close event, or this object's destruction together
 * with an open form writes them back under a lock. While Active, restored_ keeps anything from
 * being written before a restore has run, and saved_ keeps the destructor from saving a second
 * time after a close already saved. Rectangles are stored as "left,top,right,bottom" with an
 * exclusive right and bottom.
 */
#include "gui/dialogs/TGFormPlacement.h"

#include "base/ini/TGIniFile.h"
#include "base/process/ProgramInfo.h"
#include "gui/QtText.h"
#include "gui/ScreenFit.h"
#include "gui/dialogs/PlacementScreen.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <charconv>
#include <filesystem>
#include <vector>

namespace sg {

namespace {

// No spaces are added: RectText(10, 20, 410, 320) gives "10,20,410,320", the same form
// ParsePlacementRect reads.
std::string RectText(int a, int b, int c, int d) {
    return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
}

// Whether enough of the rectangle lies on some screen for the user to reach its title bar.
bool OnSomeScreen(const QRect& rect) {
    // The overlap with one screen's available area must be at least 50 by 20 pixels and must start
    // no more than 20 pixels below the rectangle's top. For a rectangle at top 100, a visible part
    // starting at 130 fails because its title strip lies off that screen.
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect visible = screen->availableGeometry().intersected(rect);
        if (visible.width() >= 50 && visible.height() >= 20 && visible.top() <= rect.top() + 20) return true;
    }
    return false;
}

}  // namespace

std::string GetDefaultSection(const QWidget* form) {
    if (!form) return {};
    // The meta-object gives the most derived class, so a subclass gets its own section.
    // "sg::TGFormProg" becomes "TGFormProg"; a null form gives an empty section.
    std::string name = form->metaObject()->className();
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

QRect ParsePlacementRect(const std::string& text, const QRect& def) {
    // The default is converted to an exclusive right and bottom so that it matches the stored
    // text. For example, "10, 20,x" over a default of (0,0) sized 100x50 gives {10,20,100,50}: "x"
    // keeps 100, and the loop ends before a fourth field because start passes the end. The result
    // is (10,20) to (99,49).
    int values[4] = {def.left(), def.top(), def.right() + 1, def.bottom() + 1};
    size_t start = 0;
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        int v = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The whole trimmed field must be consumed, so "12px", "+5" or an empty field keeps the
        // default.
        if (ec == std::errc() && ptr == part.data() + part.size() && !part.empty()) values[i] = v;
        start = end + 1;
    }
    // Subtracting 1 returns to Qt's inclusive bottom-right corner.
    return QRect(QPoint(values[0], values[1]), QPoint(values[2] - 1, values[3] - 1));
}

// As the form's child, this object is deleted together with the form.
TGFormPlacement::TGFormPlacement(QWidget* form) : QObject(form), form_(form), defaultSection_(GetDefaultSection(form)) {
    if (!form) return;
    form->installEventFilter(this);
    // A dialog ends through done() (OK, Storno, Esc), which sends no close event.
    if (auto* dialog = qobject_cast<QDialog*>(form))
        connect(dialog, &QDialog::finished, this, [this] { SaveOnEnd(false); });
}

TGFormPlacement::~TGFormPlacement() {
    // Deleted with its form: a form destroyed while open keeps its place too.
    if (form_ && !saved_) SaveOnEnd(true);
}

void TGFormPlacement::SaveOnEnd(bool destroying) {
    // Nothing is saved when Active is false.
    if (!Active) return;
    try {
        SaveFormPlacement(destroying);
    } catch (const std::exception&) {
        // The window closes anyway; the placement is a convenience.
    }
}

std::string TGFormPlacement::FileName() const {
    if (!IniFileName.empty()) return IniFileName;
    std::filesystem::path path(ProgramFileName());
    // replace_extension swaps any existing extension: "/opt/sg/spool.exe" becomes
    // "/opt/sg/spool.INI".
    return path.replace_extension(".INI").string();
}

std::string TGFormPlacement::Section() const { return IniSection.empty() ? defaultSection_ : IniSection; }

bool TGFormPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_) {
        // A spontaneous show comes from the window system (for example, un-minimizing) rather than
        // a new opening, so it does not re-arm the save.
        if (event->type() == QEvent::Show && !event->spontaneous()) saved_ = false;  // open again
        // RestoreFormPlacement sets restored_, so this runs once, on the first show only.
        if (event->type() == QEvent::Show && Active && !restored_) {
            try {
                RestoreFormPlacement();
            } catch (const std::exception&) {
                // The window opens anyway; the placement is a convenience.
            }
        }
        // Dialogs are left out here because they save through finished; the event itself is passed
        // on, never consumed.
        if (event->type() == QEvent::Close && !qobject_cast<QDialog*>(form_.data())) SaveOnEnd(false);
    }
    return QObject::eventFilter(watched, event);
}

void TGFormPlacement::SaveFormPlacement(bool visible) {
    // While Active, a form that was never restored (never shown) does not overwrite what is
    // stored.
    if (!form_ || (!restored_ && Active)) return;
    if (!(Options & (fpState | fpPosition))) return;
    const TPlacementScreen screen = PlacementScreenOf(*form_);
    const Qt::WindowStates state = form_->windowState();
    // Minimized is stored as 2, maximized as 3 and anything else as 1, values the restore switch
    // reads back.
    const int showCmd = (state & Qt::WindowMinimized) ? 2 : (state & Qt::WindowMaximized) ? 3 : 1;
    // normalGeometry keeps the unmaximized rectangle of a maximized window; where it is invalid,
    // the current geometry is stored.
    const QRect normal = form_->normalGeometry().isValid() ? form_->normalGeometry() : form_->geometry();
    const std::string normPos = RectText(normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1);
    const std::string minMaxPos = RectText(-1, -1, -1, -1);
    const std::string section = Section();
    const std::string file = FileName();
    std::error_code ignored;
    // Failures to create the folder are ignored here.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    TGIniFile::UpdateLocked(file, [&](TGIniFile& ini) {
        // NormPos is written whenever state or position is selected; MinMaxPos is always
        // "-1,-1,-1,-1".
        ini.WriteInteger(section, "Flags", 0);
        ini.WriteInteger(section, "ShowCmd", showCmd);
        WriteScreenPlace(ini, section, "MinMaxPos", minMaxPos, screen);
        WriteScreenPlace(ini, section, "NormPos", normPos, screen);
        ini.WriteString(section, "Visible", visible ? "1" : "0");
    });
    saved_ = true;
}

void TGFormPlacement::RestoreFormPlacement() {
    saved_ = false;
    // restored_ is set before any early return, so a missing form, an old FormVersion or a failed
    // read still counts as the one restore and lets later saves through.
    restored_ = true;
    if (!form_) return;
    const TGIniFile ini(FileName());
    const std::string section = Section();
    // A missing key reads as 0, so with the default Version of 0 this check always passes.
    if (ini.ReadInteger(section, "FormVersion", 0) < Version) return;
    if (Options & fpPosition) {
        const std::string normPos = ReadScreenPlace(ini, section, "NormPos", PlacementScreenOf(*form_));
        if (!normPos.empty()) {
            // The current geometry is the default, so missing or unreadable numbers keep the
            // window's present values.
            QRect rect = ParsePlacementRect(normPos, form_->geometry());
            // A window of fixed size keeps its size at the stored place.
            if (form_->minimumSize() == form_->maximumSize()) rect.setSize(form_->size());
            // An empty rectangle or one on no screen (a monitor since removed) is not used. What
            // is used is kept wholly on the screen, at least as large as the window's minimum.
            if (rect.width() > 0 && rect.height() > 0 && OnSomeScreen(rect)) {
                form_->setGeometry(rect);
                KeepOnScreen(*form_);
            }
        }
    }
    if (Options & fpState) {
        // 2, 6 and 7 minimize, 3 maximizes, and 1, 5 and 9 restore the normal state. Any other
        // value, including the 0 of a missing key, leaves the state unchanged.
        switch (ini.ReadInteger(section, "ShowCmd", 0)) {
        case 2:
        case 6:
        case 7:
            form_->setWindowState(Qt::WindowMinimized);
            break;
        case 3:
            form_->setWindowState(Qt::WindowMaximized);
            break;
        case 1:
        case 5:
        case 9:
            form_->setWindowState(Qt::WindowNoState);
            break;
        default:
            break;
        }
    }
}

}  // namespace sg
