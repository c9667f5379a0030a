/*
 * Signs a PDF by an incremental update. The original bytes stay untouched and new objects are
 * appended after them: the signature dictionary, field and widgets, appearance, font and optional
 * picture, plus changed pages, form and catalog. A cross-reference section follows in the same
 * form as the file's last one. The byte range is then filled in, the bytes outside /Contents go to
 * the caller's CMS maker, and its result is written as hex into the reserved gap. Open loads a
 * file strictly with qpdf, TUpdate collects the appended text with each object's absolute offset,
 * and CheckReadsBackSigned reopens the result. Failures leave as SigningError.
 */
#include "pdfsign/PdfSignatures.h"

#include "base/text/Ansi.h"
#include "pdfsign/SigningError.h"

#include <openssl/rand.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace sg {

namespace {

using TKind = SigningError::TKind;

[[noreturn]] void Fail(TKind kind, const std::string& utf8) { throw SigningError(kind, Utf8ToAnsi(utf8)); }

// Opens the PDF with qpdf; every failure becomes a SigningError.
void Open(QPDF& pdf, std::string_view bytes) {
    // qpdf reads a file with other bytes before its header ("%PDF-" and the version), counting its
    // offsets from the header; the update counts them from the start of the file and would point
    // beside its objects.
    const auto digit = [&bytes](std::size_t at) {
        // Bounds-checked, so a file shorter than the header fails the test instead of reading past
        // the end.
        return bytes.size() > at && std::isdigit(static_cast<unsigned char>(bytes[at]));
    };
    // The header must start at offset 0 as "%PDF-", digit, ".", digit, for example "%PDF-1.7".
    if (bytes.substr(0, 5) != "%PDF-" || !digit(5) || bytes.substr(6, 1) != "." || !digit(7)) {
        Fail(TKind::NotPdf, "Soubor není čitelný PDF dokument: nezačíná hlavičkou %PDF.");
    }
    // Warnings are kept quiet but still counted and checked once loading ends. Recovery is off, so
    // qpdf does not rebuild a broken cross-reference table and raises an error instead.
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    try {
        pdf.processMemoryFile("PDF", bytes.data(), bytes.size());
        // Reading the page tree here brings damage in it to light now rather than in the middle of
        // building the update.
        pdf.getAllPages();
        // Every object of the cross-reference table is read now, not when the signing first
        // meets it: an entry that points at another object (or at nothing) is damage, and a
        // signature built on it would name objects the file does not hold where it says.
        for (QPDFObjectHandle& object : pdf.getAllObjects()) object.getTypeCode();
    } catch (const QPDFExc& e) {
        // A password error from qpdf is reported as Encrypted; any other qpdf or standard
        // exception becomes NotPdf with qpdf's detail appended.
        if (e.getErrorCode() == qpdf_e_password) Fail(TKind::Encrypted, "Soubor PDF je zaheslovaný.");
        Fail(TKind::NotPdf, std::string("Soubor není čitelný PDF dokument: ") + e.getMessageDetail());
    } catch (const std::exception& e) {
        Fail(TKind::NotPdf, std::string("Soubor není čitelný PDF dokument: ") + e.what());
    }
    // A file that opened without a password error but is still encrypted is refused as well, as is
    // one that produced any warning while being read.
    if (pdf.isEncrypted()) Fail(TKind::Encrypted, "Soubor PDF je zaheslovaný.");
    if (pdf.anyWarnings()) Fail(TKind::NotPdf, "Soubor PDF je poškozený.");
}

std::vector<QPDFFormFieldObjectHelper> SignatureFields(QPDF& pdf) {
    std::vector<QPDFFormFieldObjectHelper> out;
    for (auto& field : QPDFAcroFormDocumentHelper(pdf).getFormFields()) {
        // Only /Sig fields whose value is a dictionary, meaning fields already signed, are
        // collected; an empty signature field does not count.
        if (field.getFieldType() == "/Sig" && field.getValue().isDictionary()) out.push_back(field);
    }
    return out;
}

// ---- PDF syntax -------------------------------------------------------------------------------

std::string Ref(int id) { return std::to_string(id) + " 0 R"; }
// Writes an indirect reference with the object's real generation, for example "12 0 R".
std::string Ref(const QPDFObjectHandle& h) {
    return std::to_string(h.getObjectID()) + " " + std::to_string(h.getGeneration()) + " R";
}

// Two decimals, then trailing zeros and a bare point are dropped: 12.50 gives "12.5", 3.00 gives
// "3", and -0.001 gives "-0.00", then "-0", then "0".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// A PDF text string: literal for plain ASCII, else UTF-16BE with its byte-order mark.
std::string TextString(const std::string& ansi) {
    bool ascii = true;
    // Only bytes 0x20 to 0x7E count as plain, so a tab or a CR also forces the UTF-16 form.
    for (unsigned char c : ansi) ascii = ascii && c >= 0x20 && c < 0x7f;
    if (ascii) {
        std::string out = "(";
        for (char c : ansi) {
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += c;
        }
        return out + ")";
    }
    const std::string utf8 = AnsiToUtf8(ansi);
    std::string out = "<FEFF";
    char hex[8];
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        // Decodes one UTF-8 sequence. The lead byte gives the number of continuation bytes, and
        // 0x3F >> extra keeps its payload bits (0x1F, 0x0F or 0x07). For example, C3 A9 gives
        // (0x03 << 6) | 0x29 = 0xE9, written as "00E9". A sequence cut off at the end of the text
        // uses only the bytes that are present.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra > 0) code = c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving D83D and then DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            std::snprintf(hex, sizeof hex, "%04X", 0xD800 + (code >> 10));
            out += hex;
            code = 0xDC00 + (code & 0x3FF);
        }
        std::snprintf(hex, sizeof hex, "%04X", code & 0xFFFF);
        out += hex;
    }
    return out + ">";
}

