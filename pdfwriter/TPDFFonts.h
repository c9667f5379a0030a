#pragma once

#include "pdfwriter/TPDFFontResource.h"
#include "pdfwriter/TPDFObjectList.h"

namespace sg {

// The document's fonts, in order of creation.
class TPDFFonts : public TPDFObjectList<TPDFFontResource> {};

}  // namespace sg
