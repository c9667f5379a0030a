/*
 * Builds a message window from a TMessageDlgPar entirely in code. The flags are decoded into a
 * kind, a button list and a focused button, and every caption and the text are measured.
 * CalcMessageLayout turns those sizes into fixed geometry, and each widget is placed at its
 * computed rectangle. Each button except Help ends the dialog with the ModalResult stored on it.
 * The same property is read back by HeadlessResult, so the answer chosen without a user matches
 * what a click would have returned. The dialog filters its own keys and those of its buttons and
 * check box, so Ctrl+C works wherever the focus is.
 */
#include "gui/dialogs/TMessageForm.h"

#include "base/drawing/TaggedText.h"
#include "base/process/HelpFile.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/TQtTextCanvas.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/dialogs/HelpPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <array>
#include <map>

namespace sg {

namespace {

// Property name under which each button keeps its ModalResult, for HeadlessResult to read back.
constexpr const char* kResultProperty = "modalResult";

// The measured width of each button caption (+ 8), once per font: a second window in another
// font measures again instead of clipping its captions.
int CachedCaptionWidth(const QFont& font, TMsgDlgBtn button) {
    // Keyed by font.key(), indexed by the button's enum value; a zero entry means that caption has
    // not been measured yet in that font.
    static std::map<QString, std::array<int, kMsgDlgButtonCount>> cache;
    auto& widths = cache.try_emplace(font.key()).first->second;
    int& width = widths[static_cast<int>(button)];
    if (width == 0) {
        const QString caption = QString::fromUtf8(MsgDlgButtonInfo(button).Caption);
        // TextShowMnemonic measures the caption with its '&' marker treated as a mnemonic, so the
        // marker itself adds no width.
        width = QFontMetrics(font).size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption).width() + 8;
    }
    return width;
}

// Confirmation and Custom both fall through to the question icon, but Custom never shows one
// because the constructor gives it no icon.
QStyle::StandardPixmap IconOf(TMsgDlgKind kind) {
    switch (kind) {
    case TMsgDlgKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    case TMsgDlgKind::Error:
        return QStyle::SP_MessageBoxCritical;
    case TMsgDlgKind::Information:
        return QStyle::SP_MessageBoxInformation;
    case TMsgDlgKind::Confirmation:
    case TMsgDlgKind::Custom:
        break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

// Falls back to 1024x768 when there is no primary screen.
QRect ScreenRect() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry();
    return QRect(0, 0, 1024, 768);
}

// Without a primary screen the work area is the fallback screen rectangle itself.
QRect WorkArea() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return ScreenRect();
}

// The text's size: plain text wraps at limit; tagged text breaks at CR LF and, so that a long
// tagged message cannot make the window wider than the screen, also wraps at limit.
QSize MeasureText(const QFont& font, const std::string& msg, int limit) {
    if (ContHtmlSyntax(msg)) {
        TQtTextCanvas canvas(nullptr, font, clWindowText, clNone);
        const TRect r = ItemHtRect(canvas, TRect{0, 0, limit, 0}, 0, msg, false, true);
        return QSize(r.Width() + 2, r.Height());
    }
    // CR is removed so that a CR LF pair counts as a single line break.
    const QString text = ToQString(msg).remove(QLatin1Char('\r'));
    const QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, limit, 0), Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return r.size();
}

// A doubled "&&" loses both characters too, since every '&' is removed.
std::string WithoutAmpersands(const QString& caption) {
    QString text = caption;
    text.remove(QLatin1Char('&'));
    return FromQString(text);
}

}  // namespace