// A string shown with the signature font (Windows-1250 bytes, our own encoding below).
std::string ShowString(const std::string& ansi) {
    std::string out = "(";
    // Control bytes become blanks so they cannot break the content stream. Bytes from 128 up pass
    // unchanged and are drawn through the font's /Differences.
    for (char c : ansi) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + ")";
}

// Glyph names of the Windows-1250 bytes 128 to 255, for the font's /Differences.
constexpr const char* kCp1250Glyphs[128] = {
    "Euro",         "space",          "quotesinglbase", "space",          "quotedblbase", "ellipsis",
    "dagger",       "daggerdbl",      "space",          "perthousand",    "Scaron",       "guilsinglleft",
    "Sacute",       "Tcaron",         "Zcaron",         "Zacute",         "space",        "quoteleft",
    "quoteright",   "quotedblleft",   "quotedblright",  "bullet",         "endash",       "emdash",
    "space",        "trademark",      "scaron",         "guilsinglright", "sacute",       "tcaron",
    "zcaron",       "zacute",         "space",          "caron",          "breve",        "Lslash",
    "currency",     "Aogonek",        "brokenbar",      "section",        "dieresis",     "copyright",
    "Scedilla",     "guillemotleft",  "logicalnot",     "hyphen",         "registered",   "Zdotaccent",
    "degree",       "plusminus",      "ogonek",         "lslash",         "acute",        "mu",
    "paragraph",    "periodcentered", "cedilla",        "aogonek",        "scedilla",     "guillemotright",
    "Lcaron",       "hungarumlaut",   "lcaron",         "zdotaccent",     "Racute",       "Aacute",
    "Acircumflex",  "Abreve",         "Adieresis",      "Lacute",         "Cacute",       "Ccedilla",
    "Ccaron",       "Eacute",         "Eogonek",        "Edieresis",      "Ecaron",       "Iacute",
    "Icircumflex",  "Dcaron",         "Dcroat",         "Nacute",         "Ncaron",       "Oacute",
    "Ocircumflex",  "Ohungarumlaut",  "Odieresis",      "multiply",       "Rcaron",       "Uring",
    "Uacute",       "Uhungarumlaut",  "Udieresis",      "Yacute",         "Tcommaaccent", "germandbls",
    "racute",       "aacute",         "acircumflex",    "abreve",         "adieresis",    "lacute",
    "cacute",       "ccedilla",       "ccaron",         "eacute",         "eogonek",      "edieresis",
    "ecaron",       "iacute",         "icircumflex",    "dcaron",         "dcroat",       "nacute",
    "ncaron",       "oacute",         "ocircumflex",    "ohungarumlaut",  "odieresis",    "divide",
    "rcaron",       "uring",          "uacute",         "uhungarumlaut",  "udieresis",    "yacute",
    "tcommaaccent", "dotaccent"};

std::string FontName(const std::string& wanted) {
    static const std::set<std::string> kStandard = {
        "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
        "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
        "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique"};
    // Only these twelve standard names are taken as given; any other name, including "", falls
    // back to Helvetica.
    return kStandard.count(wanted) != 0 ? wanted : "Helvetica";
}

