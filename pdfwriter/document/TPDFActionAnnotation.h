#pragma once

#include "pdfwriter/document/TPDFCustomAnnotation.h"

namespace sg {

class TPDFPage;
class TPDFAction;

// A link: an invisible rectangle on the page that runs an action.
class TPDFActionAnnotation : public TPDFCustomAnnotation {
public:
    // Takes the next object number. Raises "Annotation must have TPDFPage as owner" without a page.
    explicit TPDFActionAnnotation(TPDFPage* page);

    int ObjectNumber() const { return objectNumber_; }
    // Orders the corners, converts them to points and rounds them to whole points (halves to even).
    void SetRect(double left, double top, double right, double bottom);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    void SetAction(TPDFAction& action) { action_ = &action; }
    TPDFAction* Action() const { return action_; }

    void Save(TPDFDocument& document) override;

private:
    TPDFPage* page_;
    int objectNumber_;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
    TPDFAction* action_ = nullptr;
};

}  // namespace sg
