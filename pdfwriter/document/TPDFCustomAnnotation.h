#pragma once

namespace sg {

class TPDFDocument;

// An annotation of a page, written with the page before its resources.
class TPDFCustomAnnotation {
public:
    virtual ~TPDFCustomAnnotation() = default;
    virtual void Save(TPDFDocument& document) = 0;
};

}  // namespace sg
