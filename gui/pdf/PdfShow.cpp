#include "gui/pdf/PdfShow.h"

#include "base/SpoolgateError.h"
#include "base/files/PathNames.h"
#include "base/process/Process.h"
#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/TQtUiServices.h"
#include "gui/pdf/TPDFViewer.h"

#include <QCoreApplication>
#include <QPointer>

namespace sg {

namespace {

TPdfShellOpener& Opener() {
    static TPdfShellOpener opener;
    return opener;
}

QPointer<TPDFViewer>& Current() {
    static QPointer<TPDFViewer> current;
    return current;
}

bool XdgOpen(const std::string& fsName) { return HasDisplay() && RunDesktopOpener("xdg-open", fsName); }

}  // namespace

bool RunDesktopOpener(const std::string& program, const std::string& fsName, std::chrono::milliseconds answerWait) {
    pid_t pid = 0;
    try {
        // The name is one argument of its own: no shell ever reads it, and absolute, so that the
        // opener takes no name for an option ("-...") or a link ("x:..."). What the opener says of
        // the programs it tried goes nowhere: its exit code tells, and the caller says it in Czech.
        TProcessCommand command = DesktopOpenerCommand(ExpandFileName(fsName));
        command.Program = program;
        pid = StartProcess(command);
    } catch (const IoError&) { return false; }
    // Clicks and keys wait meanwhile, so that nobody asks for the same thing twice.
    const std::optional<int> code = WaitForProcessAWhile(
        pid, answerWait, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    return !code || *code == 0;
}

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
             bool internal, const std::string& name) {
    if (!internal && OpenInShellViewer(fileName)) return true;
    auto* viewer = new TPDFViewer(nullptr, fileName, password, iniFileName, name);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    Current() = viewer;
    if (modal) {
        viewer->setModal(true);
        QPointer<TPDFViewer> guard(viewer);
        UiServices().ExecModal(*viewer, FromQString(viewer->windowTitle()), 0);
        if (guard) guard->close();  // and so deleted
    } else {
        viewer->show();
    }
    return false;
}

TPDFViewer* CurrentPDFViewer() { return Current().data(); }

void FreePDFViewer() {
    if (TPDFViewer* viewer = Current().data()) delete viewer;
}

}  // namespace sg
