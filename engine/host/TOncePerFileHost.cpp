/*
 * Passes warnings, messages and errors on only when the shared notices take them as new for the
 * job's file, or when the running job already told them.
 */
#include "engine/host/TOncePerFileHost.h"

namespace sg {

void TOncePerFileHost::SetJobFile(std::string file) {
    // Setting the same file again keeps what this job has told.
    if (file == file_) return;
    file_ = std::move(file);
    thisJob_.clear();
}

bool TOncePerFileHost::FirstTelling(const std::string& text) {
    if (file_.empty()) return true;
    if (notices_.Give(file_, text)) {
        thisJob_.insert(text);
        return true;
    }
    return thisJob_.count(text) != 0;
}

std::string TOncePerFileHost::ReportText(const std::string& message, const std::exception* error) {
    // The exception's text is part of the key, so a new fault under the same message is told
    // again.
    return error != nullptr ? message + "\n" + error->what() : message;
}

void TOncePerFileHost::ShowWarning(const std::string& message) {
    if (FirstTelling(message)) host_.ShowWarning(message);
}

void TOncePerFileHost::ShowMessage(const std::string& message) {
    if (FirstTelling(message)) host_.ShowMessage(message);
}

void TOncePerFileHost::ShowError(const std::string& message, const std::exception* error) {
    if (FirstTelling(ReportText(message, error))) host_.ShowError(message, error);
}

}  // namespace sg
