#pragma once

#include <QSize>

#include <memory>
#include <string>
#include <vector>

class QFont;

namespace sg {

class TMessageForm;

// The message routines of the programs: a Czech message window of our own, laid out from its
// text and buttons. The caller gives the text (CR LF line breaks, optionally the drawing tags),
// a caption and the message-box style bits (MB_... in gui/UiBasics.h). Texts are Windows-1250.

struct TMessageDlgPar {
    std::string Msg;
    // Empty: the kind's caption, or the application's title for the custom kind.
    std::string Caption;
    int Flags = 0;
    bool ShowCheckBox = false;
    std::string CheckBoxCaption;
    // In: the check box's initial state; out: its state when the window closed.
    bool CheckBoxChecked = false;
};

// The buttons, in their order on the screen.
enum class TMsgDlgBtn { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };
inline constexpr int kMsgDlgButtonCount = 11;

enum class TMsgDlgKind { Warning, Error, Information, Confirmation, Custom };

struct TMsgDlgButtonInfo {
    const char* Name;
    // UTF-8, with "&" before the underlined letter.
    const char* Caption;
    int ModalResult;
};
const TMsgDlgButtonInfo& MsgDlgButtonInfo(TMsgDlgBtn button);

struct TDecodedMsgPar {
    std::vector<TMsgDlgBtn> Buttons;
    TMsgDlgKind Kind = TMsgDlgKind::Custom;
    // 1-4: the button that takes the focus when shown; 0 none.
    int FocusedButton = 0;
};
TDecodedMsgPar DecodeMsgPar(int flags);

// The kind's own caption (Windows-1250), empty for the custom kind.
std::string MsgDlgKindCaption(TMsgDlgKind kind);
// The sound the kind plays when shown (a message-box kind for IUiServices::Beep).
int MsgDlgKindSound(TMsgDlgKind kind);
// The caption of the window: the given one or the application's title for the custom kind and
// for a given caption, the kind's own caption otherwise.
std::string MsgDlgCaption(TMsgDlgKind kind, const std::string& caption);

// The average character size of the font: the extent of "A".."Z" "a".."z" divided by 52, and
// the font's height.
QSize GetAveCharSize(const QFont& font);

// The arithmetic of the message window's layout, in pixels.
struct TMessageLayoutInput {
    QSize AveChar;      // GetAveCharSize of the window's font
    QSize Text;         // the measured text
    bool Icon = false;  // the kind shows an icon
    int ButtonCount = 0;
    int WidestCaption = 0;  // the widest measured button caption + 8
    bool CheckBox = false;
    int CheckBoxWidth = 0;  // what the check box's caption needs
};
struct TMessageLayout {
    int HorzMargin = 0, VertMargin = 0, HorzSpacing = 0, VertSpacing = 0;
    int ButtonWidth = 0, ButtonHeight = 0, ButtonSpacing = 0;
    int IconTextWidth = 0, IconTextHeight = 0, ButtonGroupWidth = 0;
    int ClientWidth = 0, ClientHeight = 0;
    int MessageLeft = 0;
    int ButtonTop = 0, FirstButtonLeft = 0;
    int CheckBoxTop = 0;
};
TMessageLayout CalcMessageLayout(const TMessageLayoutInput& in);
// The width a plain message wraps at on a screen of this width: six tenths of it.
int MessageTextLimit(int screenWidth);

// Builds the window, unshown. The caller owns it.
std::unique_ptr<TMessageForm> CreateMessageDialog(const TMessageDlgPar& par);

// Modal, centred and above the other windows; the modal result (IDOK ... IDYESTOALL; IDCANCEL
// from the close box).
int GMessageBox(const std::string& msg, const std::string& caption, int flags);
// Modal and centred, with the check box of the record; its state goes back into the record.
int GMessageBoxEx(TMessageDlgPar& par);

// A warning, an error and a plain message with OK; a Yes/No question, true on Yes. defButton:
// MB_DEFBUTTON2 makes No the focused answer (and the answer where nobody can answer). An empty
// caption becomes the main window's caption where the program has a main window.
void ExclMsgDlg(const std::string& msg, const std::string& caption = {});
void StopMsgDlg(const std::string& msg, const std::string& caption = {});
void OKMsgDlg(const std::string& msg, const std::string& caption = {});
bool YesNoMsgDlg(const std::string& msg, const std::string& caption = {}, int defButton = 0);

}  // namespace sg
