/*
 * Turns message-box style bits into the buttons, kind, caption and focused button of the message
 * window, and runs that window modally through the UI services. DecodeMsgPar reads the button
 * group, help bit, icon and default button from separate nibbles of the flags. CalcMessageLayout
 * sizes everything from the average character size, the measured text and the button captions.
 */
#include "gui/dialogs/GDialogs.h"

#include "base/MulDiv.h"
#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/dialogs/TMessageForm.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QWidget>

namespace sg {

namespace {

// Indexed by the value of TMsgDlgBtn, so its rows must keep the enum's order and count.
constexpr TMsgDlgButtonInfo kButtons[kMsgDlgButtonCount] = {
    {"Yes", "&Ano", IDYES},
    {"No", "&Ne", IDNO},
    {"OK", "OK", IDOK},
    {"Cancel", "Storno", IDCANCEL},
    {"Abort", "&Přerušit", IDABORT},
    {"Retry", "&Opakovat", IDRETRY},
    {"Ignore", "&Ignorovat", IDIGNORE},
    {"All", "&Vše", IDALL},
    {"NoToAll", "N&e pro všechny", IDNOTOALL},
    {"YesToAll", "Ano pro &všechny", IDYESTOALL},
    {"Help", "Nápověda", 0},
};

std::string CaptionFor(const std::string& caption) {
    if (!caption.empty()) return caption;
    if (QWidget* main = MainForm()) return FromQString(main->windowTitle());
    return {};
}

}  // namespace

const TMsgDlgButtonInfo& MsgDlgButtonInfo(TMsgDlgBtn button) { return kButtons[static_cast<int>(button)]; }

TDecodedMsgPar DecodeMsgPar(int flags) {
    using B = TMsgDlgBtn;
    TDecodedMsgPar d;
    // The low nibble picks the button group, and an unknown value leaves no buttons. E.g.
    // MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2 gives Yes, No, Cancel, the confirmation
    // kind and the focus on the second button, No.
    switch (flags & 0x0F) {
    case MB_OK:
        d.Buttons = {B::OK};
        break;
    case MB_OKCANCEL:
        d.Buttons = {B::OK, B::Cancel};
        break;
    case MB_ABORTRETRYIGNORE:
        d.Buttons = {B::Abort, B::Retry, B::Ignore};
        break;
    case MB_YESNOCANCEL:
        d.Buttons = {B::Yes, B::No, B::Cancel};
        break;
    case MB_YESNO:
        d.Buttons = {B::Yes, B::No};
        break;
    case MB_RETRYCANCEL:
        d.Buttons = {B::Retry, B::Cancel};
        break;
    default:
        break;
    }
    // Help is appended after the group, so when present it is the last button.
    if ((flags & 0xF000) == MB_HELP) d.Buttons.push_back(B::Help);
    switch (flags & 0xF0) {
    case MB_ICONEXCLAMATION:
        d.Kind = TMsgDlgKind::Warning;
        break;
    case MB_ICONHAND:
        d.Kind = TMsgDlgKind::Error;
        break;
    case MB_ICONASTERISK:
        d.Kind = TMsgDlgKind::Information;
        break;
    case MB_ICONQUESTION:
        d.Kind = TMsgDlgKind::Confirmation;
        break;
    default:
        d.Kind = TMsgDlgKind::Custom;
        break;
    }
    // FocusedButton counts buttons from 1 in screen order; any value other than the four defaults
    // gives 0.
    switch (flags & 0xF00) {
    case MB_DEFBUTTON1:
        d.FocusedButton = 1;
        break;
    case MB_DEFBUTTON2:
        d.FocusedButton = 2;
        break;
    case MB_DEFBUTTON3:
        d.FocusedButton = 3;
        break;
    case MB_DEFBUTTON4:
        d.FocusedButton = 4;
        break;
    default:
        d.FocusedButton = 0;
        break;
    }
    return d;
}

std::string MsgDlgKindCaption(TMsgDlgKind kind) {
    switch (kind) {
    case TMsgDlgKind::Warning:
        return Utf8ToAnsi("Varování");
    case TMsgDlgKind::Error:
        return "Chyba";
    case TMsgDlgKind::Information:
        return "Informace";
    case TMsgDlgKind::Confirmation:
        return Utf8ToAnsi("Potvrzení");
    case TMsgDlgKind::Custom:
        break;
    }
    return {};
}

int MsgDlgKindSound(TMsgDlgKind kind) {
    // As the programs always sounded: the error kind plays the asterisk sound and the information
    // kind the exclamation sound.
    switch (kind) {
    case TMsgDlgKind::Warning:
        return MB_ICONEXCLAMATION;
    case TMsgDlgKind::Error:
        return MB_ICONASTERISK;
    case TMsgDlgKind::Information:
        return MB_ICONEXCLAMATION;
    case TMsgDlgKind::Confirmation:
        return MB_ICONQUESTION;
    case TMsgDlgKind::Custom:
        break;
    }
    return MB_OK;
}

std::string MsgDlgCaption(TMsgDlgKind kind, const std::string& caption) {
    if (kind == TMsgDlgKind::Custom || !caption.empty()) return caption.empty() ? ApplicationTitle() : caption;
    return MsgDlgKindCaption(kind);
}

QSize GetAveCharSize(const QFont& font) {
    const QFontMetrics metrics(font);
    // The 52 letters are measured in one run, so the integer division gives the mean advance. E.g.
    // a 364-pixel extent gives 7.
    const QSize extent =
        metrics.size(Qt::TextSingleLine, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize(extent.width() / 52, extent.height());
}

TMessageLayout CalcMessageLayout(const TMessageLayoutInput& in) {
    const int cx = in.AveChar.width();
    const int cy = in.AveChar.height();
    TMessageLayout l;
    // Horizontal values are quarters of the average character width and vertical ones eighths of
    // its height. With an 8 x 16 character: margins 16 and 16, spacings 20 and 20, and buttons at
    // least 100 wide, 28 high and 8 apart.
    l.HorzMargin = MulDiv(8, cx, 4);
    l.VertMargin = MulDiv(8, cy, 8);
    l.HorzSpacing = MulDiv(10, cx, 4);
    l.VertSpacing = MulDiv(10, cy, 8);
    l.ButtonWidth = std::max(MulDiv(50, cx, 4), in.WidestCaption);
    l.ButtonHeight = in.ButtonCount > 0 ? MulDiv(14, cy, 8) : 0;
    l.ButtonSpacing = MulDiv(4, cx, 4);
    // The icon counts as 32 pixels square plus one spacing before the text, and the text block is
    // at least as tall as the icon.
    l.IconTextWidth = in.Text.width() + (in.Icon ? 32 + l.HorzSpacing : 0);
    l.IconTextHeight = in.Icon ? std::max(in.Text.height(), 32) : in.Text.height();
    // E.g. three 100-wide buttons 8 apart make a 316-pixel group.
    l.ButtonGroupWidth =
        in.ButtonCount > 0 ? in.ButtonCount * l.ButtonWidth + (in.ButtonCount - 1) * l.ButtonSpacing : 0;
    // Room for the check box comes from widening the gap between the text and the buttons by 26
    // pixels.
    if (in.CheckBox) l.VertSpacing += 26;
    l.ClientWidth = std::max(l.IconTextWidth, l.ButtonGroupWidth) + 2 * l.HorzMargin;
    l.MessageLeft = l.HorzMargin + (in.Icon ? 32 + l.HorzSpacing : 0);
    // The check box spans the window less its left offset on both sides: wide enough for its caption.
    if (in.CheckBox) l.ClientWidth = std::max(l.ClientWidth, in.CheckBoxWidth + 2 * l.MessageLeft);
    l.ClientHeight = l.IconTextHeight + l.ButtonHeight + l.VertSpacing + 2 * l.VertMargin;
    // The buttons sit one spacing below the text block, centred across the client width. The check
    // box takes the row one button height above them, inside the widened gap.
    l.ButtonTop = l.IconTextHeight + l.VertMargin + l.VertSpacing;
    l.FirstButtonLeft = (l.ClientWidth - l.ButtonGroupWidth) / 2;
    l.CheckBoxTop = l.ButtonTop - l.ButtonHeight;
    return l;
}

// Divides before multiplying, so the result is a multiple of 6: 1366 gives 816.
int MessageTextLimit(int screenWidth) { return screenWidth / 10 * 6; }

std::unique_ptr<TMessageForm> CreateMessageDialog(const TMessageDlgPar& par) {
    return std::make_unique<TMessageForm>(par);
}

int GMessageBox(const std::string& msg, const std::string& caption, int flags) {
    TMessageDlgPar par;
    par.Msg = msg;
    par.Caption = caption;
    par.Flags = flags;
    std::unique_ptr<TMessageForm> form = CreateMessageDialog(par);
    // Only this path sets stay-on-top; GMessageBoxEx leaves the window's flags as built.
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return UiServices().ExecModal(*form, form->HeadlessText(), form->HeadlessResult());
}

int GMessageBoxEx(TMessageDlgPar& par) {
    std::unique_ptr<TMessageForm> form = CreateMessageDialog(par);
    const int result = UiServices().ExecModal(*form, form->HeadlessText(), form->HeadlessResult());
    // Without a check box there is nothing to read: the record keeps its value.
    if (form->CheckBox()) par.CheckBoxChecked = form->CheckBox()->isChecked();
    return result;
}

void ExclMsgDlg(const std::string& msg, const std::string& caption) {
    GMessageBox(msg, CaptionFor(caption), MB_ICONEXCLAMATION | MB_OK);
}

void StopMsgDlg(const std::string& msg, const std::string& caption) {
    GMessageBox(msg, CaptionFor(caption), MB_ICONHAND | MB_OK);
}

void OKMsgDlg(const std::string& msg, const std::string& caption) { GMessageBox(msg, CaptionFor(caption), MB_OK); }

bool YesNoMsgDlg(const std::string& msg, const std::string& caption, int defButton) {
    // defButton is added to MB_YESNO, so it lands in the default-button nibble. Any answer other
    // than Yes, including IDCANCEL from the close box, gives false.
    return GMessageBox(msg, CaptionFor(caption), MB_ICONQUESTION | (MB_YESNO + defButton)) == IDYES;
}

}  // namespace sg
