#pragma once

#include "base/drawing/Color.h"
#include "base/ini/ShortCut.h"

#include <QColor>
#include <QKeySequence>

#include <string>

class QWidget;
class QFont;
class QPalette;

namespace sg {

// The small layer under the controls and windows: colours and shortcuts as the settings store
// them, the rounding of the dialog layouts, dialog units, and the application's title and main
// window.

// The message box style bits and the results of modal windows, as the settings and the callers
// of the message routines give them.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
inline constexpr int MB_ICONHAND = 0x10;
inline constexpr int MB_ICONERROR = MB_ICONHAND;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr int MB_ICONASTERISK = 0x40;
inline constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr int MB_DEFBUTTON1 = 0x000;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int MB_DEFBUTTON4 = 0x300;
inline constexpr int MB_SYSTEMMODAL = 0x1000;
inline constexpr int MB_TASKMODAL = 0x2000;
inline constexpr int MB_HELP = 0x4000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDALL = 8;
inline constexpr int IDNOTOALL = 9;
inline constexpr int IDYESTOALL = 10;

// A stored colour on the screen. System colours come from the palette (the application's when
// none is given), so that the windows follow the desktop's scheme; clNone and clDefault give an
// invalid QColor.
QColor ToQColor(TColor color, const QPalette* palette = nullptr);
// The stored form of an RGB colour.
TColor FromQColor(const QColor& color);

// A stored shortcut as Qt's key sequence and back; a key Qt does not know gives an empty
// sequence or scNone.
QKeySequence ToKeySequence(TShortCut shortCut);
TShortCut FromKeySequence(const QKeySequence& sequence);

// Dialog units of the font (the application's when none is given) in pixels: a horizontal unit
// is a quarter of the font's average character width, a vertical one an eighth of its height.
int DialogUnitsToPixelsX(int units, const QFont* font = nullptr);
int DialogUnitsToPixelsY(int units, const QFont* font = nullptr);

// The application's title (Windows-1250): what was set, else Qt's application display name.
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& title);

// The program's main window; null where the program has none (Jobfeed). The caption rules of the
// message dialogs read it.
QWidget* MainForm();
void SetMainForm(QWidget* form);

}  // namespace sg
