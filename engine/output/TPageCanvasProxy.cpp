/*
 * Forwards every drawing, measuring, clipping and mapping call to the current page canvas chosen
 * by SetTarget. Before each forwarded call it reapplies the proxy's own font, text colour, pen and
 * brush, so these tools survive a change of page. Saved states are counted in depth_, and offset_
 * holds how many of them were saved before the current page. RestoreDC uses that count to restore
 * on the page only the states the page saved itself, while the proxy's tool stack is popped for
 * all of them.
 */
#include "engine/output/TPageCanvasProxy.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include <algorithm>

namespace sg {

// Every state saved so far belongs to an earlier page, so the new page's own SaveDC numbering
// starts above them.
void TPageCanvasProxy::SetTarget(TCanvas* target) {
    target_ = target;
    offset_ = depth_;
}

TCanvas& TPageCanvasProxy::Page() {
    if (target_ == nullptr) throw SpoolgateError(Utf8ToAnsi("Na stránku nelze kreslit: tisk není zahájen"));
    // The tools are set on every call, not once per page, because the engine can change a tool
    // between any two calls and the page canvas changes with each SetTarget.
    target_->SetFont(Font());
    target_->SetTextColor(TextColor());
    target_->SetPen(Pen());
    target_->SetBrush(Brush());
    return *target_;
}

// Without a page these report zero instead of throwing, unlike the drawing calls, which throw
// through Page().
int TPageCanvasProxy::PixelsPerInchX() const { return target_ != nullptr ? target_->PixelsPerInchX() : 0; }
int TPageCanvasProxy::PixelsPerInchY() const { return target_ != nullptr ? target_->PixelsPerInchY() : 0; }
int TPageCanvasProxy::Width() const { return target_ != nullptr ? target_->Width() : 0; }
int TPageCanvasProxy::Height() const { return target_ != nullptr ? target_->Height() : 0; }

TTextMetric TPageCanvasProxy::GetTextMetrics() { return Page().GetTextMetrics(); }
std::vector<int> TPageCanvasProxy::CharAdvances(std::string_view text) { return Page().CharAdvances(text); }

void TPageCanvasProxy::MoveTo(int x, int y) { Page().MoveTo(x, y); }
void TPageCanvasProxy::LineTo(int x, int y) { Page().LineTo(x, y); }
void TPageCanvasProxy::Polyline(std::span<const TPoint> points) { Page().Polyline(points); }
void TPageCanvasProxy::Polygon(std::span<const TPoint> points) { Page().Polygon(points); }
void TPageCanvasProxy::Rectangle(const TRect& rect) { Page().Rectangle(rect); }
void TPageCanvasProxy::Ellipse(const TRect& rect) { Page().Ellipse(rect); }
void TPageCanvasProxy::FillRect(const TRect& rect) { Page().FillRect(rect); }
void TPageCanvasProxy::ExtTextOut(int x, int y, std::string_view text, const TTextOptions& options) {
    Page().ExtTextOut(x, y, text, options);
}
void TPageCanvasProxy::TextOutCells(int y, std::string_view text, std::span<const int> cellLefts) {
    Page().TextOutCells(y, text, cellLefts);
}
void TPageCanvasProxy::StretchDraw(const TRect& rect, const TDib& dib) { Page().StretchDraw(rect, dib); }
bool TPageCanvasProxy::StretchDrawJpeg(const TRect& rect, std::span<const std::uint8_t> jpeg, int width, int height) {
    return Page().StretchDrawJpeg(rect, jpeg, width, height);
}
bool TPageCanvasProxy::PlayMetafile(const TRect& rect, std::span<const std::uint8_t> emf) {
    return Page().PlayMetafile(rect, emf);
}

void TPageCanvasProxy::IntersectClipRect(const TRect& rect) { Page().IntersectClipRect(rect); }
void TPageCanvasProxy::ResetClip() { Page().ResetClip(); }

int TPageCanvasProxy::SaveDC() {
    // The page saves its state first, then the proxy's tool stack; depth_ takes the level
    // PushTools returns, so later RestoreDC levels are counted here across pages.
    Page().SaveDC();
    depth_ = PushTools();
    return depth_;
}

void TPageCanvasProxy::RestoreDC(int level) {
    // Example: two states were saved on earlier pages (offset_ 2) and one on this page (depth_ 3).
    // If RestoreTarget reports level 3, the page restores its own level 1, depth_ becomes 2 and
    // offset_ stays 2. If it reports 2, nothing is restored on the page and offset_ drops to 1.
    const int restored = RestoreTarget(level);
    PopTools(level);
    depth_ = restored - 1;
    // A state saved on this page is restored on it as well; one of an earlier page lives here only.
    if (target_ != nullptr && restored - offset_ >= 1) target_->RestoreDC(restored - offset_);
    // Once states from earlier pages are popped, fewer of the remaining ones lie before this page,
    // so a later save on this page is numbered from the right base.
    offset_ = std::min(offset_, depth_);
}

void TPageCanvasProxy::SetMapMode(TMapMode mode) { Page().SetMapMode(mode); }
void TPageCanvasProxy::SetWindowOrg(int x, int y) { Page().SetWindowOrg(x, y); }
void TPageCanvasProxy::SetViewportOrg(int x, int y) { Page().SetViewportOrg(x, y); }
void TPageCanvasProxy::SetWindowExt(int cx, int cy) { Page().SetWindowExt(cx, cy); }
void TPageCanvasProxy::SetViewportExt(int cx, int cy) { Page().SetViewportExt(cx, cy); }
void TPageCanvasProxy::SetWorldTransform(const TXForm& xform) { Page().SetWorldTransform(xform); }
void TPageCanvasProxy::ModifyWorldTransform(const TXForm& xform, TTransformMode mode) {
    Page().ModifyWorldTransform(xform, mode);
}

}  // namespace sg
