#pragma once

#include <memory>
#include <string>

#include "pdfwriter/document/TPDFImage.h"
#include "pdfwriter/document/TPDFObjectList.h"

namespace sg {

// The document's images in order of addition, named "Im0", "Im1" ... after their index.
class TPDFImages : public TPDFObjectList<TPDFImage> {
public:
    // Names the image and returns its index.
    int Add(std::unique_ptr<TPDFImage> image) {
        image->SetName("Im" + std::to_string(Count()));
        TPDFObjectList::Add(std::move(image));
        return Count() - 1;
    }
};

}  // namespace sg
