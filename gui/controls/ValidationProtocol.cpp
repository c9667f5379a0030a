/*
 * Runs a validating control's checks in a fixed order: read, judge, keep. Each goes through
 * RunCheck, which turns a thrown exception or a set error flag into a refusal. The first refusal
 * stops the chain, so a value is kept only after reading and judging have accepted it.
 */
#include "gui/controls/ValidationProtocol.h"

#include "base/text/Ansi.h"

#include <exception>

namespace sg {

std::string RefusedValueText() { return Utf8ToAnsi("Neplatná hodnota."); }

bool NeedsValidation(TGWhenValid when, bool changed) {
    switch (when) {
    case wvAlways:
        return true;
    case wvOnEditing:
    case wvOnEdit:
    case wvOnExit:
        return changed;
    case wvNone:
        break;
    }
    return false;
}

bool RunCheck(std::string& errorText, const std::function<void(bool& error)>& check) {
    bool error = false;
    try {
        check(error);
    } catch (const std::exception& e) {
        error = true;
        // Only the first message survives: text the caller or the check set before the throw wins
        // over the exception's.
        if (errorText.empty()) errorText = e.what();
    } catch (...) { error = true; }
    return !error;
}

bool RunValidation(std::string& errorText, const std::function<bool(std::string& value)>& getValue,
                   const std::function<void(std::string& value, bool& error)>& onValidate,
                   const std::function<void()>& saveOrigValue) {
    std::string value;
    bool ok = RunCheck(errorText, [&](bool& error) { error = !getValue(value); });
    if (ok && onValidate) ok = RunCheck(errorText, [&](bool& error) { onValidate(value, error); });
    if (ok) ok = RunCheck(errorText, [&](bool&) { saveOrigValue(); });
    return ok;
}

}  // namespace sg
