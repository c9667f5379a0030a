// The objects of a font at the end of the document.

#include "pdfwriter/fonts/TPDFFont.h"

#include "base/SpoolgateError.h"
#include "pdfwriter/NumberFormat.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/fonts/TAnsiFontSubset.h"
#include "pdfwriter/fonts/TStandardFontMetrics.h"
#include "pdfwriter/fonts/WinAnsiCodes.h"
#include "pdfwriter/streams/Flate.h"

#include <algorithm>

#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace sg {
namespace {

// An indirect reference in generation 0, e.g. 12 gives "12 0 R".
std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

// A font program as a stream object, deflated at zlib's best level; returns its number.
// The same program deflated as the last time it was: a burst of small documents embeds the same
// few subsets again and again, and deflating at the best level costs more than all the rest of
// such a document.
std::shared_ptr<const std::vector<std::uint8_t>> Deflated(const std::vector<std::uint8_t>& program) {
    // Function-local statics, so the cache is shared by every document in the process; the mutex
    // guards the list.
    static std::mutex mutex;
    static std::list<std::pair<std::vector<std::uint8_t>, std::shared_ptr<const std::vector<std::uint8_t>>>> kept;
    constexpr std::size_t kKept = 8;
    {
        const std::lock_guard lock(mutex);
        // Entries match only on equal bytes; a hit moves to the front, so the back is always the
        // least recently used and is the one dropped at the limit.
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->first == program) {
                kept.splice(kept.begin(), kept, it);
                return it->second;
            }
        }
    }
    // Compression runs outside the lock so other threads can look up meanwhile; two threads
    // missing on the same program both compress it and both insert it.
    auto packed = std::make_shared<const std::vector<std::uint8_t>>(
        FlateCompress(program.data(), program.size(), Z_BEST_COMPRESSION));
    const std::lock_guard lock(mutex);
    kept.emplace_front(program, packed);
    if (kept.size() > kKept) kept.pop_back();
    // The shared_ptr keeps the bytes alive for the caller even if the entry is evicted before the
    // stream is written.
    return packed;
}

int WriteProgram(TPDFDocument& document, const std::vector<std::uint8_t>& program) {
    const std::shared_ptr<const std::vector<std::uint8_t>> deflated = Deflated(program);
    const std::vector<std::uint8_t>& packed = *deflated;
    int number = 0;
    document.StartObj(number);
    // /Length is the deflated size and /Length1 the size of the program before deflating, as
    // FontFile2 streams record it.
    document.WriteLine("/Filter /FlateDecode /Length " + std::to_string(packed.size()) + " /Length1 " +
                       std::to_string(program.size()));
    document.CloseDict();
    document.WriteStreamData(number, packed.data(), packed.size());
    document.EndObj();
    return number;
}

}  // namespace

// A font never used writes nothing; otherwise one of three paths: standard Type1, 8-bit TrueType,
// or Unicode Type0.
void TPDFFont::Save(TPDFDocument& document) {
    if (!Used()) return;
    if (IsStandard()) {
        SaveStandard(document);
    } else if (mode_ == TPDFFontMode::Ansi) {
        SaveAnsi(document);
    } else {
        SaveType0(document);
    }
}

void TPDFFont::SaveStandard(TPDFDocument& document) {
    int number = ObjectNumber();
    document.StartObj(number);
    document.WriteLine("/Type /Font");
    document.WriteLine("/Subtype /Type1");
    document.WriteLine(std::string("/BaseFont /") + GetStandardFontMetrics(standardIndex_).baseFont);
    // Indices 12 and 13, Symbol and ZapfDingbats, keep their built-in encoding.
    if (standardIndex_ < 12) document.WriteLine("/Encoding /WinAnsiEncoding");
    document.WriteLine("/FirstChar 32");
    document.WriteLine("/LastChar 255");
    document.CloseDict();
    document.EndObj();
}

// Symbolic and nonsymbolic exclude each other; italic is set by the style or by any nonzero italic
// angle from the face.
int TPDFFont::Flags() const {
    int flags = symbolic_ ? kFontFlagSymbolic : kFontFlagNonsymbolic;
    if (fixedPitch_) flags |= kFontFlagFixedPitch;
    if (style_.Italic || italicAngle_ != 0) flags |= kFontFlagItalic;
    return flags;
}

int TPDFFont::WriteDescriptor(TPDFDocument& document, const std::string& fontName, int programNumber) const {
    int number = 0;
    document.StartObj(number);
    document.WriteLine("/Type /FontDescriptor");
    document.WriteLine("/Ascent " + std::to_string(outlineAscent_));
    // CapHeight and StemV are fixed values, not read from the face.
    document.WriteLine("/CapHeight 666");
    document.WriteLine("/Descent " + std::to_string(outlineDescent_));
    document.WriteLine("/Flags " + std::to_string(Flags()));
    document.WriteLine("/FontBBox [" + std::to_string(fontBox_[0]) + " " + std::to_string(fontBox_[1]) + " " +
                       std::to_string(fontBox_[2]) + " " + std::to_string(fontBox_[3]) + "]");
    document.WriteLine("/FontName /" + fontName);
    document.WriteLine("/ItalicAngle " + FormatFloat(italicAngle_));
    document.WriteLine("/StemV 87");
    // Without a program no /FontFile2 is written, so the font is only referred to by name.
    if (programNumber > 0) document.WriteLine("/FontFile2 " + Ref(programNumber));
    document.CloseDict();
    document.EndObj();
    return number;
}

