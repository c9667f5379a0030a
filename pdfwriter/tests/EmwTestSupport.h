/*
 * Helpers that let a test build a metafile from records and watch what the converter does with its
 * text. RecordingTextOutput turns every text call into a "% ..." note in the page's content,
 * formatting numbers with Num exactly as the content writer does. HelveticaTextOutput instead
 * writes real, readable text objects, one per call, that use the HelveticaResource font under the
 * name F1. BuildMetafile fixes the device as 794 × 1123 pixels at 96 dpi, so page coordinates in
 * tests follow from it.
 */
#pragma once

// Pieces shared by the metafile converter's tests: metafiles built record by record, a text
// output that writes its calls into the page's content as comment lines (so that one text shows
// the operators and the text calls in their order), and a plain text output in the standard
// Helvetica font for whole documents.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/text/Ansi.h"
#include "pdfwriter/NumberFormat.h"
#include "pdfwriter/PDFLiteral.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/fonts/TPDFFontResource.h"
#include "pdfwriter/metafile/IEMWTextOutput.h"
#include "platform/metafile/TEmfWriter.h"

namespace sg::test {

// A metafile of the records, its bounds covering `bounds` (device pixels, inclusive).
inline std::vector<std::uint8_t> BuildMetafile(std::initializer_list<emf::Record> records,
                                               emf::RectL bounds = {0, 0, 99, 99}) {
    TEmfWriter writer;
    for (const emf::Record& record : records) writer.Write(record);
    // A rectangle with right below left counts as none: no bounds are added.
    if (bounds.right >= bounds.left) writer.IncludeBounds(bounds);
    return writer.Finish(TEmfDevice{794, 1123, 96, 96});
}

// Formats the value through a content writer, then drops the final character of its text, leaving
// just the number for a note.
inline std::string Num(double value) {
    TPDFContent c;
    c.Number(value);
    std::string s = c.Text();
    if (!s.empty()) s.pop_back();
    return s;
}

// Writes "% call arguments" lines into the page's content.
class RecordingTextOutput : public IEMWTextOutput {
public:
    explicit RecordingTextOutput(TPDFPage& page) : page_(page) {}

    void SetCharacterSpacing(double spacing) override { Note("spacing " + Num(spacing)); }
    void SetWordSpacing(double spacing) override { Note("words " + Num(spacing)); }
    void SetHorizontalScaling(double percent) override { Note("scaling " + Num(percent)); }
    void SetActiveFont(const std::string& name, TFontStyles style, double size, int charset) override {
        Note("font " + name + (style.Bold ? " bold" : "") + (style.Italic ? " italic" : "") + " " + Num(size) + " " +
             std::to_string(charset));
    }
    // Only changes are noted, so repeated calls with the same value add no line; it starts false,
    // so a first "off" writes nothing.
    void SetTextBaseline(bool on) override {
        if (on != baseline_) Note(on ? "baseline on" : "baseline off");
        baseline_ = on;
    }
    void TextOut(std::string_view text, double x, double y, double angle) override {
        Note("text (" + std::string(text) + ") " + Where(x, y, angle));
    }
    void UnicodeTextOut(std::u16string_view text, double x, double y, double angle) override {
        Note("utext (" + Utf16ToAnsi(text) + ") " + Where(x, y, angle));
    }
    void ExtTextOut(std::string_view text, double x, double y, double angle,
                    std::span<const double> advances) override {
        Note("text (" + std::string(text) + ") " + Where(x, y, angle) + Advances(advances));
    }
    void ExtUnicodeTextOut(std::u16string_view text, double x, double y, double angle,
                           std::span<const double> advances) override {
        Note("utext (" + Utf16ToAnsi(text) + ") " + Where(x, y, angle) + Advances(advances));
    }
    void ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, double x, double y, double angle,
                         std::span<const double> advances) override {
        std::string ids;
        // Glyph ids joined by single spaces, e.g. "3 17 42".
        for (const std::uint16_t g : glyphs) ids += (ids.empty() ? "" : " ") + std::to_string(g);
        Note("glyphs [" + ids + "] " + Where(x, y, angle) + Advances(advances));
    }

private:
    // The page's text is ended before each note, so the comment line is not written inside a text
    // block the page still has open.
    void Note(const std::string& line) {
        page_.EndText();
        page_.Content().Line("% " + line);
    }
    static std::string Where(double x, double y, double angle) {
        // The angle appears only when it is nonzero.
        return "at " + Num(x) + " " + Num(y) + (angle != 0 ? " angle " + Num(angle) : "");
    }
    static std::string Advances(std::span<const double> advances) {
        std::string s = " [";
        for (std::size_t i = 0; i < advances.size(); ++i) s += (i ? " " : "") + Num(advances[i]);
        return s + "]";
    }

