/*
 * Builds the program's PDF viewer window around a TControlPDFViewer. The constructor creates the
 * control, a menu bar whose actions call the control's commands, a status bar, and a form
 * placement bound to the ini file. It then lays these out and loads the file, but only when the
 * name is an existing regular file. The toolbar and closing settings of the control are applied on
 * every show, and after that the page view takes the focus. Plus, "=" and minus zoom from the
 * window itself, and every other key goes on to the base dialog.
 */
#include "gui/pdf/TPDFViewer.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/dialogs/TGFormPlacement.h"
#include "gui/pdf/TControlPDFViewer.h"
#include "gui/pdf/TPdfPageView.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace sg {

namespace {

// Captions are written as UTF-8 literals, and U turns them into the narrow encoding that ToQString
// is given everywhere in this window.
std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

// stat is given a UTF-8 path, so the narrow name is converted first. An empty name, a failing
// stat, or anything but a regular file (a directory, for instance) counts as missing.
bool FileExists(const std::string& fileName) {
    struct stat st {};
    return !fileName.empty() && ::stat(AnsiToUtf8(fileName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TPDFViewer::TPDFViewer(QWidget* owner, const std::string& fileName, const std::string& password,
                       const std::string& iniFileName, const std::string& reportName)
    : TBaseDialog(owner),
      viewer_(new TControlPDFViewer(this)),
      menu_(new QMenuBar(this)),
      status_(new QStatusBar(this)),
      placement_(new TGFormPlacement(this)) {
    setObjectName(QStringLiteral("PDFViewer"));
    setWindowTitle(ToQString(U("PDF soubor")));
    setWindowIcon(TControlPDFViewer::CommandIcon(QStringLiteral("Z-PDF")));
    setWindowState(windowState() | Qt::WindowMaximized);
    setSizeGripEnabled(true);
    // Placement is made active only when an ini file name is given.
    placement_->IniFileName = iniFileName;
    placement_->IniSection = "PDFViewer";
    placement_->Active = !iniFileName.empty();

    // A reference to the control, captured by the menu lambdas that call its commands directly.
    TControlPDFViewer& v = *viewer_;
    // Adds one action with its converted caption, a Latin-1 object name and an optional command
    // icon. It connects triggered with this as the context object, so the connection ends when the
    // window is destroyed. The action is returned so that callers can add shortcuts.
    const auto item = [this](QMenu* menu, const char* name, const char* caption, const char* icon, auto command) {
        QAction* action = menu->addAction(ToQString(U(caption)));
        action->setObjectName(QString::fromLatin1(name));
        if (icon != nullptr) action->setIcon(TControlPDFViewer::CommandIcon(QString::fromLatin1(icon)));
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    QMenu* file = menu_->addMenu(ToQString(U("&Soubor")));
    item(file, "mnuProperties", "Vlastnosti dokumentu", nullptr, [&v] { v.ShowProperties(); });
    item(file, "mnuDefaultViewer", "Zobrazit ve výchozím prohlížeči PDF", "Z-DEFAULTVIEWER",
         [this] { viewer_->OpenInDefaultViewer(); });
    item(file, "mnuPrint", "Tisk", "Z-PRINT", [&v] { v.Print(); });
    file->addSeparator();
    QAction* quit = item(file, "mnuClose", "Ukončit prohlížeč", "Z-CLOSE", [this] { close(); });
    // Esc and Ctrl+W close the window as its viewers do, whichever of its controls has the focus.
    quit->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    quit->setShortcutContext(Qt::WindowShortcut);
    QMenu* view = menu_->addMenu(ToQString(U("Zobrazení")));
    item(view, "mnuFullWidth", "Roztáhnout na šířku", "Z-AUTOSIZE", [&v] { v.FitWidth(); });
    item(view, "mnuFullPage", "Zobrazit celou stránku", "Z-FULLPAGE", [&v] { v.FullPage(); });
    item(view, "mnuTwoPages", "Dvě stránky najednou", "Z-TWOPAGES", [&v] { v.TwoPages(); });
    // Thumbnails only: the pages as small as they get, several side by side.
    item(view, "mnuThumbnails", "Jen náhledy stránek", nullptr, [&v] {
        v.View().SetTwoPages(true);
        v.View().SetZoom(0.25);
    });
    QMenu* go = menu_->addMenu(ToQString(U("Přesun na stranu")));
    item(go, "mnuFirstPage", "První strana", nullptr, [&v] { v.FirstPage(); });
    item(go, "mnuPreviousPage", "Předchozí strana", "Z-PREVIOUSPAGE", [&v] { v.PreviousPage(); });
    item(go, "mnuNextPage", "Následující strana", "Z-NEXTPAGE", [&v] { v.NextPage(); });
    item(go, "mnuLastPage", "Poslední strana", nullptr, [&v] { v.LastPage(); });
    QMenu* zoom = menu_->addMenu(ToQString(U("Lupa")));
    item(zoom, "mnuZoomIn", "Přiblížit", "Z-ZOOMIN", [&v] { v.ZoomIn(); });
    item(zoom, "mnuZoomOut", "Oddálit", "Z-ZOOMOUT", [&v] { v.ZoomOut(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu_);
    layout->addWidget(viewer_, 1);
    layout->addWidget(status_);

    // Width fitting is chosen before any file is loaded.
    viewer_->FitWidth();
    // A missing file leaves the viewer empty, with the plain title and an empty status bar. The
    // password is handed to the control as given.
    if (FileExists(fileName)) {
        viewer_->LoadFile(fileName, password);
        // Example: reportName "Faktura" gives the title "PDF soubor  [Faktura]" and that status
        // text, whatever the file is called. With reportName empty, the full file name is shown.
        const std::string shown = reportName.empty() ? fileName : reportName;
        status_->showMessage(ToQString(shown));
        setWindowTitle(windowTitle() + ToQString("  [" + shown + "]"));
    }
}

TPDFViewer::~TPDFViewer() = default;

// Runs on every show, not once. Moving the focus into the page view lets keyboard scrolling work
// without a click.
void TPDFViewer::showEvent(QShowEvent* event) {
    TBaseDialog::showEvent(event);
    viewer_->SetPrintVisible(true);
    viewer_->SetCloseVisible(true);
    viewer_->CloseAfterDefaultViewer = true;
    viewer_->View().setFocus();
}

// Keys the focused control does not use reach the dialog here. Plus and "=" (the same key
// unshifted) zoom in, and minus zooms out. Any other key goes to TBaseDialog.
void TPDFViewer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        viewer_->ZoomIn();
        return;
    case Qt::Key_Minus:
        viewer_->ZoomOut();
        return;
    default:
        TBaseDialog::keyPressEvent(event);
    }
}

}  // namespace sg
