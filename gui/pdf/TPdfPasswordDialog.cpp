/*
 * Builds the modal password dialog: a masked edit that starts with the proposed password selected,
 * the file name in bold, and OK and Storno buttons. accept keeps the dialog open when the typed
 * text does not survive a round trip through the narrow encoding. Ask runs the dialog through the
 * UI services and returns the password only when the result is Accepted.
 */
#include "gui/pdf/TPdfPasswordDialog.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/TAnsiValidator.h"
#include "gui/dialogs/GDialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sg {

TPdfPasswordDialog::TPdfPasswordDialog(const std::string& fileName, const std::string& proposed, QWidget* parent)
    : TBaseDialog(parent), edit_(new QLineEdit(this)) {
    TopMost = true;
    setObjectName(QStringLiteral("PdfPasswordDialog"));
    setWindowTitle(ToQString(Utf8ToAnsi("Zadání hesla PDF souboru")));
    setModal(true);

    auto* caption = new QLabel(ToQString(Utf8ToAnsi("&Heslo:")), this);
    auto* forFile = new QLabel(ToQString(Utf8ToAnsi("k souboru:")), this);
    auto* label = new QLabel(ToQString(fileName), this);
    label->setObjectName(QStringLiteral("fileLabel"));
    // Plain text format stops any markup in a file name from being interpreted.
    label->setTextFormat(Qt::PlainText);  // a file name is never markup
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    edit_->setObjectName(QStringLiteral("password"));
    edit_->setEchoMode(QLineEdit::Password);
    // The validator is parented to the edit, which owns it.
    edit_->setValidator(new TAnsiValidator(edit_));
    edit_->setText(ToQString(proposed));
    // Because the whole text is selected, the first key typed replaces the proposed password.
    edit_->selectAll();
    caption->setBuddy(edit_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Storno"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(edit_);
    layout->addWidget(forFile);
    layout->addWidget(label);
    layout->addWidget(buttons);
    // The dialog is at least 380 pixels wide, and its height is whatever the layout asks for.
    resize(QSize(380, 0).expandedTo(sizeHint()));
}

void TPdfPasswordDialog::accept() {
    // A character that Windows-1250 cannot hold would silently become another password.
    if (ToQString(FromQString(edit_->text())) != edit_->text()) {
        ExclMsgDlg(Utf8ToAnsi("Heslo obsahuje znak, který nelze použít."), Utf8ToAnsi("Varování"));
        return;
    }
    QDialog::accept();
}

std::string TPdfPasswordDialog::Password() const { return STrim(FromQString(edit_->text())); }

std::optional<std::string> TPdfPasswordDialog::Ask(const std::string& fileName, const std::string& proposed,
                                                   QWidget* parent) {
    TPdfPasswordDialog dialog(fileName, proposed, parent);
    const std::string headless = FromQString(dialog.windowTitle()) + ": " + fileName;
    // Any result other than Accepted, Rejected included, gives no password.
    if (UiServices().ExecModal(dialog, headless, QDialog::Rejected) != QDialog::Accepted) return std::nullopt;
    return dialog.Password();
}

}  // namespace sg
