/*
 * Opens Jobfeed's desktop module on demand and routes the engine's host calls. Before the module
 * is open and without a display, boxes, questions, password requests and the wait window go to the
 * headless host; on a display, or once any caller has opened the desktop, they go to the desktop's
 * host. Desktop loads the module, makes the desktop through its entry point and keeps it for the
 * object's life.
 */
#include "printfile/app/TLazyJobfeedDesktop.h"

#include "base/SpoolgateError.h"
#include "base/process/DisplayEnvironment.h"

#include <dlfcn.h>

#include <utility>

namespace sg {

TLazyJobfeedDesktop::TLazyJobfeedDesktop(int& argc, char** argv, std::string folder)
    : argc_(argc), argv_(argv), folder_(std::move(folder)), onScreen_(DisplayInEnvironment()) {}

// The module stays loaded: Qt keeps hooks into the process until it ends.
TLazyJobfeedDesktop::~TLazyJobfeedDesktop() = default;

IJobfeedDesktop& TLazyJobfeedDesktop::Desktop() {
    if (desktop_) return *desktop_;
    const std::string file = folder_ + kJobfeedDesktopModule;
    // RTLD_NOW resolves every symbol at load, so a missing library fails here with dlerror's
    // reason rather than in mid-job; RTLD_LOCAL keeps the module's symbols out of later lookups.
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw SpoolgateError(std::string("Cannot load ") + file + ": " + ::dlerror());
    auto open = reinterpret_cast<TOpenJobfeedDesktop>(::dlsym(module, kOpenJobfeedDesktop));
    if (!open) throw SpoolgateError(std::string("Cannot load ") + file + ": " + ::dlerror());
    // A throw above leaves desktop_ empty, so the next call tries again.
    desktop_.reset(open(argc_, argv_));
    return *desktop_;
}

IEngineHost& TLazyJobfeedDesktop::HostForCall() {
    if (desktop_ || onScreen_) return Desktop().Host();
    return headless_;
}

void TLazyJobfeedDesktop::ShowWarning(const std::string& message) { HostForCall().ShowWarning(message); }

void TLazyJobfeedDesktop::ShowMessage(const std::string& message) { HostForCall().ShowMessage(message); }

THostAnswer TLazyJobfeedDesktop::AskQuestion(const std::string& message, bool withCancel) {
    return HostForCall().AskQuestion(message, withCancel);
}

void TLazyJobfeedDesktop::ShowWaitWindow(const std::string& text) { HostForCall().ShowWaitWindow(text); }

void TLazyJobfeedDesktop::HideWaitWindow() { HostForCall().HideWaitWindow(); }

std::optional<std::string> TLazyJobfeedDesktop::AskPdfPassword(const std::string& fileName,
                                                               const std::string& proposed) {
    return HostForCall().AskPdfPassword(fileName, proposed);
}

// Events run only where there is a program with events.
void TLazyJobfeedDesktop::ProcessEvents() {
    if (desktop_) desktop_->Host().ProcessEvents();
}

void TLazyJobfeedDesktop::ShowError(const std::string& message, const std::exception* error) {
    HostForCall().ShowError(message, error);
}

}  // namespace sg
