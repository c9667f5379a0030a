/*
 * Builds a link annotation in three steps. The constructor binds the owning page and reserves an
 * object number at once. SetRect stores the rectangle in whole page points. Save writes the
 * annotation dictionary under the reserved number and refers to the action's object when an action
 * is set.
 */
#include "pdfwriter/document/TPDFActionAnnotation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFAction.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFPage.h"

namespace sg {

namespace {

TPDFPage* RequirePage(TPDFPage* page) {
    if (page == nullptr) throw TPDFException("Annotation must have TPDFPage as owner");
    return page;
}

// Clamping to plus or minus 1e9 keeps the int cast in range. nearbyint rounds in the current
// rounding mode, which rounds halves to even by default.
int Whole(double points) { return static_cast<int>(std::nearbyint(std::clamp(points, -1e9, 1e9))); }

}  // namespace

TPDFActionAnnotation::TPDFActionAnnotation(TPDFPage* page)
    : page_(RequirePage(page)), objectNumber_(page_->Document().NextObjectNumber()) {}

void TPDFActionAnnotation::SetRect(double left, double top, double right, double bottom) {
    // Corners may come in either order. SetRect(10, 50, 0, 20) stores left 0, right 10, top 20 and
    // bottom 50 before conversion.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    left_ = Whole(page_->PointX(left));
    right_ = Whole(page_->PointX(right));
    top_ = Whole(page_->PointY(top));
    bottom_ = Whole(page_->PointY(bottom));
}

void TPDFActionAnnotation::Save(TPDFDocument& document) {
    int number = objectNumber_;
    document.StartObj(number);
    document.WriteLine("/Type /Annot");
    document.WriteLine("/Subtype /Link");
    document.WriteLine("/Border []");
    document.WriteLine("/F 0");
    document.WriteLine("/C [1 1 0 ]");
    document.WriteLine("/Rect [" + std::to_string(left_) + " " + std::to_string(bottom_) + " " +
                       std::to_string(right_) + " " + std::to_string(top_) + "]");
    if (action_ != nullptr) document.WriteLine("/A " + std::to_string(action_->ObjectNumber()) + " 0 R");
    document.CloseDict();
    document.EndObj();
}

}  // namespace sg
