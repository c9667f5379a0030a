#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace sg {

class TPDFViewer;

// Hands a PDF (a file-system name) to the desktop's own viewer; true when the viewer was started.
using TPdfShellOpener = std::function<bool(const std::string& fsName)>;
// Installs another way to the desktop's viewer (tests); an empty one restores xdg-open. Returns
// the previous one.
TPdfShellOpener SetPdfShellOpener(TPdfShellOpener opener);
// The PDF (Windows-1250 name) in the desktop's viewer through xdg-open; false without a display
// or when xdg-open did not hand it to a viewer.
bool OpenInShellViewer(const std::string& fileName);

// How long the desktop's opener is given to answer.
constexpr std::chrono::seconds kDesktopOpenerAnswer{5};
// Starts the desktop's opener (a program such as xdg-open) with the file (by its absolute name), its
// standard error kept from ours, and waits for its answer, the program's timers and messages running
// meanwhile: true when it handed the file to a viewer (it ended with 0), or still runs after
// answerWait (where it knows no desktop, it runs the viewer itself until the viewer closes); false
// when it could not be started or ended with a failure, such as 3 for "no program for PDF files".
bool RunDesktopOpener(const std::string& program, const std::string& fsName,
                      std::chrono::milliseconds answerWait = kDesktopOpenerAnswer);

// Shows a PDF: in the desktop's viewer unless internal is asked for, and in the program's own
// viewer window when internal is asked for or the desktop's viewer could not be started (modal or
// not). True when the desktop's viewer took it. The file and password are Windows-1250;
// iniFileName (a file-system name) keeps the window's placement. name (Windows-1250) is what the
// viewer window calls the PDF where the file is not the user's own (a temporary copy): the
// report's name; empty, the file's name.
bool PDFShow(const std::string& fileName, const std::string& password, const std::string& iniFileName, bool modal,
             bool internal, const std::string& name = {});

// The viewer window PDFShow opened last, while it is open.
TPDFViewer* CurrentPDFViewer();
// Closes it, if there is one.
void FreePDFViewer();

}  // namespace sg
