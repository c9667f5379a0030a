#pragma once

#include <memory>
#include <vector>

#include "pdfwriter/TPDFAction.h"

namespace sg {

// The document's actions in order of registration; it owns them.
class TPDFActions {
public:
    TPDFAction& Add(std::unique_ptr<TPDFAction> action) {
        items_.push_back(std::move(action));
        return *items_.back();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    TPDFAction& Item(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TPDFAction>> items_;
};

}  // namespace sg