    TPDFPage& page_;
    bool baseline_ = false;
};

// The standard Helvetica font with WinAnsi encoding.
class HelveticaResource : public TPDFFontResource {
public:
    // The name F1 must match the "/F1" that Show writes before Tf.
    HelveticaResource() : TPDFFontResource("F1") {}
    void Save(TPDFDocument& document) override {
        int number = ObjectNumber();
        document.StartObj(number);
        document.WriteLine("/Type /Font");
        document.WriteLine("/Subtype /Type1");
        document.WriteLine("/BaseFont /Helvetica");
        document.WriteLine("/Encoding /WinAnsiEncoding");
        document.CloseDict();
        document.EndObj();
    }
};

// Text in Helvetica at the size asked for, each character placed at its advance: enough for
// pdftotext to read a page back in order.
class HelveticaTextOutput : public IEMWTextOutput {
public:
    HelveticaTextOutput(TPDFPage& page, HelveticaResource& font) : page_(page), font_(font) {}

    // Spacing and scaling are ignored, and only the size is taken from the font; glyph-id text
    // writes nothing.
    void SetCharacterSpacing(double) override {}
    void SetWordSpacing(double) override {}
    void SetHorizontalScaling(double) override {}
    void SetActiveFont(const std::string&, TFontStyles, double size, int) override { size_ = size; }
    void SetTextBaseline(bool on) override { baseline_ = on; }
    void TextOut(std::string_view text, double x, double y, double angle) override { Show(text, x, y, angle, {}); }
    void UnicodeTextOut(std::u16string_view text, double x, double y, double angle) override {
        Show(Utf16ToAnsi(text), x, y, angle, {});
    }
    void ExtTextOut(std::string_view text, double x, double y, double angle,
                    std::span<const double> advances) override {
        Show(text, x, y, angle, advances);
    }
    void ExtUnicodeTextOut(std::u16string_view text, double x, double y, double angle,
                           std::span<const double> advances) override {
        Show(Utf16ToAnsi(text), x, y, angle, advances);
    }
    void ExtGlyphTextOut(std::span<const std::uint16_t>, double, double, double, std::span<const double>) override {}

private:
    // Each call makes its own BT ... ET block, sets the font and places the text with a Tm
    // rotation matrix (cos, sin, -sin, cos) at the point's page position.
    void Show(std::string_view text, double x, double y, double angle, std::span<const double> advances) {
        page_.UseFont(font_);
        TPDFContent& c = page_.Content();
        page_.EndText();
        c.Line("BT");
        c.Raw("/F1 ");
        c.Number(size_);
        c.Operator("Tf");
        // Degrees to radians.
        const double rad = angle * 3.14159265358979323846 / 180.0;
        const double xp = page_.PointX(x);
        // With the baseline off, y is read as the top of the text and moved down by 0.8 of the
        // size, e.g. 8 points for size 10.
        const double yp = page_.PointY(y) - (baseline_ ? 0 : size_ * 0.8);
        c.Number(std::cos(rad));
        c.Number(std::sin(rad));
        c.Number(-std::sin(rad));
        c.Number(std::cos(rad));
        c.Number(xp);
        c.Number(yp);
        c.Operator("Tm");
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::string literal;
            // Each character becomes its own string literal and Tj.
            AppendPDFLiteral(literal, text.substr(i, 1));
            c.Raw(literal);
            c.Operator(" Tj");
            // Td moves from the start of the line, not from where Tj left the pen, so each
            // character lands at the sum of the advances before it. Characters past the last
            // advance follow on at Helvetica's own widths.
            if (i < advances.size()) {
                c.Number(page_.PointLength(advances[i]));
                c.Operator("0 Td");
            }
        }
        c.Line("ET");
    }

    TPDFPage& page_;
    HelveticaResource& font_;
    double size_ = 10;
    bool baseline_ = false;
};

}  // namespace sg::test
