/*
 * Shows one PDF under a toolbar of commands, with the toolbar pictures drawn in code in a normal
 * and a grey disabled form. The constructor creates the document, the page view that draws it and
 * the toolbar actions, and most actions simply forward to the page view. LoadFile is the way in:
 * it clears the previous document and its in-memory copy, then loads either a copy made by the
 * registered view copier or the file itself, and on failure leaves a notice in the view.
 * PageChanged, fed by the view's signal, keeps the page buttons and the "n / count" text in step
 * with the shown page. Actions are found again by object name through Action, so the names given
 * in the constructor are the keys every other method uses.
 */
#include "gui/pdf/TControlPDFViewer.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/WindowHelpers.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/pdf/IPdfPrinting.h"
#include "gui/pdf/PdfRendering.h"
#include "gui/pdf/PdfShow.h"
#include "gui/pdf/TPdfPageView.h"
#include "gui/pdf/TPdfPrintDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace sg {

namespace {

// Turns a UTF-8 literal into the system's ANSI encoding, which the std::string interfaces here
// take.
std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

// The toolbar's pictures, drawn: dark strokes on a white ground, as the program's icon set has
// them.
QPixmap DrawCommand(const QString& name) {
    // The name may start with "Z-" or "Z-DIS-"; the rest of it picks the drawing, and a name that
    // matches no branch gives a plain white square.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool disabled = name.startsWith(QStringLiteral("Z-DIS-"));
    // "Z-DIS-" has to be removed before "Z-": the other way round "Z-DIS-PRINT" would leave
    // "DIS-PRINT" and match nothing.
    const QString what = QString(name).remove(QStringLiteral("Z-DIS-")).remove(QStringLiteral("Z-"));
    const QColor ink = disabled ? QColor(160, 160, 160) : QColor(30, 60, 120);
    p.setPen(QPen(ink, 2));
    // A circle with a handle and a horizontal bar; only "+" adds the vertical bar that makes the
    // plus.
    const auto lens = [&p](const QString& sign) {
        p.drawEllipse(QRectF(3, 3, 13, 13));
        p.drawLine(QPointF(14, 14), QPointF(21, 21));
        p.drawLine(QPointF(6, 9.5), QPointF(13, 9.5));
        if (sign == QLatin1String("+")) p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
    };
    // Filled white, so a page drawn over earlier strokes hides them, as the paper does over the
    // printer body in PRINT.
    const auto page = [&p](QRectF r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    if (what == QLatin1String("ZOOMIN")) {
        lens(QStringLiteral("+"));
    } else if (what == QLatin1String("ZOOMOUT")) {
        lens(QStringLiteral("-"));
    } else if (what == QLatin1String("PREVIOUSPAGE") || what == QLatin1String("NEXTPAGE")) {
        QPainterPath arrow;
        const bool next = what == QLatin1String("NEXTPAGE");
        // A chevron through three points: for NEXTPAGE (8,5) to (16,12) to (8,19), pointing right,
        // and mirrored for PREVIOUSPAGE.
        arrow.moveTo(next ? 8 : 16, 5);
        arrow.lineTo(next ? 16 : 8, 12);
        arrow.lineTo(next ? 8 : 16, 19);
        p.drawPath(arrow);
    } else if (what == QLatin1String("TWOPAGES")) {
        page(QRectF(2, 4, 9, 16));
        page(QRectF(13, 4, 9, 16));
    } else if (what == QLatin1String("AUTOSIZE")) {
        page(QRectF(6, 3, 12, 18));
        p.drawLine(QPointF(1, 12), QPointF(23, 12));
        p.drawLine(QPointF(1, 12), QPointF(4, 9));
        p.drawLine(QPointF(23, 12), QPointF(20, 9));
    } else if (what == QLatin1String("FULLPAGE")) {
        page(QRectF(6, 2, 12, 20));
        p.drawLine(QPointF(9, 8), QPointF(15, 8));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        p.drawLine(QPointF(9, 16), QPointF(15, 16));
    } else if (what == QLatin1String("PRINT")) {
        page(QRectF(6, 2, 12, 8));
        p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
        page(QRectF(6, 14, 12, 8));
    } else if (what == QLatin1String("DEFAULTVIEWER")) {
        page(QRectF(3, 5, 14, 16));
        p.drawLine(QPointF(11, 13), QPointF(21, 3));
        p.drawLine(QPointF(15, 3), QPointF(21, 3));
        p.drawLine(QPointF(21, 3), QPointF(21, 9));
    } else if (what == QLatin1String("CLOSE")) {
        // The cross is red only while enabled; the disabled form keeps the grey ink.
        p.setPen(QPen(disabled ? ink : QColor(180, 30, 30), 3));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    } else if (what == QLatin1String("PDF")) {
        page(QRectF(4, 1, 16, 22));
        p.setPen(QColor(180, 30, 30));
        QFont font = p.font();
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(4, 8, 16, 10), Qt::AlignCenter, QStringLiteral("PDF"));
    }
    return pixmap;
}

}  // namespace

