#pragma once

#include <memory>
#include <vector>

namespace sg {

// A list of the document's objects of one kind, in the order they were added; it owns them.
template <typename T>
class TPDFObjectList {
public:
    T& Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return *items_.back();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    T& Item(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace sg
