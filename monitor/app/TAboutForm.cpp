/*
 * Builds the about dialog in code. An icon sits beside a column of plain-text lines and two link
 * rows, with the OK button below. The settings file's name is broken into lines that fit, measured
 * with the font it is shown in, so the breaks match what is drawn. Strings are written in UTF-8,
 * converted to Windows-1250 and then to QString. The layout fixes the dialog's size to its
 * content.
 */
#include "monitor/app/TAboutForm.h"

#include "base/drawing/TaggedText.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGLabel.h"
#include "gui/controls/TGLinkLabel.h"
#include "gui/dialogs/TExceptionDialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace sg {

namespace {

QLabel* Line(const std::string& utf8, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(ToQString(Utf8ToAnsi(utf8)), parent);
    // Plain text, so any "<" in the line is shown rather than read as markup.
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
    // The address serves as the shown caption, the link target and the tooltip.
    link->SetCaption(address);
    link->LabelStyle = style;
    link->Link = address;
    link->setToolTip(ToQString(address));
    auto* row = new QHBoxLayout;
    row->addWidget(Line(caption, parent));
    row->addWidget(link);
    // The stretch keeps caption and link together at the left.
    row->addStretch();
    lines->addLayout(row);
    return link;
}

// How wide a line of a file name may be: the window stays within a screen of 640 x 512.
constexpr int kNameWidth = 440;

// The file name (Windows-1250) in lines no wider than kNameWidth where it can be broken, each line
// ending after a "/"; lead goes before the first line and is measured with it.
std::vector<std::string> NameLines(const std::string& lead, const std::string& name, const QFontMetrics& metrics) {
    // The result starts with one empty line, so an empty name gives one empty line.
    std::vector<std::string> lines{std::string()};
    std::string shown = lead;
    for (std::size_t start = 0; start < name.size();) {
        const std::size_t slash = name.find('/', start);
        const std::size_t end = slash == std::string::npos ? name.size() : slash + 1;
        const std::string piece = name.substr(start, end - start);
        // A break comes only before a piece, and only when the current line already holds
        // something, so a piece wider than kNameWidth stays whole on a line of its own. Lead "INI:
        // " and "/home/u/a.ini" give pieces "/", "home/", "u/", "a.ini". A new line starts when
        // lead plus the pieces so far would pass 440 pixels.
        if (!lines.back().empty() && metrics.horizontalAdvance(ToQString(shown + piece)) > kNameWidth) {
            lines.emplace_back();
            // Only the first line is measured together with lead; later lines start from nothing.
            shown.clear();
        }
        lines.back() += piece;
        shown += piece;
        start = end;
    }
    return lines;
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
    // An empty iniFile means the default file is in use.
    const std::string shown = iniFile.empty() ? defaultIniFile : iniFile;
    // The extra INI block appears only for a file other than the default, measured in that label's
    // own font.
    if (shown != defaultIniFile) {
        text->addSpacing(12);
        auto* ini = new QLabel(this);
        ini->setTextFormat(Qt::PlainText);
        std::string lines;
        for (const std::string& line : NameLines("INI: ", Utf8ToAnsi(shown), ini->fontMetrics()))
            lines += (lines.empty() ? "INI: " : "\n") + line;
        ini->setText(ToQString(lines));
        text->addWidget(ini);
    }
    text->addSpacing(12);
    lblIniFile = new TGLabel(this);
    lblIniFile->setObjectName("lblIniFile");
    // The name is shown as it is, whatever "<" or line breaks it holds, in bold.
    QFont bold = lblIniFile->font();
    bold.setBold(true);
    const std::string lead = Utf8ToAnsi("Konfigurační soubor: ");
    std::string caption;
    // Measured with the bold font, since these lines are drawn bold.
    for (const std::string& line : NameLines(lead, Utf8ToAnsi(shown), QFontMetrics(bold)))
        caption += (caption.empty() ? lead : std::string("\r\n")) + "<b>" + EscapeTags(line);
    lblIniFile->SetCaption(caption);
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
    // SetFixedSize sizes the dialog to its content and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace sg