TMessageForm::TMessageForm(const TMessageDlgPar& par) : QDialog(nullptr), msg_(par.Msg) {
    const TDecodedMsgPar decoded = DecodeMsgPar(par.Flags);
    kind_ = decoded.Kind;
    focused_ = decoded.FocusedButton;
    setObjectName(QStringLiteral("MessageForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setFont(QApplication::font("QMessageBox"));
    installEventFilter(this);

    // Custom messages get no icon, and the layout input is told so that the text starts at the
    // left margin.
    const bool hasIcon = kind_ != TMsgDlgKind::Custom;
    TMessageLayoutInput in;
    in.AveChar = GetAveCharSize(font());
    in.Icon = hasIcon;
    in.ButtonCount = static_cast<int>(decoded.Buttons.size());
    // All buttons take l.ButtonWidth below, so only the widest caption matters to the layout.
    for (TMsgDlgBtn button : decoded.Buttons)
        in.WidestCaption = std::max(in.WidestCaption, CachedCaptionWidth(font(), button));
    in.CheckBox = par.ShowCheckBox;
    // A temporary check box is built only to read its size hint; the real one is created further
    // down.
    if (par.ShowCheckBox) in.CheckBoxWidth = QCheckBox(ToQString(par.CheckBoxCaption)).sizeHint().width();
    in.Text = MeasureText(font(), par.Msg, MessageTextLimit(ScreenRect().width()));
    const TMessageLayout l = CalcMessageLayout(in);

    setWindowTitle(ToQString(MsgDlgCaption(kind_, par.Caption)));
    setFixedSize(l.ClientWidth, l.ClientHeight);
    // Centred on the screen, and kept inside the work area whatever the text's size.
    const QRect area = WorkArea();
    const QRect screen = ScreenRect();
    // Example: screen 1920x1080, work area bottom 1039 and window height 1060 give top 540-530=10,
    // then min(10, 1040-1060=-20) is -20, and max(0,-20) puts the window at the top of the work
    // area.
    int left = screen.width() / 2 - l.ClientWidth / 2;
    int top = screen.height() / 2 - l.ClientHeight / 2;
    left = std::max(area.left(), std::min(left, area.right() + 1 - l.ClientWidth));
    top = std::max(area.top(), std::min(top, area.bottom() + 1 - l.ClientHeight));
    move(left, top);

    if (hasIcon) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(style()->standardIcon(IconOf(kind_), nullptr, this).pixmap(32, 32));
        image->setGeometry(l.HorzMargin, l.VertMargin, 32, 32);
    }

    message_ = new TGLabel(this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setWordWrap(true);
    message_->SetCaption(par.Msg);
    // The label gets exactly the measured text size, so its wrapping matches the measurement.
    message_->setGeometry(l.MessageLeft, l.VertMargin, in.Text.width(), in.Text.height());

    // The default button is OK, else Yes, else Retry; the cancel button Cancel, else No, else OK.
    auto has = [&](TMsgDlgBtn b) {
        return std::find(decoded.Buttons.begin(), decoded.Buttons.end(), b) != decoded.Buttons.end();
    };
    // If neither OK nor Yes is present, Retry is chosen even when absent, and default_ then stays
    // null. Example: Yes/No/Cancel gives default Yes and cancel Cancel.
    const TMsgDlgBtn defaultKind = has(TMsgDlgBtn::OK)    ? TMsgDlgBtn::OK
                                   : has(TMsgDlgBtn::Yes) ? TMsgDlgBtn::Yes
                                                          : TMsgDlgBtn::Retry;
    // When none of Cancel, No and OK is among the buttons, cancel_ stays null and Esc does
    // nothing.
    const TMsgDlgBtn cancelKind = has(TMsgDlgBtn::Cancel) ? TMsgDlgBtn::Cancel
                                  : has(TMsgDlgBtn::No)   ? TMsgDlgBtn::No
                                                          : TMsgDlgBtn::OK;
    int x = l.FirstButtonLeft;
    for (TMsgDlgBtn kind : decoded.Buttons) {
        const TMsgDlgButtonInfo& info = MsgDlgButtonInfo(kind);
        auto* button = new TGButton(QString::fromUtf8(info.Caption), this);
        button->EnterIsTab = false;  // Enter presses the focused button
        button->setObjectName(QString::fromLatin1(info.Name));
        // With autoDefault, whichever button has the focus becomes the default while focused, so
        // Enter presses it.
        button->setAutoDefault(true);
        button->setGeometry(x, l.ButtonTop, l.ButtonWidth, l.ButtonHeight);
        // Keys go to the focused widget, not the dialog, so each button needs the filter for
        // Ctrl+C to work.
        button->installEventFilter(this);
        if (kind == defaultKind) {
            button->setDefault(true);
            default_ = button;
        }
        if (kind == cancelKind) cancel_ = button;
        // The result is captured by value, so each lambda keeps its own button's answer.
        const int result = info.ModalResult;
        button->setProperty(kResultProperty, result);
        if (kind == TMsgDlgBtn::Help) {
            // The program's help page at the dialog's part; the dialog stays open.
            connect(button, &QPushButton::clicked, this,
                    [this] { ShowHelpPage(ProgramFolder(), HelpContext > 0 ? HelpContext : kMainHelpContext); });
        } else {
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        }
        buttons_.push_back(button);
        x += l.ButtonWidth + l.ButtonSpacing;
    }

    if (par.ShowCheckBox) {
        auto* checkBox = new TGCheckBox(this);
        checkBox->setText(ToQString(par.CheckBoxCaption));
        checkBox->SetFocusedColor(clBtnFace);  // the dialog's own colour: no coloured band
        checkBox_ = checkBox;
        checkBox_->setObjectName(QStringLiteral("CheckBox1"));
        checkBox_->setChecked(par.CheckBoxChecked);
        // The check box spans from the message's left edge to the same margin on the right.
        checkBox_->setGeometry(l.MessageLeft, l.CheckBoxTop, l.ClientWidth - 2 * l.MessageLeft, l.ButtonHeight);
        checkBox_->installEventFilter(this);
    }
}

TMessageForm::~TMessageForm() = default;

// focused_ is a 1-based index into the buttons in decoded order; 0 or any index past the end gives
// null.
QPushButton* TMessageForm::FocusButton() const {
    if (focused_ < 1 || focused_ > static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(focused_ - 1)];
}

std::string TMessageForm::ClipboardText() const {
    // Layout: a 27-dash rule, title, rule, message, rule, the captions each followed by three
    // spaces, rule.
    const std::string rule(27, '-');
    const std::string crlf = "\r\n";
    // The message without its tags, its line breaks kept.
    const std::string plain = TGLabel::PlainLines(msg_);
    std::string buttons;
    for (QPushButton* button : buttons_) buttons += WithoutAmpersands(button->text()) + "   ";
    return rule + crlf + FromQString(windowTitle()) + crlf + rule + crlf + plain + crlf + rule + crlf + buttons + crlf +
           rule + crlf;
}

std::string TMessageForm::HeadlessText() const {
    // The message goes out as stored, tags included; with a single button no answer is appended.
    std::string line = FromQString(windowTitle()) + ": " + msg_;
    if (buttons_.size() > 1) {
        QPushButton* answer = FocusButton() ? FocusButton() : default_;
        if (answer) line += " [" + WithoutAmpersands(answer->text()) + "]";
    }
    return line;
}

int TMessageForm::HeadlessResult() const {
    QPushButton* answer = FocusButton() ? FocusButton() : default_;
    // No focused and no default button gives IDCANCEL.
    if (!answer) return IDCANCEL;
    return answer->property(kResultProperty).toInt();
}

// Esc reaches QDialog::reject; clicking the cancel button runs its own done(result), so Esc
// returns that button's result, e.g. No's.
void TMessageForm::reject() {
    // Esc presses the cancel button; without one it does nothing.
    if (cancel_) cancel_->click();
}

void TMessageForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A disabled focus button is skipped, and Qt's own initial focus stays.
    if (QPushButton* button = FocusButton(); button && button->isEnabled()) button->setFocus(Qt::OtherFocusReason);
    UiServices().Beep(MsgDlgKindSound(kind_));
}

// done() runs only while the window is visible, so a close event for a hidden window ends nothing;
// the close box thus yields IDCANCEL, not the cancel button's result.
void TMessageForm::closeEvent(QCloseEvent* event) {
    event->accept();
    if (isVisible()) done(IDCANCEL);
}

bool TMessageForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl alone matches, so Ctrl+Shift+C passes on. Returning true keeps the focused
        // button or check box from also handling the key.
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
            CopyToClipboard();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMessageForm::CopyToClipboard() {
    // The beep confirms the copy.
    UiServices().Beep(MB_OK);
    QGuiApplication::clipboard()->setText(ToQString(ClipboardText()));
}

}  // namespace sg
