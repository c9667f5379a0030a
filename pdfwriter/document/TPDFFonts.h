#pragma once

#include "pdfwriter/document/TPDFObjectList.h"
#include "pdfwriter/fonts/TPDFFontResource.h"

namespace sg {

// The document's fonts, in order of creation.
class TPDFFonts : public TPDFObjectList<TPDFFontResource> {};

}  // namespace sg
