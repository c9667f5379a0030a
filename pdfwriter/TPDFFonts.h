#pragma once

#include <memory>
#include <vector>

#include "pdfwriter/TPDFFontResource.h"

namespace sg {

// The document's fonts, in order of creation; it owns them.
class TPDFFonts {
public:
    TPDFFontResource& Add(std::unique_ptr<TPDFFontResource> font) {
        items_.push_back(std::move(font));
        return *items_.back();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    TPDFFontResource& Item(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TPDFFontResource>> items_;
};

}  // namespace sg