// The PDF date is written in UTC with a trailing Z, for example "(D:20240105093000Z)".
std::string PdfDate(std::time_t t) {
    struct tm tm {};
    gmtime_r(&t, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "(D:%04d%02d%02d%02d%02d%02dZ)", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::string ShownDate(std::time_t t) {
    struct tm tm {};
    gmtime_r(&t, &tm);
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%04d %02d:%02d:%02d UTC", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// The lines of a visible signature's text as the widget shows them (Windows-1250, control
// characters as blanks).
std::vector<std::string> AppearanceLines(const TPdfSignatureRequest& r) {
    // Holds three fixed lines plus optional reason and location, so at most five lines. Each line
    // is cut to 44 bytes to fit the widget's width at 8 points, and control bytes are blanked.
    std::vector<std::string> lines = {Utf8ToAnsi("Digitálně podepsal:"), r.Name,
                                      Utf8ToAnsi("Datum: ") + ShownDate(r.SigningTime)};
    if (!r.Reason.empty()) lines.push_back(Utf8ToAnsi("Důvod: ") + r.Reason);
    if (!r.Location.empty()) lines.push_back(Utf8ToAnsi("Místo: ") + r.Location);
    if (lines.size() > 5) lines.resize(5);
    for (std::string& line : lines) {
        line.resize(std::min<std::size_t>(line.size(), 44));
        for (char& c : line) {
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        }
    }
    return lines;
}

// A line shown with the embedded font: its glyphs by index.
std::string ShowGlyphs(const std::string& ansi, const TPdfSignatureFont& font) {
    std::string out = "<";
    char hex[8];
    for (const unsigned char c : ansi) {
        // Each byte indexes font.Glyphs, and the glyph number is written as four hex digits;
        // Identity-H with the Identity CID-to-GID map makes that number the glyph drawn.
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(font.Glyphs[c]));
        out += hex;
    }
    return out + ">";
}

// The widget's content: its field (or picture), frame and lines, in the embedded font when there
// is one, else in the standard font of the /Differences below.
std::string Appearance(const std::vector<std::string>& lines, bool picture, const TPdfSignatureFont* font) {
    const double w = TPdfSignatureRequest::kWidth, h = TPdfSignatureRequest::kHeight;
    std::ostringstream s;
    // Without a picture the box gets a light fill. With one, the image is scaled by cm to the
    // whole box.
    if (!picture) {
        s << "q 0.93 0.95 1 rg 0 0 " << Number(w) << " " << Number(h) << " re f Q\n";
    } else {
        s << "q " << Number(w) << " 0 0 " << Number(h) << " 0 0 cm /Im1 Do Q\n";
    }
    // The frame is inset by half a point, so its 1-point line falls wholly inside the box.
    s << "q 0.2 0.3 0.6 RG 1 w 0.5 0.5 " << Number(w - 1) << " " << Number(h - 1) << " re S Q\n";
    // Sets 8-point text starting 4 points from the left edge and 11 below the top, with a 10-point
    // leading. The first line uses Tj; each later one uses the ' operator, which moves to the next
    // line before showing.
    s << "BT /F1 8 Tf 0 0 0 rg 4 " << Number(h - 11) << " Td 10 TL\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        s << (font != nullptr ? ShowGlyphs(lines[i], *font) : ShowString(lines[i])) << (i == 0 ? " Tj\n" : " '\n");
    }
    s << "ET\n";
    return s.str();
}

// ---- the update -------------------------------------------------------------------------------

class TUpdate {
public:
    // base is the offset in the finished file where the update's first byte will stand, so
    // Offset() and the recorded entries are absolute file offsets ready for the cross-reference
    // section.
    TUpdate(std::size_t base) : base_(base) {}

    // Records the offset before writing the "id gen obj" line. Writing an id a second time keeps
    // only the later offset, and the map stays sorted by id for the cross-reference section.
    void Begin(int id, int generation = 0) {
        offsets_[id] = {base_ + text_.size(), generation};
        text_ += std::to_string(id) + " " + std::to_string(generation) + " obj\n";
    }
    void End() { text_ += "\nendobj\n"; }
    void Object(int id, const std::string& body, int generation = 0) {
        Begin(id, generation);
        text_ += body;
        End();
    }
    // dict must be given still open, without ">>": Stream appends /Length with the data's byte
    // count and closes the dictionary, so a bare "<<" is enough.
    void Stream(int id, std::string dict, const std::string& data) {
        Begin(id);
        text_ += dict + "/Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
        End();
    }
    std::string& Text() { return text_; }
    std::size_t Offset() const { return base_ + text_.size(); }
    const std::map<int, std::pair<std::size_t, int>>& Offsets() const { return offsets_; }

private:
    std::size_t base_;
    std::string text_;
    std::map<int, std::pair<std::size_t, int>> offsets_;
};

// The objects of the embedded font, the Type0 font itself as fontId; the others take new numbers
// from next.
void WriteEmbeddedFont(TUpdate& update, int fontId, int& next, const TPdfSignatureFont& font) {
    // newName().unparse() adds the leading slash and escapes characters that a PDF name cannot
    // hold directly.
    const std::string name = QPDFObjectHandle::newName("/" + font.Name).unparse();
    // Takes four new object numbers, so next ends up four higher than before.
    const int descendantId = next++, descriptorId = next++, programId = next++, toUnicodeId = next++;
    // The program is stored Flate-compressed; /Length1 carries its uncompressed length from
    // font.ProgramLength.
    update.Stream(programId, "<</Filter/FlateDecode/Length1 " + std::to_string(font.ProgramLength), font.Program);
    std::string box;
    for (const int value : font.FontBox) box += (box.empty() ? "" : " ") + std::to_string(value);
    update.Object(descriptorId, "<</Type/FontDescriptor/FontName" + name + "/Flags " + std::to_string(font.Flags) +
                                    "/FontBBox[" + box + "]/ItalicAngle " + Number(font.ItalicAngle) + "/Ascent " +
                                    std::to_string(font.Ascent) + "/Descent " + std::to_string(font.Descent) +
                                    "/CapHeight " + std::to_string(font.CapHeight) + "/StemV " +
                                    std::to_string(font.StemV) + "/FontFile2 " + Ref(programId) + ">>");
    // With an Identity CIDToGIDMap, each CID that ShowGlyphs writes is the glyph index itself.
    // Glyphs missing from /W take the default width of 1000.
    update.Object(descendantId, "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name +
                                    "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                                    "/FontDescriptor " +
                                    Ref(descriptorId) + "/CIDToGIDMap/Identity/DW 1000/W" + font.Widths + ">>");
    update.Stream(toUnicodeId, "<<", font.ToUnicode);
    update.Object(fontId, "<</Type/Font/Subtype/Type0/BaseFont" + name + "/Encoding/Identity-H/DescendantFonts[" +
                              Ref(descendantId) + "]/ToUnicode " + Ref(toUnicodeId) + ">>");
}

// A dictionary written again with some keys replaced or added (values in PDF syntax).
std::string Rewrite(QPDFObjectHandle dict, const std::map<std::string, std::string>& changes) {
    std::string out = "<<";
    // Keeps every key that is not being replaced, exactly as qpdf unparses it, so indirect
    // references stay "n g R". The changes follow in the map's key order.
    for (const auto& key : dict.getKeys()) {
        if (changes.count(key) != 0) continue;
        out += QPDFObjectHandle::newName(key).unparse() + " " + dict.getKey(key).unparse() + "\n";
    }
    for (const auto& [key, value] : changes) out += key + " " + value + "\n";
    return out + ">>";
}

std::string ArrayWith(QPDFObjectHandle array, const std::vector<std::string>& added) {
    std::string out = "[";
    // A missing or non-array value counts as empty, so the result holds only the added items.
    if (array.isArray()) {
        for (int i = 0; i < array.getArrayNItems(); ++i) out += array.getArrayItem(i).unparse() + " ";
    }
    for (const auto& a : added) out += a + " ";
    return out + "]";
}

struct TStartXref {
    long long Offset = -1;
    bool Stream = false;
};

TStartXref FindStartXref(const std::string& bytes) {
    // Uses the last "startxref" in the file. strtoll skips the line end after the keyword, and the
    // offset must lie inside the file.
    const std::size_t at = bytes.rfind("startxref");
    if (at == std::string::npos) Fail(TKind::NotPdf, "Soubor PDF je poškozený (chybí startxref).");
    TStartXref out;
    out.Offset = std::strtoll(bytes.c_str() + at + 9, nullptr, 10);
    if (out.Offset <= 0 || static_cast<std::size_t>(out.Offset) >= bytes.size()) {
        Fail(TKind::NotPdf, "Soubor PDF je poškozený (chybný startxref).");
    }
    std::size_t p = static_cast<std::size_t>(out.Offset);
    while (p < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[p]))) ++p;
    // A classic table starts with the keyword "xref" after optional white space; anything else is
    // taken as a cross-reference stream, and the new section is written in the same form.
    out.Stream = bytes.compare(p, 4, "xref") != 0;
    return out;
}

