/*
 * Builds the not-installed PrinterError. The UTF-8 template is converted to Windows-1250 before
 * the name is formatted into it.
 */
#include "platform/printing/PrinterError.h"

#include "base/Format.h"
#include "base/text/Ansi.h"

namespace sg {

PrinterError PrinterNotInstalled(const std::string& name) {
    return PrinterError(Format(Utf8ToAnsi("Tiskárna [%s] není nainstalována").c_str(), name), name);
}

}  // namespace sg
