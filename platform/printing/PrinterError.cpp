#include "platform/printing/PrinterError.h"

#include "base/Ansi.h"
#include "base/Format.h"

namespace sg {

PrinterError PrinterNotInstalled(const std::string& name) {
    return PrinterError(Format(Utf8ToAnsi("Tiskárna [%s] není nainstalována").c_str(), name), name);
}

}  // namespace sg
