#include "gui/controls/TAnsiValidator.h"

#include "base/text/Ansi.h"

namespace sg {

bool FitsAnsi(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        char ansi;
        if (!UnicodeToAnsiChar(c, ansi)) return false;
    }
    return true;
}

QValidator::State TAnsiValidator::validate(QString& input, int&) const {
    return FitsAnsi(input) ? Acceptable : Invalid;
}

}  // namespace sg
