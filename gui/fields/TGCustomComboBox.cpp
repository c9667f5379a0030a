/*
 * Implements the validating combo box. Qt's signals and events are routed into the leave protocol
 * (leave_), the field colours (colors_) and the validation helpers, while origValue_ records the
 * last accepted text for Esc and for change detection. Changes made by code raise settingText_
 * around the Qt calls, so Changed skips OnChange and validation for them. A shared proxy style
 * makes the list drop below the box, and with HtmlTextDraw a list-only box paints its chosen text
 * through the tag drawing.
 */
#include "gui/fields/TGCustomComboBox.h"

#include "base/drawing/TaggedText.h"
#include "gui/QtText.h"
#include "gui/TQtTextCanvas.h"
#include "gui/UiBasics.h"
#include "gui/controls/TAnsiValidator.h"
#include "gui/controls/TGHtItemDelegate.h"
#include "gui/controls/TGLeaveGuard.h"
#include "gui/controls/ValidationProtocol.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStylePainter>

namespace sg {

namespace {

// The application's style, except that a combo box's list drops below the box as a list of at
// most its count of rows: some styles open it over the box instead, as tall as the screen.
class TListPopupStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* ListPopupStyle() {
    // All combo boxes share one style; the QPointer turns null if it is destroyed, so the next
    // call builds another.
    static QPointer<QStyle> style;
    if (!style) {
        // A fresh copy of the application's style is made by name, and QProxyStyle owns the base
        // style it is given.
        style = new TListPopupStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

TGCustomComboBox::TGCustomComboBox(QWidget* parent) : QComboBox(parent), delegate_(new TGHtItemDelegate(this)) {
    setStyle(ListPopupStyle());
    InstallLeaveGuard();
    delegate_->DrawTags = false;
    setItemDelegate(delegate_);
    // Starts with an empty accepted value, so a fresh box with empty text counts as unchanged.
    origValue_ = std::string();
    // Every text change, by the user or by code, goes through Changed; settingText_ decides
    // whether it is reported.
    connect(this, &QComboBox::currentTextChanged, this, [this] { Changed(); });
}

void TGCustomComboBox::SetStyle(TComboBoxStyle style) {
    setEditable(style == csDropDown);
    // Only an editable box has a line edit, and its validator is parented to that line edit.
    if (lineEdit()) lineEdit()->setValidator(new TAnsiValidator(lineEdit()));
}

void TGCustomComboBox::AddItem(const std::string& text) {
    // A counter rather than a flag, so nested changes by code stay silent until the outermost one
    // ends.
    ++settingText_;
    addItem(ToQString(text));
    --settingText_;
}

std::string TGCustomComboBox::Text() const { return FromQString(currentText()); }

void TGCustomComboBox::SetText(const std::string& text) {
    ++settingText_;
    if (Style() == csDropDownList) {
        // Exact and case-sensitive; an empty or unknown text selects nothing.
        setCurrentIndex(text.empty() ? -1 : findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        setEditText(ToQString(text));
    }
    --settingText_;
    // The value is saved after the counter drops and is read from the text the box shows, so an
    // unknown text in a list-only box saves an empty value.
    SaveOrigValue();
}

void TGCustomComboBox::SetItemIndex(int index) {
    ++settingText_;
    setCurrentIndex(index);
    --settingText_;
    SaveOrigValue();
}

void TGCustomComboBox::SetDropWidth(int width) {
    dropWidth_ = width;
    // Zero: the list is as wide as the control (Qt's own rule).
    view()->setMinimumWidth(width > 0 ? width : 0);
}

void TGCustomComboBox::SetHtmlTextDraw(bool on) {
    htmlTextDraw_ = on;
    delegate_->DrawTags = on;
    update();
}

void TGCustomComboBox::SetHideSel(bool on) {
    hideSel_ = on;
    delegate_->HideSel = on;
    update();
}

void TGCustomComboBox::showPopup() {
    // OnDropDown runs before the popup opens, so an item it selects is already current when the
    // list appears.
    if (OnDropDown) OnDropDown(*this);
    update();
    QComboBox::showPopup();
}

// The error text is left alone, since a combo box's text can always be read.
bool TGCustomComboBox::GetValue(std::string& value, std::string&) {
    value = Text();
    return true;
}

bool TGCustomComboBox::DoValidate(std::string& errorText) {
    const TGLeaveProtocol::TNesting nested(leave_);
    std::function<void(std::string&, bool&)> judge;
    // Without OnValidate the judge stays empty. errorText is captured by reference, so the
    // handler's message reaches Refuse.
    if (OnValidate) judge = [&](std::string& value, bool& error) { OnValidate(*this, value, errorText, error); };
    return RunValidation(
        errorText, [&](std::string& value) { return GetValue(value, errorText); }, judge, [this] { SaveOrigValue(); });
}

bool TGCustomComboBox::DoExitValidate(std::string& errorText) {
    // With no OnExitValidate the exit check always passes.
    return !OnExitValidate || RunCheck(errorText, [&](bool& error) { OnExitValidate(*this, errorText, error); });
}

bool TGCustomComboBox::Refuse(const std::string& errorText) {
    std::function<void(const std::string&)> onError;
    if (OnError) onError = [this](const std::string& text) { OnError(*this, Text(), text); };
    return leave_.Refuse(errorText, onError);
}

bool TGCustomComboBox::Validate() {
    std::string errorText;
    return DoValidate(errorText) || Refuse(errorText);
}

bool TGCustomComboBox::ValidateOnExit() {
    std::string errorText;
    return DoExitValidate(errorText) || Refuse(errorText);
}

bool TGCustomComboBox::NeedValidate() {
    // With wvAlways the changed test is never passed as true, so the result rests on how
    // NeedsValidation treats WhenValid.
    return NeedsValidation(WhenValid, WhenValid != wvAlways && ValueChanged(false));
}

void TGCustomComboBox::SaveOrigValue() { origValue_ = Text(); }

// A missing accepted value restores an empty text, and SetText saves the restored text as accepted
// again.
void TGCustomComboBox::RestoreOrigValue() { SetText(origValue_.value_or(std::string())); }

// Having no accepted value yet counts as a change; the esc flag plays no part here.
bool TGCustomComboBox::ValueChanged(bool) { return !origValue_ || *origValue_ != Text(); }

bool TGCustomComboBox::TryLeave() { return leave_.CheckLeaving(); }

bool TGCustomComboBox::event(QEvent* e) {
    // leave_ sees each key press before QComboBox does. When it takes the key the event stops
    // here, and focus moves through focusNextPrevChild.
    if (e->type() == QEvent::KeyPress && leave_.HandleKey(*static_cast<QKeyEvent*>(e), EnterIsTab,
                                                          [this](bool next) { return focusNextPrevChild(next); }))
        return true;
    return QComboBox::event(e);
}

void TGCustomComboBox::keyPressEvent(QKeyEvent* e) {
    // Only a plain Esc with a changed value is taken; any other Esc goes on to QComboBox and the
    // window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && ValueChanged(true)) {
        RestoreOrigValue();
        if (lineEdit()) lineEdit()->selectAll();
        e->accept();  // the Esc undid the choice; it does not also close the window
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TGCustomComboBox::focusInEvent(QFocusEvent* e) {
    leave_.FocusIn();
    colors_.FocusIn();
    QComboBox::focusInEvent(e);
    ReportFocus();
}

void TGCustomComboBox::focusOutEvent(QFocusEvent* e) {
    // leave_ is asked before Qt's handler runs. A refused leave returns right after it, so the
    // colours and the focus report stay as they were.
    const bool accepted = leave_.AcceptFocusOut(*e);
    QComboBox::focusOutEvent(e);
    if (!accepted) return;
    colors_.FocusLost();
    if (leave_.FinishFocusOut()) {
        update();
        leave_.EndTabExit([this](Qt::KeyboardModifiers shift) {
            if (OnTabExit) OnTabExit(*this, shift);
        });
    }
    ReportFocus();
}

void TGCustomComboBox::changeEvent(QEvent* e) {
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) colors_.EnabledChanged();
}

void TGCustomComboBox::paintEvent(QPaintEvent* e) {
    // Editable boxes and boxes without tag drawing keep Qt's own painting.
    if (!htmlTextDraw_ || isEditable()) {
        QComboBox::paintEvent(e);
        return;
    }
    // The frame and arrow by the style, the chosen item's text through the tag drawing.
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The text is cleared so that the style draws an empty label and the tagged text is not drawn
    // twice.
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    TQtTextCanvas canvas(&painter, font(), FromQColor(palette().color(QPalette::Text)), clNone);
    // Centres one line: in a 20-pixel field, 14-pixel text starts 3 pixels below the top.
    const int top = r.top() + (r.height() - canvas.TextHeight("W")) / 2;
    // QRect's right() and bottom() lie one pixel inside its edge, hence the +1.
    ItemHtDraw(canvas, TRect{r.left() + 1, top, r.right() + 1, r.bottom() + 1}, 0, Text(), true, false);
}

void TGCustomComboBox::Changed() {
    // The colours follow every change, even one made by code; OnChange and validation follow only
    // the user's changes.
    colors_.TextChanged();
    if (settingText_ > 0) return;
    if (WhenValid == wvOnEditing) {
        // With wvOnEditing, OnChange fires only for a value that passes validation.
        if (Validate() && OnChange) OnChange(*this);
    } else if (OnChange) {
        OnChange(*this);
    }
}

void TGCustomComboBox::ReportFocus() {
    leave_.ReportFocus([this] {
        if (OnFocusChanged) OnFocusChanged(*this);
    });
}

void TGCustomComboBox::ApplyColor(TColor color) {
    QPalette p = palette();
    const QColor c = ToQColor(color);
    // A list-only combo box is drawn on the button colour, a typing one on the base colour.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button}) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
        p.setColor(QPalette::Disabled, role, c);
    }
    setPalette(p);
    // The drop-down keeps the window colours.
    view()->setPalette(QApplication::palette());
}

}  // namespace sg