void TPDFFont::SaveAnsi(TPDFDocument& document) {
    // Marking a space gives firstUsed_ and lastUsed_ a range even when no text used the font.
    if (usedCodes_.none()) MarkUsedChars(" ");  // a font selected for no text still gets a valid range
    std::string fontName = FontName();
    int programNumber = 0;
    if (embed_ && program_) {
        // Each used byte code is turned into its Unicode value and the list sorted before it is
        // handed to the subsetter.
        std::vector<std::uint16_t> codes;
        for (int code = firstUsed_; code <= lastUsed_; ++code) {
            if (usedCodes_.test(static_cast<std::size_t>(code)))
                codes.push_back(ByteToANSIUNICODE(static_cast<std::uint8_t>(code)));
        }
        std::sort(codes.begin(), codes.end());
        std::vector<std::uint8_t> program;
        try {
            program = GetFontSubset(*program_, name_, style_, codes);
        } catch (const SpoolgateError&) {
            program.clear();  // a face we cannot subset is referred to, not embedded: the file stays whole
        }
        if (!program.empty()) {
            // Only an embedded subset gets the tag prefix; a referred font keeps its plain name.
            fontName = SubsetTag(program) + "+" + fontName;
            programNumber = WriteProgram(document, program);
        }
    }

    std::string widths;
    // One width per code from the first to the last used, 0 for codes in between that were not
    // used; e.g. codes 32..34 give three entries. A line break follows each code divisible by 16.
    for (int code = firstUsed_; code <= lastUsed_; ++code) {
        if (usedCodes_.test(static_cast<std::size_t>(code))) {
            widths += std::to_string(widths_[static_cast<std::size_t>(code)]) + " ";
        } else {
            widths += "0 ";
        }
        if (code % 16 == 0) widths += "\r\n";
    }

    // The program and descriptor are written first so their numbers are known when the font
    // dictionary refers to them.
    const int descriptor = WriteDescriptor(document, fontName, programNumber);
    int number = ObjectNumber();
    document.StartObj(number);
    document.WriteLine("/Type /Font");
    document.WriteLine("/Subtype /TrueType");
    document.WriteLine("/BaseFont /" + fontName);
    document.WriteLine("/FirstChar " + std::to_string(firstUsed_));
    document.WriteLine("/LastChar " + std::to_string(lastUsed_));
    // Symbolic faces are given MacRomanEncoding, all others WinAnsiEncoding.
    document.WriteLine(symbolic_ ? "/Encoding /MacRomanEncoding" : "/Encoding /WinAnsiEncoding");
    document.WriteLine("/FontDescriptor " + Ref(descriptor));
    document.WriteLine("/Widths [" + widths + "]");
    document.CloseDict();
    document.EndObj();
}

void TPDFFont::SaveType0(TPDFDocument& document) {
    std::string fontName = FontName();
    int programNumber = 0;
    if (embed_) {
        std::vector<std::uint8_t> program;
        try {
            // wholeFile_ embeds the face file bytes unchanged; otherwise data_ writes a subset of
            // the glyphs used.
            if (wholeFile_) {
                const auto file = data_->Font().FileBytes();
                program.assign(file.begin(), file.end());
            } else {
                program = data_->WriteFontFile();
            }
        } catch (const SpoolgateError&) { program.clear(); }
        if (!program.empty()) {
            fontName = SubsetTag(program) + "+" + fontName;
            programNumber = WriteProgram(document, program);
        }
    }
    const int descriptor = WriteDescriptor(document, fontName, programNumber);

    int descendant = 0;
    document.StartObj(descendant);
    document.WriteLine("/Type /Font");
    document.WriteLine("/BaseFont /" + fontName);
    document.WriteLine("/Subtype /CIDFontType2");
    // With Identity ordering and the Identity-H encoding below, each two-byte code in the page
    // content is itself the glyph's CID.
    document.WriteLine("/CIDSystemInfo <</Ordering(Identity)/Registry(Adobe)/Supplement 0>>");
    // CIDs with no entry in /W take the width 1000.
    document.WriteLine("/DW 1000");
    document.WriteLine("/W" + data_->GetWidthsArray());
    document.WriteLine("/FontDescriptor " + Ref(descriptor));
    document.CloseDict();
    document.EndObj();

    // The ToUnicode CMap maps CIDs back to text for extraction; it is deflated at the default
    // level and not cached.
    const std::string cmap = data_->WriteToUnicode(ResourceName());
    const std::vector<std::uint8_t> packed = FlateCompress(cmap.data(), cmap.size());
    int toUnicode = 0;
    document.StartObj(toUnicode);
    document.WriteLine("/Filter /FlateDecode /Length " + std::to_string(packed.size()));
    document.CloseDict();
    document.WriteStreamData(toUnicode, packed.data(), packed.size());
    document.EndObj();

    // The top-level Type0 font takes the font's own object number, the one page resources refer
    // to.
    int number = ObjectNumber();
    document.StartObj(number);
    document.WriteLine("/Type /Font");
    document.WriteLine("/Subtype /Type0");
    document.WriteLine("/BaseFont /" + fontName);
    document.WriteLine("/Encoding /Identity-H");
    document.WriteLine("/DescendantFonts [" + Ref(descendant) + "]");
    document.WriteLine("/ToUnicode " + Ref(toUnicode));
    document.CloseDict();
    document.EndObj();
}

}  // namespace sg
