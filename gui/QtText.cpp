/*
 * Converts Windows-1250 text to and from QString by way of UTF-16.
 */
#include "gui/QtText.h"

#include "base/text/Ansi.h"

namespace sg {

QString ToQString(const std::string& ansi) {
    const std::u16string text = AnsiToUtf16(ansi);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
    // size() counts UTF-16 code units, which is the length the view needs.
    return Utf16ToAnsi(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

}  // namespace sg