// The normal picture comes from the name as given, the disabled one from the same name with "Z-"
// turned into "Z-DIS-". A name without "Z-" gets the same picture for both states.
QIcon TControlPDFViewer::CommandIcon(const QString& name) {
    QIcon icon(DrawCommand(name));
    icon.addPixmap(DrawCommand(QString(name).replace(QStringLiteral("Z-"), QStringLiteral("Z-DIS-"))), QIcon::Disabled);
    return icon;
}

// document_ must exist before view_ is built on it; this holds because the header declares
// document_ before view_, and that declaration order is the order of initialisation.
TControlPDFViewer::TControlPDFViewer(QWidget* parent)
    : QWidget(parent),
      document_(new QPdfDocument(this)),
      view_(new TPdfPageView(*document_, this)),
      toolbar_(new QToolBar(QStringLiteral("PdfToolBar"), this)),
      position_(new QToolButton(this)) {
    setObjectName(QStringLiteral("ControlPDFViewer"));
    resize(567, 448);
    toolbar_->setObjectName(QStringLiteral("PdfToolBar"));
    toolbar_->setIconSize(QSize(24, 24));
    toolbar_->setFixedHeight(36);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Buttons appear in the order they are added; the hints are UTF-8 here and are converted in
    // AddButton.
    AddButton("btnZoomIn", "Přiblížit", "Z-ZOOMIN", &TControlPDFViewer::ZoomIn);
    AddButton("btnZoomOut", "Oddálit", "Z-ZOOMOUT", &TControlPDFViewer::ZoomOut);
    toolbar_->addSeparator();
    AddButton("btnPreviousPage", "Předchozí strana", "Z-PREVIOUSPAGE", &TControlPDFViewer::PreviousPage);
    AddButton("btnNextPage", "Následující strana", "Z-NEXTPAGE", &TControlPDFViewer::NextPage);
    toolbar_->addSeparator();
    position_->setObjectName(QStringLiteral("ToolButtonPagePosition"));
    position_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    position_->setAutoRaise(true);
    toolbar_->addWidget(position_);
    toolbar_->addSeparator();
    AddButton("btnFullWidth", "Roztáhnout na šířku", "Z-AUTOSIZE", &TControlPDFViewer::FitWidth);
    AddButton("btnFullPage", "Zobrazit celou stránku", "Z-FULLPAGE", &TControlPDFViewer::FullPage);
    // Checkable, and TwoPages keeps its check mark set from the view's state.
    AddButton("btnTwoPages", "Dvě stránky najednou", "Z-TWOPAGES", &TControlPDFViewer::TwoPages)->setCheckable(true);
    // The separators are kept so SetPrintVisible and SetCloseVisible hide them together with their
    // buttons.
    printSeparator_ = toolbar_->addSeparator();
    // No member pointer here: Print returns bool and does not fit the void command type, so it is
    // connected through a lambda instead.
    AddButton("btnprint", "Tisk", "Z-PRINT", nullptr);
    connect(Action("btnprint"), &QAction::triggered, this, [this] { Print(); });
    closeSeparator_ = toolbar_->addSeparator();
    AddButton("btnDefaultViewer", "Zobrazit ve výchozím prohlížeči", "Z-DEFAULTVIEWER", nullptr);
    connect(Action("btnDefaultViewer"), &QAction::triggered, this, [this] { OpenInDefaultViewer(); });
    AddButton("btnClose", "Ukončit prohlížeč", "Z-CLOSE", nullptr);
    connect(Action("btnClose"), &QAction::triggered, this, [this] {
        // Posted: the window goes once the click is over.
        QTimer::singleShot(0, window(), &QWidget::close);
    });
    // Hidden by default; a host that wants the viewer to close its window turns it on.
    SetCloseVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(view_, 1);
    connect(view_, &TPdfPageView::PageChanged, this, &TControlPDFViewer::PageChanged);
    // With no document the page count is taken from the view, so both page buttons start disabled
    // and the position text shows only when there are pages.
    PageChanged(-1);
}

TControlPDFViewer::~TControlPDFViewer() {
    // The page view outlives this part of the object (QWidget deletes it later): its last
    // signals must not reach a viewer that is gone.
    if (view_) disconnect(view_, nullptr, this, nullptr);
}

