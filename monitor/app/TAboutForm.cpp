#include "monitor/app/TAboutForm.h"

#include "base/drawing/TaggedText.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGLabel.h"
#include "gui/controls/TGLinkLabel.h"
#include "gui/dialogs/TExceptionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sg {

namespace {

QLabel* Line(const std::string& utf8, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(ToQString(Utf8ToAnsi(utf8)), parent);
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// "E-mail:" or "Web:" and the address as a link beside it.
TGLinkLabel* LinkLine(QVBoxLayout* lines, const char* caption, const std::string& address, TGLinkLabelStyle style,
                      QWidget* parent) {
    auto* link = new TGLinkLabel(parent);
    link->SetCaption(address);
    link->LabelStyle = style;
    link->Link = address;
    link->setToolTip(ToQString(address));
    auto* row = new QHBoxLayout;
    row->addWidget(Line(caption, parent));
    row->addWidget(link);
    row->addStretch();
    lines->addLayout(row);
    return link;
}

}  // namespace

TAboutForm::TAboutForm(const std::string& iniFile, const std::string& defaultIniFile, QWidget* parent)
    : TBaseDialog(parent) {
    setObjectName("AboutForm");
    setWindowTitle(ToQString(Utf8ToAnsi("O programu Spoolgate")));

    auto* icon = new QLabel(this);
    icon->setPixmap(LoadResIcon("Z-SPOOLGATE").pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->addWidget(Line("Spoolgate - Tisk sestav z DOSu", this, true));
    text->addWidget(Line("Verze " + ProgramVersion(), this));
    text->addWidget(Line(kLegalCopyright, this));
    text->addSpacing(12);
    text->addWidget(Line("Spojení na autora programu:", this, true));
    for (const char* line : {"Halden Software", "Podpora programu Spoolgate"}) text->addWidget(Line(line, this));
    lblMail = LinkLine(text, "E-mail:", TExceptionDialog::SupportAddress, lsMailTo, this);
    lblMail->setObjectName("lblMail");
    lblWeb = LinkLine(text, "Web:", kWebAddress, lsInternetLink, this);
    lblWeb->setObjectName("lblWeb");
    const std::string shown = iniFile.empty() ? defaultIniFile : iniFile;
    if (shown != defaultIniFile) {
        text->addSpacing(12);
        auto* ini = new QLabel(QStringLiteral("INI: ") + ToQString(Utf8ToAnsi(shown)), this);
        ini->setTextFormat(Qt::PlainText);
        text->addWidget(ini);
    }
    text->addSpacing(12);
    lblIniFile = new TGLabel(this);
    lblIniFile->setObjectName("lblIniFile");
    // The name is shown as it is, whatever "<" or line breaks it holds.
    lblIniFile->SetCaption(Utf8ToAnsi("Konfigurační soubor: <b>") + EscapeTags(Utf8ToAnsi(shown)));
    text->addWidget(lblIniFile);
    text->addStretch();

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace sg