std::string RandomHex() {
    // Sixteen random bytes written as 32 hex digits between angle brackets, used as the new second
    // file identifier and as the first when the trailer has none.
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    std::string out = "<";
    char hex[4];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        out += hex;
    }
    return out + ">";
}

// The signed copy must read as the file signed: the same pages, and the new field holding the new
// signature. qpdf reads some damaged files one way alone and settles them another way once an
// update builds on them (a broken cross-reference rebuilt, an object number used twice): such a
// copy would show other pages or no signature, and the file is refused as damaged instead.
void CheckReadsBackSigned(const std::string& signedPdf, const std::vector<QPDFObjectHandle>& pages,
                          std::size_t signatures, const std::string& fieldName, int sigId) {
    QPDF copy;
    try {
        // The signed copy is opened with the same strict checks; any refusal there is reported as
        // plain damage.
        Open(copy, signedPdf);
    } catch (const SigningError&) { Fail(TKind::NotPdf, "Soubor PDF je poškozený."); }
    const std::vector<QPDFObjectHandle> after = copy.getAllPages();
    bool same = after.size() == pages.size();
    // The pages must be the same objects, by number and generation, in the same order.
    for (std::size_t i = 0; same && i < after.size(); ++i) same = after[i].getObjGen() == pages[i].getObjGen();
    const auto fields = SignatureFields(copy);
    const bool signedNow = std::any_of(fields.begin(), fields.end(), [&](QPDFFormFieldObjectHelper field) {
        const QPDFObjectHandle value = field.getValue();
        return field.getFullyQualifiedName() == fieldName && value.isIndirect() && value.getObjectID() == sigId;
    });
    // Besides the new field, every field that was signed before must still be found signed.
    if (!same || !signedNow || fields.size() < signatures + 1) Fail(TKind::NotPdf, "Soubor PDF je poškozený.");
}

}  // namespace

