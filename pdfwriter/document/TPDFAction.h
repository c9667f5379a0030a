#pragma once

namespace sg {

class TPDFDocument;

// An action object of the document, written at the end of the document in order of registration.
class TPDFAction {
public:
    virtual ~TPDFAction() = default;
    int ObjectNumber() const { return objectNumber_; }
    void SetObjectNumber(int number) { objectNumber_ = number; }
    virtual void Save(TPDFDocument& document) = 0;

private:
    int objectNumber_ = 0;
};

}  // namespace sg
