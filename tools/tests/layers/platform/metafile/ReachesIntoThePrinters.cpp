// A metafile file that reaches into the printers: the arrows between the rooms must refuse it.
#include "platform/printing/TPrinter.h"
#include "platform/fonts/TFontMetrics.h"
