#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdfwriter/document/IPDFPageCanvas.h"
#include "pdfwriter/document/TPDFContent.h"
#include "pdfwriter/document/TPDFTextSpacing.h"

namespace sg {

class TPDFDocument;
class TPDFFontResource;
class TPDFActionAnnotation;

struct TPDFPoint {
    double X = 0;
    double Y = 0;
};

// One page of a document: its size, its content stream and the objects it writes.
//
// Drawing operations take device units: 1/Resolution inch, Y growing downward from the top of
// the page. They append content operators in points. Every path, state and image operator ends an
// open text object first, so that nothing but text operators ever stands between "BT" and "ET".
// The cached drawing state (the dash pattern, and the text state of the text output) is saved
// with "q" and restored with "Q", exactly as a viewer restores it.
class TPDFPage {
public:
    // Takes the page object's number and appends the page's opening "q".
    TPDFPage(TPDFDocument& document, double resolution);
    ~TPDFPage();
    TPDFPage(const TPDFPage&) = delete;
    TPDFPage& operator=(const TPDFPage&) = delete;

    // --- size and orientation
    int Size() const { return size_; }
    int Orientation() const { return orientation_; }
    int Width() const { return width_; }  // whole points
    int Height() const { return height_; }
    // A code of the size table (1 Letter, 2 A4, 3 A3 ...); 0 and codes above 19 keep the size.
    // Raises "Page in progress" once drawing has started.
    void SetSize(int code);
    // 0 portrait, 1 landscape. Raises "Page in progress" once drawing has started.
    void SetOrientation(int orientation);
    int ObjectNumber() const { return objectNumber_; }
    TPDFDocument& Document() const { return document_; }
    double Scale() const { return k_; }

    // --- the canvas that records the page's drawing until it is closed
    void CreateCanvas();
    IPDFPageCanvas* Canvas() const { return canvas_.get(); }
    bool CanvasHandedOut() const { return handedOut_; }
    void MarkCanvasHandedOut() { handedOut_ = true; }
    // Converts what the canvas recorded into content and frees the canvas.
    void CloseCanvas();

    // --- coordinates: device units to points
    double PointX(double x);
    double PointY(double y);
    double PointLength(double length) const { return length / k_; }

    // --- drawing operations
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Rectangle(double x1, double y1, double x2, double y2);
    void Ellipse(double x1, double y1, double x2, double y2);
    void RoundRect(double x1, double y1, double x2, double y2, int cornerWidth, int cornerHeight);
    // The arc of the ellipse in the box between two angles (degrees) or two radial points; it
    // is drawn from its end towards its start, and the point where drawing began is returned.
    TPDFPoint ArcByAngles(double x1, double y1, double x2, double y2, double startAngle, double endAngle);
    TPDFPoint ArcByPoints(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void ClosePath();
    void NewPath();
    void Clip();
    void Stroke();
    void Fill();
    void EoFill();
    void FillAndStroke();
    void EoFillAndStroke();
    void GStateSave();
    void GStateRestore();
    void SetLineWidth(double width);
    void SetLineCap(int cap);
    void SetLineJoin(int join);
    void SetDash(std::string_view pattern);
    void NoDash();
    void SetRGBFillColor(double red, double green, double blue);
    void SetRGBStrokeColor(double red, double green, double blue);
    // Places image `index` of the document at (x, y) (its top left corner) with the given size
    // in device units, turned by `angle` degrees. Nothing for a zero size.
    void ShowImage(int index, double x, double y, double width, double height, double angle);

    // --- links
    // A link over the rectangle (device units) that opens the URI. The URI is checked before
    // anything is numbered: "URL cannot be empty".
    void AddLink(double left, double top, double right, double bottom, std::string_view uri);

    // --- for the text output
    void BeginText();
    void EndText();
    bool TextOpen() const { return textOpen_; }
    // Counts the text objects begun on the page: a text object's line matrix starts afresh.
    std::uint64_t TextObjects() const { return textObjects_; }
    void ConcatMatrix(double a, double b, double c, double d, double e, double f);
    void Translate(double x, double y);
    void Rotate(double degrees);
    // Records that the page uses the font (resource dictionary, "/Text" procedure set).
    void UseFont(TPDFFontResource& font);
    // The text output selected a font at the current depth; a "Q" below it forgets the font.
    void NoteFontSelected();
    bool FontChanged() const { return fontChanged_; }
    void SetFontChanged(bool changed) { fontChanged_ = changed; }
    int GStateDepth() const { return depth_; }
    TPDFContent& Content() { return content_; }
    const TPDFContent& Content() const { return content_; }
    // The spacing the text output last wrote in the current graphics state ("Q" brings back the
    // values saved by the matching "q").
    TPDFTextSpacing& TextSpacing() { return states_.back().Text; }

    // --- output
    // Writes the annotations, the resource dictionary, the content stream and the page object.
    void Save();
    bool Saved() const { return saved_; }

private:
    struct GState {
        std::string Dash = "[] 0";
        TPDFTextSpacing Text;
    };

    void StartPath();
    void Paint(const char* op);
    void PathPoint(double xPt, double yPt);
    void CurvePoints(double x1, double y1, double x2, double y2, double x3, double y3);
    TPDFPoint Arc(double x1, double y1, double x2, double y2, double startRadians, double endRadians, bool radial);
    void ApplySize(int width, int height);
    void CheckNotStarted() const;
    int CanvasWidthPixels() const;
    int CanvasHeightPixels() const;

    TPDFDocument& document_;
    int objectNumber_;
    int resourcesNumber_ = 0;
    int contentsNumber_ = 0;
    int width_ = 595;
    int height_ = 842;
    int size_ = 2;
    int orientation_ = 0;
    double k_;
    bool drawingStarted_ = false;
    bool pathOpen_ = false;
    bool textOpen_ = false;
    std::uint64_t textObjects_ = 0;
    bool fontChanged_ = true;
    bool saved_ = false;
    int depth_ = 0;
    int fontDepth_ = 0;
    std::vector<GState> states_;
    TPDFContent content_;
    std::unique_ptr<IPDFPageCanvas> canvas_;
    bool handedOut_ = false;
    bool procText_ = false;
    bool procImageB_ = false;
    bool procImageC_ = false;
    std::vector<TPDFFontResource*> fonts_;
    std::vector<int> images_;
    std::vector<std::unique_ptr<TPDFActionAnnotation>> annotations_;
};

}  // namespace sg