TPdfFacts InspectPdf(std::string_view bytes) {
    // Counts the pages and the already signed signature fields after the same strict checks used
    // for signing.
    QPDF pdf;
    Open(pdf, bytes);
    TPdfFacts facts;
    facts.Pages = static_cast<int>(pdf.getAllPages().size());
    facts.Signatures = static_cast<int>(SignatureFields(pdf).size());
    return facts;
}

namespace {

// SignPdfBytes, but for what qpdf raises in its own words.
std::string SignedUpdate(const std::string& original, const TPdfSignatureRequest& request, const TCmsMaker& makeCms) {
    QPDF pdf;
    Open(pdf, original);
    // Needed for /Prev and for the form of the new cross-reference section.
    const TStartXref startXref = FindStartXref(original);
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle root = pdf.getRoot();
    if (!root.isIndirect()) Fail(TKind::NotPdf, "Soubor PDF je poškozený (katalog).");
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    if (pages.empty()) Fail(TKind::NotPdf, "Soubor PDF nemá žádnou stranu.");
    const auto existing = SignatureFields(pdf);

    TPdfSignatureRequest::TType type = request.Type;
    // Only the first signature of a file may certify; when signed fields already exist, the
    // request is turned into a visible signature.
    if (type == TPdfSignatureRequest::TType::Certification && !existing.empty()) {
        type = TPdfSignatureRequest::TType::Visible;
    }
    const bool visible = type != TPdfSignatureRequest::TType::Invisible;

    std::vector<std::size_t> onPages;
    // Last picks the last page and All picks every page. One uses PageIndex when it is in range
    // and otherwise page 0; any other value also picks page 0.
    switch (request.Pages) {
    case TPdfSignatureRequest::TPages::Last:
        onPages = {pages.size() - 1};
        break;
    case TPdfSignatureRequest::TPages::All:
        for (std::size_t i = 0; i < pages.size(); ++i) onPages.push_back(i);
        break;
    case TPdfSignatureRequest::TPages::One:
        onPages = {request.PageIndex >= 0 && static_cast<std::size_t>(request.PageIndex) < pages.size()
                       ? static_cast<std::size_t>(request.PageIndex)
                       : 0};
        break;
    default:
        onPages = {0};
    }
    // An invisible signature gets a single widget on the first chosen page.
    if (!visible) onPages.resize(1);

    // A field name not yet used.
    std::set<std::string> names;
    for (auto& field : QPDFAcroFormDocumentHelper(pdf).getFormFields()) names.insert(field.getFullyQualifiedName());
    // Picks the first unused name in the series Podpis1, Podpis2 and so on.
    int serial = 1;
    while (names.count("Podpis" + std::to_string(serial)) != 0) ++serial;
    const std::string fieldName = "Podpis" + std::to_string(serial);

    // New numbers start at the trailer's /Size, one past the highest number in use. They are taken
    // in this order: signature, field, extra widgets, appearance, font, picture, then the font's
    // own objects and, when needed, the form and the cross-reference stream.
    int next = static_cast<int>(trailer.getKey("/Size").getIntValue());
    if (next <= 0) Fail(TKind::NotPdf, "Soubor PDF je poškozený (trailer).");
    const int sigId = next++;
    const int fieldId = next++;
    std::vector<int> widgetIds;
    // On a single page the field is its own widget. With several pages each widget gets its own
    // number and the field becomes their parent.
    if (onPages.size() == 1)
        widgetIds.push_back(fieldId);
    else
        for (std::size_t i = 0; i < onPages.size(); ++i) widgetIds.push_back(next++);
    const int apId = next++;
    const int fontId = visible ? next++ : 0;
    int imageWidth = 0, imageHeight = 0;
    // A picture is used only when JpxImageSize reads the dimensions from BackgroundJpx.
    const bool picture = visible && JpxImageSize(request.BackgroundJpx, imageWidth, imageHeight);
    const int imageId = picture ? next++ : 0;

    std::map<std::string, std::string> rootChanges;
    // If the file does not end with a line end, a newline is added so that "n 0 obj" starts on its
    // own line. The update's base offset counts that newline.
    const bool needsNewline = !original.empty() && original.back() != '\n' && original.back() != '\r';
    TUpdate update(original.size() + (needsNewline ? 1 : 0));

    // The signature dictionary, its /Contents kept free as zeros to be filled in at the end.
    const std::string byteRangeHolder = "[0 0000000000 0000000000 0000000000]";
    std::string sig =
        "<</Type/Sig/Filter/Adobe.PPKMS/SubFilter/adbe.pkcs7.detached/ByteRange" + byteRangeHolder + "/Contents<";
    update.Begin(sigId);
    update.Text() += sig;
    // contentsAt is the offset of "<". Reserve * 2 zeros follow, because each CMS byte takes two
    // hex digits; for example, a Reserve of 8192 gives 16384 zeros. contentsEnd lies just after
    // ">".
    const std::size_t contentsAt = update.Offset() - 1;  // the "<"
    update.Text() += std::string(request.Reserve * 2, '0') + ">";
    const std::size_t contentsEnd = update.Offset();
    // /M is always written, /Name and /Reason only when set. /Location and /ContactInfo are always
    // written, possibly as "()".
    std::string rest = "\n/M" + PdfDate(request.SigningTime);
    if (!request.Name.empty()) rest += "/Name" + TextString(request.Name);
    if (!request.Reason.empty()) rest += "/Reason" + TextString(request.Reason);
    rest += "/Location" + TextString(request.Location) + "/ContactInfo" + TextString(request.ContactInfo);
    // DocMDP with /P 2 allows filling in forms and adding signatures after the certification.
    if (type == TPdfSignatureRequest::TType::Certification) {
        rest +=
            "/Reference[<</Type/SigRef/TransformMethod/DocMDP/TransformParams<</Type/TransformParams/P 2/V/1.2>>"
            ">>]";
    }
    update.Text() += rest + ">>";
    update.End();

    // Widgets and the field.
    const double ww = visible ? TPdfSignatureRequest::kWidth : 0, wh = visible ? TPdfSignatureRequest::kHeight : 0;
    int x = request.X, y = request.Y;
    // X and Y are percentages of the free room on the page. X counts from the left and Y from the
    // top, so y = 0 puts the box against the top edge. A negative value in either selects 95 and
    // 5, near the top right corner.
    if (x < 0 || y < 0) x = 95, y = 5;
    std::map<std::size_t, int> widgetOfPage;
    for (std::size_t i = 0; i < onPages.size(); ++i) {
        QPDFObjectHandle page = pages[onPages[i]];
        const auto box = QPDFPageObjectHelper(page).getMediaBox().getArrayAsRectangle();
        const double pw = box.urx - box.llx, ph = box.ury - box.lly;
        const double left = box.llx + std::nearbyint(x / 100.0 * (pw - ww));
        const double bottom = box.lly + std::nearbyint(ph - y / 100.0 * (ph - wh) - wh);
        // /F 132 combines Print (4) and Locked (128). An invisible widget gets a zero rectangle.
        std::string widget = "<</Type/Annot/Subtype/Widget/F 132/Rect[" + Number(visible ? left : 0) + " " +
                             Number(visible ? bottom : 0) + " " + Number(visible ? left + ww : 0) + " " +
                             Number(visible ? bottom + wh : 0) + "]/P " + Ref(page) + "/AP<</N " + Ref(apId) + ">>";
        // The single widget also carries the field's /FT and /T; the others point at the field
        // through /Parent.
        if (widgetIds[i] == fieldId) {
            widget += "/FT/Sig/T" + TextString(fieldName) + "/V " + Ref(sigId);
        } else {
            // The value again on each widget: some readers take a widget of a signature field for
            // a field of its own and look for the signature there.
            widget += "/Parent " + Ref(fieldId) + "/V " + Ref(sigId);
        }
        update.Object(widgetIds[i], widget + ">>");
        widgetOfPage[onPages[i]] = widgetIds[i];
    }
    // With several widgets the field is written separately and lists them in /Kids.
    if (widgetIds[0] != fieldId) {
        std::string kids;
        for (int id : widgetIds) kids += Ref(id) + " ";
        update.Object(fieldId, "<</FT/Sig/T" + TextString(fieldName) + "/V " + Ref(sigId) + "/Kids[" + kids + "]>>");
    }

    // The appearance: the text of the signature in a frame, or nothing for an invisible one.
    if (visible) {
        const std::vector<std::string> lines = AppearanceLines(request);
        std::optional<TPdfSignatureFont> font;
        // The font callback receives all the lines joined together. Returning no font selects the
        // standard font with /Differences.
        if (request.EmbeddedFont) {
            std::string text;
            for (const std::string& line : lines) text += line;
            font = request.EmbeddedFont(text);
        }
        // The resource names F1 and Im1 must match the names Appearance() uses in the content
        // stream.
        update.Stream(apId,
                      "<</Type/XObject/Subtype/Form/BBox[0 0 " + Number(ww) + " " + Number(wh) +
                          "]/Resources<</Font<</F1 " + Ref(fontId) + ">>" +
                          (picture ? "/XObject<</Im1 " + Ref(imageId) + ">>" : std::string()) + ">>",
                      Appearance(lines, picture, font ? &*font : nullptr));
        if (picture) {
            update.Stream(imageId,
                          "<</Type/XObject/Subtype/Image/Width " + std::to_string(imageWidth) + "/Height " +
                              std::to_string(imageHeight) + "/Filter/JPXDecode",
                          request.BackgroundJpx);
            // JPEG 2000 came with PDF 1.5.
            if (pdf.getPDFVersion() < "1.5") rootChanges["/Version"] = "/1.5";
        }
        if (font) {
            WriteEmbeddedFont(update, fontId, next, *font);
        } else {
            std::string differences = "[128";
            // Entries from byte 128 on take the 128 glyph names in order, over the WinAnsi base
            // encoding.
            for (const char* glyph : kCp1250Glyphs) differences += std::string(" /") + glyph;
            update.Object(fontId, "<</Type/Font/Subtype/Type1/BaseFont/" + FontName(request.FontName) +
                                      "/Encoding<</Type/Encoding/BaseEncoding/WinAnsiEncoding/Differences" +
                                      differences + "]>>>>");
        }
    } else {
        // An invisible signature still gets an appearance: an empty form with a zero box.
        update.Stream(apId, "<</Type/XObject/Subtype/Form/BBox[0 0 0 0]", "");
    }

    // The pages get their widget into /Annots.
    for (const auto& [index, widgetId] : widgetOfPage) {
        // In an incremental update, writing an object again under its number replaces it. An
        // indirect /Annots array is rewritten by itself; otherwise the page is rewritten with a
        // direct array holding the old items and the widget.
        QPDFObjectHandle page = pages[index];
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (annots.isArray() && annots.isIndirect()) {
            update.Object(annots.getObjectID(), ArrayWith(annots, {Ref(widgetId)}), annots.getGeneration());
        } else {
            update.Object(page.getObjectID(), Rewrite(page, {{"/Annots", ArrayWith(annots, {Ref(widgetId)})}}),
                          page.getGeneration());
        }
    }

    // The form (and the catalog where it must change).
    QPDFObjectHandle acroForm = root.getKey("/AcroForm");
    // The field is appended to /Fields. /SigFlags 3 sets SignaturesExist and AppendOnly.
    std::map<std::string, std::string> formChanges = {
        {"/Fields",
         ArrayWith(acroForm.isDictionary() ? acroForm.getKey("/Fields") : QPDFObjectHandle::newNull(), {Ref(fieldId)})},
        {"/SigFlags", "3"}};
    const std::string formBody =
        Rewrite(acroForm.isDictionary() ? acroForm : QPDFObjectHandle::newDictionary(), formChanges);
    // A form that is an indirect dictionary is rewritten in place. A direct or missing form
    // becomes a new object, and the catalog is pointed at it.
    if (acroForm.isDictionary() && acroForm.isIndirect()) {
        update.Object(acroForm.getObjectID(), formBody, acroForm.getGeneration());
    } else {
        const int formId = next++;
        update.Object(formId, formBody);
        rootChanges["/AcroForm"] = Ref(formId);
    }
    if (type == TPdfSignatureRequest::TType::Certification) {
        QPDFObjectHandle perms = root.getKey("/Perms");
        // Other /Perms entries are kept, with /DocMDP pointing at the signature dictionary.
        rootChanges["/Perms"] =
            Rewrite(perms.isDictionary() ? perms : QPDFObjectHandle::newDictionary(), {{"/DocMDP", Ref(sigId)}});
    }
    // The catalog is rewritten only when the version, the form or the permissions changed.
    if (!rootChanges.empty()) update.Object(root.getObjectID(), Rewrite(root, rootChanges), root.getGeneration());

    // The cross-reference section, in the form of the file's last one.
    std::string trailerKeys = "/Root " + Ref(root);
    if (trailer.hasKey("/Info")) trailerKeys += "/Info " + trailer.getKey("/Info").unparse();
    QPDFObjectHandle ids = trailer.getKey("/ID");
    const std::string firstId =
        ids.isArray() && ids.getArrayNItems() == 2 ? ids.getArrayItem(0).unparse() : RandomHex();
    // A two-element /ID keeps its first part and every update gets a new second part. /Prev chains
    // the new section to the previous one.
    trailerKeys += "/ID[" + firstId + RandomHex() + "]/Prev " + std::to_string(startXref.Offset);
    std::size_t xrefAt = 0;
    if (startXref.Stream) {
        const int xrefId = next++;
        xrefAt = update.Offset();
        // A copy is made, so the stream's own entry can be added without touching the update's
        // map.
        auto offsets = update.Offsets();
        offsets[xrefId] = {xrefAt, 0};
        // Offsets are written in 4 bytes, or in 8 when the section, with a margin of 65536 bytes,
        // could end past 4 GiB. Each entry is type 1, then the offset big-endian, then a 2-byte
        // generation.
        const int width = xrefAt + 65536 > 0xFFFFFFFFull ? 8 : 4;
        std::string index, data;
        for (const auto& [id, entry] : offsets) {
            index += std::to_string(id) + " 1 ";
            data += '\x01';
            for (int b = width - 1; b >= 0; --b) data += static_cast<char>((entry.first >> (8 * b)) & 0xFF);
            data += static_cast<char>((entry.second >> 8) & 0xFF);
            data += static_cast<char>(entry.second & 0xFF);
        }
        // next is one past the highest number now in use, which is exactly what /Size must hold.
        update.Stream(xrefId,
                      "<</Type/XRef/Size " + std::to_string(next) + "/W[1 " + std::to_string(width) + " 2]/Index[" +
                          index + "]" + trailerKeys,
                      data);
    } else {
        xrefAt = update.Offset();
        std::string& t = update.Text();
        t += "xref\n";
        const auto& offsets = update.Offsets();
        // Consecutive ids form one subsection, written as "first count": ids 12, 13, 14 and 20
        // give "12 3" and then "20 1". Every entry is exactly 20 bytes, as "%010llu %05d n \n"
        // writes it.
        for (auto it = offsets.begin(); it != offsets.end();) {
            auto end = it;
            int count = 0;
            while (end != offsets.end() && end->first == it->first + count) ++end, ++count;
            t += std::to_string(it->first) + " " + std::to_string(count) + "\n";
            for (; it != end; ++it) {
                char entry[24];
                std::snprintf(entry, sizeof entry, "%010llu %05d n \n",
                              static_cast<unsigned long long>(it->second.first), it->second.second);
                t += entry;
            }
        }
        t += "trailer\n<</Size " + std::to_string(next) + trailerKeys + ">>\n";
    }
    // startxref points at the new section; the earlier sections remain reachable through /Prev.
    update.Text() += "startxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";

    // Fill in the byte range, sign what it covers, and put the signature into /Contents.
    std::string out = original;
    if (needsNewline) out += '\n';
    const std::size_t base = out.size();
    out += update.Text();
    const std::size_t gapStart = contentsAt, gapEnd = contentsEnd;
    // The range covers every byte except the /Contents hex string and its angle brackets. For
    // example, a gap from 1000 to 17386 in a file of 20000 bytes gives [0 1000 17386 2614].
    std::string range = "[0 " + std::to_string(gapStart) + " " + std::to_string(gapEnd) + " " +
                        std::to_string(out.size() - gapEnd) + "]";
    // The range is padded with blanks to the placeholder's length, so no later byte moves and the
    // offsets in the cross-reference section stay valid.
    range.resize(byteRangeHolder.size(), ' ');
    // The search starts at the update, so matching text inside the original file is never touched.
    const std::size_t rangeAt = out.find(byteRangeHolder, base);
    out.replace(rangeAt, byteRangeHolder.size(), range);
    std::string signedBytes = out.substr(0, gapStart) + out.substr(gapEnd);
    const std::string cms = makeCms(signedBytes);
    // Each CMS byte needs two hex digits inside the reserved gap, so a CMS larger than Reserve
    // cannot be placed.
    if (cms.size() > request.Reserve) Fail(TKind::Signature, "Podpis se nevešel do místa pro něj vyhrazeného.");
    static const char kHex[] = "0123456789abcdef";
    // Hex digits are written just after "<"; the zeros that remain pad the string, which lies
    // outside the signed range.
    for (std::size_t i = 0; i < cms.size(); ++i) {
        out[gapStart + 1 + 2 * i] = kHex[static_cast<unsigned char>(cms[i]) >> 4];
        out[gapStart + 2 + 2 * i] = kHex[static_cast<unsigned char>(cms[i]) & 15];
    }
    // Nothing is returned until the reopened copy shows the same pages and the new signature in
    // place.
    CheckReadsBackSigned(out, pages, existing.size(), fieldName, sigId);
    return out;
}

}  // namespace

std::string SignPdfBytes(const std::string& original, const TPdfSignatureRequest& request, const TCmsMaker& makeCms) {
    try {
        // Errors of the SpoolgateError family pass unchanged. A QPDFExc or any other standard
        // exception becomes NotPdf, carrying qpdf's own English detail after the message's opening
        // words.
        return SignedUpdate(original, request, makeCms);
    } catch (const SpoolgateError&) { throw; } catch (const QPDFExc& e) {
        // qpdf met something in the file it cannot take: its English text after the head a
        // user reads.
        Fail(TKind::NotPdf, std::string("Soubor PDF je poškozený: ") + e.getMessageDetail());
    } catch (const std::exception& e) { Fail(TKind::NotPdf, std::string("Soubor PDF je poškozený: ") + e.what()); }
}

}  // namespace sg
