/*
 * Sends a PDF to the desktop's viewer, through a replaceable opener or xdg-open, else to the
 * program's own viewer window, whose last instance a guarded pointer tracks until it is deleted.
 */
#include "gui/PdfShow.h"

#include "base/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/TPDFViewer.h"
#include "gui/TQtUiServices.h"

#include <QPointer>
#include <QProcess>

namespace sg {

namespace {

TPdfShellOpener& Opener() {
    // Empty until SetPdfShellOpener installs one; while empty, xdg-open is used.
    static TPdfShellOpener opener;
    return opener;
}

QPointer<TPDFViewer>& Current() {
    static QPointer<TPDFViewer> current;
    return current;
}

bool XdgOpen(const std::string& fsName) {
    if (!HasDisplay()) return false;
    // The name is one argument of its own: no shell ever reads it.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(fsName)});
}

}  // namespace

TPdfShellOpener SetPdfShellOpener(TPdfShellOpener opener) {
    TPdfShellOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

bool OpenInShellViewer(const std::string& fileName) {
    const std::string fsName = AnsiToUtf8(fileName);
    return Opener() ? Opener()(fsName) : XdgOpen(fsName);
}

bool PDFShow(const std::string& fileName, const std::string& password, const std::string& iniFileName, bool modal,
             bool internal) {
    if (!internal && OpenInShellViewer(fileName)) return true;
    // Owned by no one: WA_DeleteOnClose deletes it when closed, which also clears Current().
    auto* viewer = new TPDFViewer(nullptr, fileName, password, iniFileName);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    Current() = viewer;
    if (modal) {
        viewer->setModal(true);
        QPointer<TPDFViewer> guard(viewer);
        UiServices().ExecModal(*viewer, FromQString(viewer->windowTitle()), 0);
        // The guard tells whether the window still exists after ExecModal before closing it.
        if (guard) guard->close();  // and so deleted
    } else {
        viewer->show();
    }
    // False also when the program's own viewer opened: only the desktop's viewer counts.
    return false;
}

TPDFViewer* CurrentPDFViewer() { return Current().data(); }

void FreePDFViewer() {
    if (TPDFViewer* viewer = Current().data()) delete viewer;
}

}  // namespace sg
