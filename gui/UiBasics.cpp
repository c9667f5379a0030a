/*
 * Converts the settings' stored forms to Qt and back: colours (system colours through a palette),
 * shortcuts through key ranges and a table, and dialog units through font metrics. It also keeps
 * the application title and the main window in function-local statics, which the setters fill and
 * the getters read.
 */
#include "gui/UiBasics.h"

#include "base/MulDiv.h"
#include "gui/QtText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace sg {

namespace {

// Made on first use and empty until SetApplicationTitle runs, so ApplicationTitle can tell a title
// that was set from none at all.
std::optional<std::string>& StoredTitle() {
    static std::optional<std::string> title;
    return title;
}

// A QPointer turns null when its widget is destroyed, so MainForm never hands out a deleted form.
QPointer<QWidget>& StoredMainForm() {
    static QPointer<QWidget> form;
    return form;
}

struct TKeyPair {
    int Vk;
    Qt::Key Key;
};

// Virtual-key codes without a letter or digit of their own.
constexpr TKeyPair kKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return},   {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},       {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete},
};

// Maps a system-colour index to the palette role it is read from; any other index gives nullopt,
// and ToQColor then treats the value as a plain colour.
std::optional<QPalette::ColorRole> RoleOf(unsigned index) {
    switch (index) {
    case 5:
        return QPalette::Base;
    case 8:
        return QPalette::Text;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15:
        return QPalette::Button;
    case 16:
        return QPalette::Dark;
    case 18:
        return QPalette::ButtonText;
    case 20:
        return QPalette::Light;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    default:
        return std::nullopt;
    }
}

QFont FontOr(const QFont* font) { return font ? *font : QApplication::font(); }

}  // namespace

QColor ToQColor(TColor color, const QPalette* palette) {
    if (color == clNone || color == clDefault) return QColor();
    const auto u = static_cast<std::uint32_t>(color);
    // A value whose top byte is all ones is looked up in the palette. Index 17 alone is read from
    // the disabled WindowText; the rest go through RoleOf.
    if ((u & 0xFF000000u) == 0xFF000000u) {
        const unsigned index = u & 0xFF;
        if (index == 17) {
            const QPalette p = palette ? *palette : QApplication::palette();
            return p.color(QPalette::Disabled, QPalette::WindowText);
        }
        if (const auto role = RoleOf(index)) return (palette ? *palette : QApplication::palette()).color(*role);
    }
    // Red sits in the low byte: an RGB of 0x0000FF gives QColor(255, 0, 0), and FromQColor packs
    // it back the same way.
    const std::uint32_t rgb = ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(static_cast<std::uint32_t>(color.red()) |
                               (static_cast<std::uint32_t>(color.green()) << 8) |
                               (static_cast<std::uint32_t>(color.blue()) << 16));
}

QKeySequence ToKeySequence(TShortCut shortCut) {
    // Only the low byte names the key; the modifier flags above it are added later. A key found in
    // no range and not in the table gives an empty sequence, whatever the modifiers.
    const int vk = shortCut & 0xFF;
    int key = 0;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        key = vk;  // Qt's codes for these are their ASCII codes
    } else if (vk >= 0x70 && vk <= 0x87) {
        // The 24 codes map in order: 0x70 gives F1 and 0x7B gives F12.
        key = Qt::Key_F1 + (vk - 0x70);
    } else {
        for (const TKeyPair& pair : kKeys) {
            if (pair.Vk == vk) key = pair.Key;
        }
    }
    if (key == 0) return QKeySequence();
    int modifiers = 0;
    if (shortCut & scShift) modifiers |= Qt::SHIFT;
    if (shortCut & scCtrl) modifiers |= Qt::CTRL;
    if (shortCut & scAlt) modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

TShortCut FromKeySequence(const QKeySequence& sequence) {
    if (sequence.isEmpty()) return scNone;
    // Only the first key of the sequence is kept, so the later keys of a chord are lost.
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    int vk = 0;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        vk = key;
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        vk = 0x70 + (key - Qt::Key_F1);
    } else {
        for (const TKeyPair& pair : kKeys) {
            if (pair.Key == key) vk = pair.Vk;
        }
    }
    if (vk == 0) return scNone;
    unsigned result = static_cast<unsigned>(vk);
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ShiftModifier) result |= scShift;
    if (modifiers & Qt::ControlModifier) result |= scCtrl;
    if (modifiers & Qt::AltModifier) result |= scAlt;
    return static_cast<TShortCut>(result);
}

int DialogUnitsToPixelsX(int units, const QFont* font) {
    const QFontMetrics metrics(FontOr(font));
    const int average =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The advance of the 52 letters, divided by 26 and then halved with rounding, is the mean
    // letter width. For example, 364 pixels give (14 + 1) / 2 = 7, and 8 units become MulDiv(8, 7,
    // 4) = 14 pixels.
    return MulDiv(units, (average / 26 + 1) / 2, 4);
}

// With a font 16 pixels high, 8 units give 16 pixels.
int DialogUnitsToPixelsY(int units, const QFont* font) { return MulDiv(units, QFontMetrics(FontOr(font)).height(), 8); }

std::string ApplicationTitle() {
    // Until a title is set, Qt's display name is read anew on each call.
    if (StoredTitle()) return *StoredTitle();
    return FromQString(QGuiApplication::applicationDisplayName());
}

void SetApplicationTitle(const std::string& title) { StoredTitle() = title; }

QWidget* MainForm() { return StoredMainForm().data(); }

void SetMainForm(QWidget* form) { StoredMainForm() = form; }

}  // namespace sg
