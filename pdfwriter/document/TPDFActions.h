#pragma once

#include "pdfwriter/document/TPDFAction.h"
#include "pdfwriter/document/TPDFObjectList.h"

namespace sg {

// The document's actions in order of registration.
class TPDFActions : public TPDFObjectList<TPDFAction> {};

}  // namespace sg
