#pragma once

#include <string>

namespace sg {

class TPDFDocument;

// A font as pages and the document see it: a resource name for the page's "/Font" dictionary,
// an object number given when the first page that uses it is written, and the objects it writes
// at the end of the document. The fonts of the text output derive from it.
class TPDFFontResource {
public:
    explicit TPDFFontResource(std::string resourceName) : resourceName_(std::move(resourceName)) {}
    virtual ~TPDFFontResource() = default;

    const std::string& ResourceName() const { return resourceName_; }
    int ObjectNumber() const { return objectNumber_; }
    void SetObjectNumber(int number) { objectNumber_ = number; }
    bool Used() const { return used_; }
    void MarkUsed() { used_ = true; }

    // Writes the font's objects; called at the end of the document for a used font only.
    virtual void Save(TPDFDocument& document) = 0;

private:
    std::string resourceName_;
    int objectNumber_ = -1;
    bool used_ = false;
};

}  // namespace sg
