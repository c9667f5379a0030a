/*
 * Builds a modal dialog with a drop-down list of the given printers and a copies spin box from 1
 * to 99. Printer and Copies read the choice back after the dialog closes.
 */
#include "gui/pdf/TPdfPrintDialog.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/fields/TGComboBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace sg {

TPdfPrintDialog::TPdfPrintDialog(const std::vector<std::string>& printers, const std::string& chosen, QWidget* parent)
    : TBaseDialog(parent), printer_(new TGComboBox(this)), copies_(new QSpinBox(this)) {
    setObjectName(QStringLiteral("PdfPrintDialog"));
    setWindowTitle(ToQString(Utf8ToAnsi("Tisk")));
    setModal(true);
    printer_->setObjectName(QStringLiteral("printer"));
    printer_->SetStyle(csDropDownList);
    for (const std::string& name : printers) printer_->AddItem(name);
    // The chosen printer is selected by its text. If no item matches, the first printer is taken.
    // An empty list leaves nothing selected.
    printer_->SetText(chosen);
    if (printer_->ItemIndex() < 0 && !printers.empty()) printer_->SetItemIndex(0);
    copies_->setObjectName(QStringLiteral("copies"));
    copies_->setRange(1, 99);

    auto* form = new QFormLayout;
    form->addRow(ToQString(Utf8ToAnsi("&Tiskárna:")), printer_);
    form->addRow(ToQString(Utf8ToAnsi("&Počet kopií:")), copies_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(ToQString("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(ToQString("&Storno"));
    // With no printers OK stays disabled, so the dialog can only be cancelled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!printers.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // At least 420 pixels wide, as tall as the layout needs.
    resize(QSize(420, 0).expandedTo(sizeHint()));
}

std::string TPdfPrintDialog::Printer() const { return printer_->Text(); }
int TPdfPrintDialog::Copies() const { return copies_->value(); }

}  // namespace sg
