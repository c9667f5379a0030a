#pragma once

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
// or when xdg-open cannot be started.
bool OpenInShellViewer(const std::string& fileName);

// Shows a PDF: in the desktop's viewer unless internal is asked for, and in the program's own
// viewer window when internal is asked for or the desktop's viewer could not be started (modal or
// not). True when the desktop's viewer took it. The file and password are Windows-1250;
// iniFileName (a file-system name) keeps the window's placement.
bool PDFShow(const std::string& fileName, const std::string& password, const std::string& iniFileName, bool modal,
             bool internal);

// The viewer window PDFShow opened last, while it is open.
TPDFViewer* CurrentPDFViewer();
// Closes it, if there is one.
void FreePDFViewer();

}  // namespace sg
