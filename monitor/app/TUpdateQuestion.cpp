/*
 * Builds the update offer dialog: a caption label, a read-only non-wrapping history memo, and
 * accept and cancel buttons laid out under it. `Ask` builds one on the stack, runs it through the
 * UI services' modal call, and returns whether it was accepted.
 */
#include "monitor/app/TUpdateQuestion.h"

#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/TGLabel.h"
#include "gui/fields/TGMemo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace sg {

TUpdateQuestion::TUpdateQuestion(const std::string& question, const std::string& history, QWidget* parent)
    : TBaseDialog(parent) {
    // The window stays above others while it waits for an answer.
    TopMost = true;
    setObjectName(QStringLiteral("UpdateQuestion"));
    // The literals are UTF-8 and `ToQString` takes Windows-1250, so each is converted first.
    setWindowTitle(ToQString(Utf8ToAnsi("Aktualizace programu")));
    // Modal to no window: the caller waits for the answer, yet the monitor's tray menu stays
    // usable meanwhile.
    setWindowModality(Qt::WindowModal);

    lblCaption = new TGLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->SetCaption(question);
    memHistory = new TGMemo(this);
    memHistory->setObjectName(QStringLiteral("memHistory"));
    memHistory->SetText(history);
    memHistory->setReadOnly(true);
    // Lines of the history stay as written; long ones scroll sideways.
    memHistory->setLineWrapMode(QPlainTextEdit::NoWrap);

    btnOK = new QPushButton(ToQString(Utf8ToAnsi("&Aktualizovat")), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Enter accepts the update.
    btnOK->setDefault(true);
    btnOK->setFocus();  // the history is only read
    btnCancel = new QPushButton(ToQString(Utf8ToAnsi("&Storno")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // `accept` and `reject` set the `Accepted` and `Rejected` results that `Ask` compares against.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    // Stretch factor 1: only the memo grows when the window is resized.
    layout->addWidget(memHistory, 1);
    layout->addLayout(buttons);
    resize(520, 360);
}

bool TUpdateQuestion::Ask(const std::string& question, const std::string& history, QWidget* parent) {
    TUpdateQuestion dialog(question, history, parent);
    // `QDialog::Rejected` is passed as the result to use where nobody can answer, so `Ask` returns
    // false then.
    return UiServices().ExecModal(dialog, question, QDialog::Rejected) == QDialog::Accepted;
}

}  // namespace sg
