/*
 * A modal dialog asking for a PDF file's password, pre-filled with a proposal. Ask builds it and
 * runs it through UiServices().ExecModal; without a screen the title and file name are written out
 * and Rejected is returned, so Ask yields nullopt as on cancel. accept keeps the dialog open while
 * the text holds a character that does not survive the conversion to Windows-1250.
 */
#include "gui/TPdfPasswordDialog.h"

#include "base/Ansi.h"
#include "gui/GDialogs.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/TAnsiValidator.h"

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
    setWindowTitle(ToQString(Utf8ToAnsi("Heslo PDF souboru")));
    setModal(true);

    auto* label = new QLabel(ToQString(Utf8ToAnsi("Zadejte heslo pro PDF soubor:\n") + fileName), this);
    label->setObjectName(QStringLiteral("fileLabel"));
    label->setTextFormat(Qt::PlainText);  // a file name is never markup
    edit_->setObjectName(QStringLiteral("password"));
    edit_->setEchoMode(QLineEdit::Password);
    // The validator is owned by the edit and goes with it.
    edit_->setValidator(new TAnsiValidator(edit_));
    edit_->setText(ToQString(proposed));
    // The proposed password is selected, so typing replaces it.
    edit_->selectAll();
    label->setBuddy(edit_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(ToQString(Utf8ToAnsi("Storno")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    // At least 380 pixels wide; the height comes from the size hint.
    resize(QSize(380, 0).expandedTo(sizeHint()));
}

void TPdfPasswordDialog::accept() {
    // A character that Windows-1250 cannot hold would silently become another password.
    if (ToQString(Password()) != edit_->text()) {
        ExclMsgDlg(Utf8ToAnsi("Heslo obsahuje znak, který nelze použít."), Utf8ToAnsi("Varování"));
        // The dialog stays open for another try.
        return;
    }
    QDialog::accept();
}

std::string TPdfPasswordDialog::Password() const { return FromQString(edit_->text()); }

std::optional<std::string> TPdfPasswordDialog::Ask(const std::string& fileName, const std::string& proposed,
                                                   QWidget* parent) {
    TPdfPasswordDialog dialog(fileName, proposed, parent);
    const std::string headless = FromQString(dialog.windowTitle()) + ": " + fileName;
    // Cancel and the headless result both give nullopt.
    if (UiServices().ExecModal(dialog, headless, QDialog::Rejected) != QDialog::Accepted) return std::nullopt;
    return dialog.Password();
}

}  // namespace sg
