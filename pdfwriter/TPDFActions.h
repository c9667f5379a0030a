#pragma once

#include "pdfwriter/TPDFAction.h"
#include "pdfwriter/TPDFObjectList.h"

namespace sg {

// The document's actions in order of registration.
class TPDFActions : public TPDFObjectList<TPDFAction> {};

}  // namespace sg