QAction* TControlPDFViewer::AddButton(const char* name, const char* hint, const char* icon,
                                      void (TControlPDFViewer::*command)()) {
    // The action is created by the toolbar and parented to it, which is what lets Action find it
    // by name.
    QAction* action = toolbar_->addAction(CommandIcon(QString::fromLatin1(icon)), ToQString(U(hint)));
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(ToQString(U(hint)));
    if (command != nullptr) connect(action, &QAction::triggered, this, command);
    // The toolbar's own button for the action gets the same name and a fixed 30 x 30 size inside
    // the 36 pixel high bar.
    if (QWidget* button = toolbar_->widgetForAction(action)) {
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(30, 30);
    }
    return action;
}

QAction* TControlPDFViewer::Action(const char* name) const {
    // Returns nullptr for a name not given in the constructor; the callers here dereference the
    // result unchecked, so the names must match exactly.
    return toolbar_->findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

namespace {

// Why a PDF cannot be shown, in the words of the viewer's notice.
const char* WhyNotShown(QPdfDocument::Error error) {
    // Every error not listed, including None and Unknown, falls to the general text.
    switch (error) {
    case QPdfDocument::Error::IncorrectPassword:
        return "je chráněn heslem a zadané heslo k němu nepatří";
    case QPdfDocument::Error::FileNotFound:
        return "soubor nebyl nalezen nebo jej nelze číst";
    case QPdfDocument::Error::InvalidFileFormat:
        return "soubor není PDF nebo je poškozený";
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return "soubor je zabezpečen způsobem, který prohlížeč nezná";
    default:
        return "soubor nelze otevřít";
    }
}

}  // namespace

bool TControlPDFViewer::LoadFile(const std::string& fileName, const std::string& password) {
    // The document is closed before the buffer is emptied, as a document loaded from the copy
    // reads from shownCopy_.
    document_->close();
    shownCopy_.close();
    shownCopy_.setData(QByteArray());
    // Our writer protects a PDF with the password as the user typed it, in UTF-8 (Windows-1250
    // inside the system); Qt PDF hands its text on in UTF-8 too, so the text itself opens it.
    document_->setPassword(ToQString(password));
    bool loaded = false;
    // FileNotFound stands for the case where nothing gets loaded; with an empty name the notice is
    // empty anyway.
    QPdfDocument::Error error = QPdfDocument::Error::FileNotFound;
    if (!fileName.empty()) {
        const QString path = QString::fromStdString(AnsiToUtf8(fileName));
        // Qt PDF draws no form widgets: a copy with them in the pages shows a visible signature.
        std::optional<std::string> copy;
        QFile file(path);
        // The copier is asked only when one is registered and the file opens for reading; when it
        // gives no result the file is loaded from its path below.
        if (PdfViewCopier() && file.open(QIODevice::ReadOnly))
            copy = PdfViewCopier()(file.readAll().toStdString(), password);
        if (copy) {
            shownCopy_.setData(QByteArray::fromStdString(*copy));
            shownCopy_.open(QIODevice::ReadOnly);
            // The copier was handed the password; the copy is then opened with none.
            document_->setPassword(QString());
            document_->load(&shownCopy_);
            // Loading from a device reports nothing directly, so the error and the status are read
            // afterwards, and only Ready counts as loaded.
            error = document_->error();
            loaded = document_->status() == QPdfDocument::Status::Ready;
        } else {
            error = document_->load(path);
            loaded = error == QPdfDocument::Error::None;
        }
    }
    // The view drops the old pages before the result is judged.
    view_->Reload();
    if (!loaded) {
        // On failure the document is closed again so the view shows no pages of a half-opened
        // file.
        document_->close();
        view_->Reload();
        // An empty grey area tells nothing: the view says why there are no pages.
        view_->SetNotice(fileName.empty() ? QString()
                                          : ToQString(Format(U("PDF soubor [%s] nelze zobrazit: %s.").c_str(), fileName,
                                                             U(WhyNotShown(error)))));
        // The desktop's viewer may still open it.
        fileName_ = fileName;
        // Both buttons go disabled and the position text clears for the empty view.
        PageChanged(-1);
        return false;
    }
    view_->SetNotice(QString());
    // The view jumps to the first page before PageChanged reads it, so the buttons describe that
    // page.
    view_->FirstPage();
    fileName_ = fileName;
    PageChanged(view_->CurrentPage());
    return true;
}

void TControlPDFViewer::SetPrintVisible(bool visible) {
    // Action is dereferenced unchecked, as in SetCloseVisible.
    Action("btnprint")->setVisible(visible);
    printSeparator_->setVisible(visible);
}

void TControlPDFViewer::SetCloseVisible(bool visible) {
    Action("btnClose")->setVisible(visible);
    closeSeparator_->setVisible(visible);
}

void TControlPDFViewer::PageChanged(int page) {
    // page is zero-based, -1 meaning none. With page 2 of 5: previous on, next on because 3 < 5,
    // text "3 / 5"; on page 4 next goes off.
    const int count = view_->PageCount();
    Action("btnPreviousPage")->setEnabled(page > 0);
    Action("btnNextPage")->setEnabled(page >= 0 && page + 1 < count);
    position_->setText(count > 0 ? QStringLiteral("%1 / %2").arg(page + 1).arg(count) : QString());
}

void TControlPDFViewer::ZoomIn() { view_->ZoomIn(); }
void TControlPDFViewer::ZoomOut() { view_->ZoomOut(); }
void TControlPDFViewer::FitWidth() { view_->SetFit(TPdfPageView::TFit::Width); }
void TControlPDFViewer::FullPage() { view_->SetFit(TPdfPageView::TFit::Page); }
void TControlPDFViewer::PreviousPage() { view_->PreviousPage(); }
void TControlPDFViewer::NextPage() { view_->NextPage(); }
void TControlPDFViewer::FirstPage() { view_->FirstPage(); }
void TControlPDFViewer::LastPage() { view_->LastPage(); }

void TControlPDFViewer::TwoPages() {
    // The check mark is read back from the view, so it shows the state the view actually took.
    view_->SetTwoPages(!view_->TwoPages());
    Action("btnTwoPages")->setChecked(view_->TwoPages());
}

bool TControlPDFViewer::Print() {
    // Without pages nothing is printed and no message is shown.
    if (view_->PageCount() == 0) return false;
    IPdfPrinting* printing = PdfPrinting();
    if (printing == nullptr) {
        ExclMsgDlg(U("Tisk není v tomto programu k dispozici."));
        return false;
    }
    try {
        TPdfPrintDialog dialog(printing->Printers(), printing->DefaultPrinter(), this);
        if (UiServices().ExecModal(dialog, FromQString(dialog.windowTitle()), QDialog::Rejected) != QDialog::Accepted)
            return false;
        // The dialog may be accepted with no printer chosen; that counts as not printed.
        if (dialog.Printer().empty()) return false;
        // The pages as this viewer shows them: a protected PDF prints without its password.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::string pdf;
        // The inner catch restores the cursor before rethrowing, so a failed render never leaves
        // the wait cursor on. Only std::exception is reported below; other exceptions leave Print.
        try {
            pdf = RenderPdfForPrinting(*document_);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        // The print job is titled with the file name alone, without its folder, taken through
        // UTF-8 and back to ANSI.
        const std::string title =
            Utf8ToAnsi(QFileInfo(QString::fromStdString(AnsiToUtf8(fileName_))).fileName().toStdString());
        printing->PrintPdf(dialog.Printer(), title, pdf, dialog.Copies());
        return true;
    } catch (const std::exception& error) {
        ExclMsgDlg(U("Tisk PDF souboru se nezdařil.") + "\r\n" + error.what());
        return false;
    }
}

bool TControlPDFViewer::OpenInDefaultViewer() {
    // Nothing has been loaded, or tried, yet.
    if (fileName_.empty()) return false;
    if (!OpenInShellViewer(fileName_)) {
        // No viewer of the desktop took it: it stays shown here, and the user hears why.
        ExclMsgDlg(Format(U("Nelze zobrazit PDF soubor [%s] ve výchozím prohlížeči!").c_str(), fileName_));
        return false;
    }
    // Posted, like the close button, so the window goes after the click has been handled.
    if (CloseAfterDefaultViewer) QTimer::singleShot(0, window(), &QWidget::close);
    return true;
}

void TControlPDFViewer::ShowProperties() {
    // Only for a loaded document; a metadata field that is missing leaves its line with the label
    // alone.
    if (document_->status() != QPdfDocument::Status::Ready) return;
    const auto field = [this](QPdfDocument::MetaDataField f) { return FromQString(document_->metaData(f).toString()); };
    std::string text = U("Soubor: ") + fileName_ + "\r\n";
    text += U("Název: ") + field(QPdfDocument::MetaDataField::Title) + "\r\n";
    text += U("Autor: ") + field(QPdfDocument::MetaDataField::Author) + "\r\n";
    text += U("Vytvořil: ") + field(QPdfDocument::MetaDataField::Creator) + "\r\n";
    text += U("Výrobce: ") + field(QPdfDocument::MetaDataField::Producer) + "\r\n";
    text += U("Počet stran: ") + std::to_string(document_->pageCount());
    OKMsgDlg(text, U("Vlastnosti dokumentu"));
}

}  // namespace sg
