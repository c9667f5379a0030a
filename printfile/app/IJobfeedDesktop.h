#pragma once

#include <string>

namespace sg {

class IEngineHost;
class IPdfDelivery;
class IPrinterSystem;
class TPrintObject;

// Jobfeed's desktop: Qt, the engine's boxes and wait window, the PDF dialogs, the viewer and the
// delivery chain of finished PDFs (signing, mail, dialogs). It lives in a module beside the
// program, which the program opens the first time a job needs any of it; a PDF stored without a
// window never starts Qt.
class IJobfeedDesktop {
public:
    virtual ~IJobfeedDesktop() = default;

    // The engine's host with the desktop's windows.
    virtual IEngineHost& Host() = 0;
    // A stop box (Windows-1250 texts).
    virtual void ShowStop(const std::string& caption, const std::string& text) = 0;

    // The delivery chain for the job (signing, mail, the dialogs; installs the sign dialog and
    // the viewer's printing), made on the first call; closed before the job goes.
    virtual IPdfDelivery& OpenDelivery(TPrintObject& job, IPrinterSystem& printers) = 0;
    virtual void CloseDelivery() = 0;
};

// The module's one entry point, looked up by this name: starts Qt on the program's arguments
// (argc must outlive the desktop). The caller owns the desktop.
inline constexpr const char* kOpenJobfeedDesktop = "SgOpenJobfeedDesktop";
using TOpenJobfeedDesktop = IJobfeedDesktop* (*)(int& argc, char** argv);

// The module's file name, in the program's folder.
inline constexpr const char* kJobfeedDesktopModule = "jobfeed-desktop.so";

}  // namespace sg
