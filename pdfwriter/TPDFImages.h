#pragma once

#include <memory>
#include <vector>

#include "pdfwriter/TPDFImage.h"

namespace sg {

// The document's images in order of addition, named "Im0", "Im1" ...; it owns them.
class TPDFImages {
public:
    // Names the image after its index and returns the index.
    int Add(std::unique_ptr<TPDFImage> image) {
        image->SetName("Im" + std::to_string(items_.size()));
        items_.push_back(std::move(image));
        return static_cast<int>(items_.size()) - 1;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    TPDFImage& Item(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TPDFImage>> items_;
};

}  // namespace sg
