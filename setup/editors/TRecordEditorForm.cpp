#include "setup/editors/TRecordEditorForm.h"

#include "base/process/ProgramInfo.h"
#include "gui/ScreenFit.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TScrollPage.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/HelpPage.h"
#include "gui/fields/DialogKeys.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace sg {

TRecordEditorForm::TRecordEditorForm(QWidget* owner, const QString& caption, int helpContext)
    : QDialog(owner), helpContext_(helpContext) {
    setWindowTitle(caption);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    // The fields scroll where the screen is smaller than they need; the buttons stay in sight.
    auto* fields = new QWidget;
    body_ = new QVBoxLayout(fields);
    body_->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new TScrollPage(fields, this), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK_ = new TGButton(QStringLiteral("&OK"), this);
    btnOK_->setDefault(true);
    btnCancel_ = new TGButton(QStringLiteral("&Storno"), this);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    outer->addLayout(buttons);
    connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // F1: the help page at the editor's part.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelpPage(ProgramFolder(), helpContext_); });
}

void TRecordEditorForm::FocusFirstField() {
    // The buttons were made before the editor's fields: Qt would open the window on OK. Tab
    // still goes from the last field to OK and Storno and on to the first field.
    QWidget* focused = focusWidget();
    if (focused && focused != btnOK_ && focused != btnCancel_) return;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (w == btnOK_ || w == btnCancel_) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TRecordEditorForm::btnOKClick() {
    if (!CatchValidateErrors) {
        if (Validate()) accept();
        return;
    }
    try {
        if (Validate()) accept();
    } catch (const std::exception& e) { StopMsgDlg(e.what()); }
}

void TRecordEditorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The editor's fields exist by now: Enter in its edits presses OK.
    LeaveEnterToDefaultButton(*this);
    if (!focusChosen_) {
        focusChosen_ = true;
        FocusFirstField();
        // As large as its fields ask where the screen has room (Qt would stop at two thirds of the
        // screen, the fields then scrolling without need), else as large as the screen.
        resize(FitOnScreen(*this, QRect(pos(), sizeHint())).size());
    }
    if (event->spontaneous() || !parentWidget()) return;
    const QRect owner = parentWidget()->window()->frameGeometry();
    move(owner.center() - rect().center());
}

}  // namespace sg
