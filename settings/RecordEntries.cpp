/*
 * Turns the settings records (paths, control codes, pictures, texts, signing settings, auto-sign
 * paths) into single-line entries of "#"-separated fields, and reads them back. Each record type
 * has one Layout that lists its member pointers and field kinds in stored order. ToEntry walks
 * that list with EntryWriter and FromEntry walks it with EntryReader, and std::visit picks the
 * WriteField or ReadField overload by the member's type. A text field has its line breaks turned
 * into "#CRLF#"-style tokens, and then every "#" becomes byte 0x01, so no "#" is left inside a
 * field. Reading is lenient: missing or bad fields take defaults, and the optional problems list
 * collects messages.
 */
#include "settings/RecordEntries.h"

#include "base/Format.h"
#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/text/TFormatSettings.h"
#include "settings/CodeTableLists.h"
#include "settings/VisualCode.h"

#include <cfloat>
#include <cstdint>
#include <variant>

namespace sg {
namespace {

// Replaces "#" inside field text, so that every "#" left in an entry separates fields.
constexpr char kFieldEscape = '\x01';

// A field's text as written: "#" and line breaks escaped.
std::string TextField(std::string_view s) { return StrToIni(StrToIniString(s)); }

// Joins fields with "#" between them, and first_ keeps a separator off the front. With
// trailingHash, Done adds one more "#": fields "a" and "b" give "a#b#".
class EntryWriter {
public:
    explicit EntryWriter(bool trailingHash) : trailingHash_(trailingHash) {}

    EntryWriter& Raw(std::string_view field) {
        if (!first_) out_ += '#';
        first_ = false;
        out_ += field;
        return *this;
    }
    EntryWriter& Text(std::string_view s) { return Raw(TextField(s)); }
    EntryWriter& Int(int v) { return Raw(std::to_string(v)); }
    // The reader parses with the same FormatSettings separator, so write and read agree within one
    // setting.
    EntryWriter& Float(float v) { return Raw(FloatToText(v, FormatSettings().DecimalSeparator)); }

    std::string Done() { return trailingHash_ ? out_ + '#' : out_; }

private:
    bool trailingHash_;
    bool first_ = true;
    std::string out_;
};

// Splits on every "#", keeping empty fields between adjacent separators: "a##b#" gives "a", "",
// "b" once the trailing empty field is dropped. The field count and an empty first field are
// checked here, and messages go to problems when it is given.
class EntryReader {
public:
    EntryReader(std::string_view entry, size_t expected, std::vector<std::string>* problems) : problems_(problems) {
        size_t start = 0;
        for (;;) {
            size_t hash = entry.find('#', start);
            // When no "#" follows, npos as the length takes the rest of the entry.
            fields_.emplace_back(entry.substr(start, hash == std::string_view::npos ? hash : hash - start));
            if (hash == std::string_view::npos) break;
            start = hash + 1;
        }
        // A "#" at the end adds no field.
        if (fields_.size() > 1 && fields_.back().empty()) fields_.pop_back();
        if (fields_.size() < expected)
            Problem(Format(Utf8ToAnsi("má jen %d z %d polí; chybějící pole mají výchozí hodnoty").c_str(),
                           static_cast<int>(fields_.size()), static_cast<int>(expected)));
        else if (fields_.size() > expected)
            Problem(Format(Utf8ToAnsi("má %d polí místo %d; přebývající pole se nečtou").c_str(),
                           static_cast<int>(fields_.size()), static_cast<int>(expected)));
        // fields_ always holds at least one field here, because the loop adds one before it can
        // break and the pop needs more than one. An empty entry therefore gives one empty field
        // and this message.
        if (fields_.front().empty()) Problem(Utf8ToAnsi("první pole je prázdné"));
    }

    // Field n (from 1), empty when missing.
    std::string_view Raw(size_t n) const {
        // Missing fields read as empty, so the text fields of a short entry become empty strings.
        return n <= fields_.size() ? std::string_view(fields_[n - 1]) : std::string_view();
    }
    std::string Text(size_t n) const { return IniStrToString(IniToStr(Raw(n))); }
    // A text kept in its escaped form.
    std::string EscapedText(size_t n) const { return IniToStr(Raw(n)); }

    // An absent field gives def with no message. A present field that TextToInt rejects gives def
    // and a message naming the field.
    int Int(size_t n, int def) {
        if (n > fields_.size()) return def;
        int v = 0;
        if (TextToInt(fields_[n - 1], v)) return v;
        BadValue(n);
        return def;
    }
    // Byte fields keep the low 8 bits, as they always did.
    std::uint8_t Byte(size_t n, int def) {
        // Out-of-range numbers wrap rather than fail: 300 becomes 44 and -1 becomes 255.
        return static_cast<std::uint8_t>(static_cast<unsigned>(Int(n, def)) & 0xFFu);
    }
    // A number is tried first, and any non-zero value is true. Otherwise "TRUE" or "FALSE" is
    // accepted in any case after trimming. An empty or missing field is false with no message, and
    // any other text is false with a message.
    bool Bool(size_t n) {
        std::string_view s = Raw(n);
        int v = 0;
        if (TextToInt(s, v)) return v != 0;
        const std::string word = SUpper(STrim(s));
        if (word == "TRUE") return true;
        if (!s.empty() && word != "FALSE") BadValue(n);
        return false;
    }
    // The range check keeps the cast to float defined: a value such as 1e39 gives 0 and a message
    // instead.
    float Float(size_t n) {
        if (n > fields_.size()) return 0;
        double v = 0;
        if (TextToFloat(fields_[n - 1], v, FormatSettings().DecimalSeparator) && v >= -FLT_MAX && v <= FLT_MAX)
            return static_cast<float>(v);
        BadValue(n);
        return 0;
    }

private:
    void Problem(std::string text) {
        if (problems_) problems_->push_back(std::move(text));
    }
    // Shows the field with 0x01 turned back into "#", so the message reads like the entry's text.
    void BadValue(size_t n) {
        Problem(Format(Utf8ToAnsi("pole %d má neplatnou hodnotu \"%s\"; platí výchozí hodnota").c_str(),
                       static_cast<int>(n), IniToStr(fields_[n - 1])));
    }

    std::vector<std::string> fields_;
    std::vector<std::string>* problems_;
};

// How one field of an entry is written and read.
enum class Kind {
    Text,         // "#" and line breaks escaped
    EscapedText,  // held in its "#CRLF#" form: written as Text, only "#" restored on reading
    CodeDigits,   // digits and blanks: only "#" escaped
    Int,          // decimal; a missing or unreadable number gives the field's default
    CodeType,     // Int, a value outside 0..5 reading as 0
    Byte,         // Int keeping the low 8 bits
    Flag,         // "-1" or "0"; any non-zero number or "True" reads as true
    Real,         // decimal with the system's separator
};

// member holds a pointer to a member of one of five types, and that type alone picks the
// WriteField and ReadField overloads. def is used only by the int and byte reads; Bool and Float
// ignore it.
template <typename Rec>
struct Field {
    std::variant<std::string Rec::*, int Rec::*, std::uint8_t Rec::*, bool Rec::*, float Rec::*> member;
    Kind kind;
    int def = 0;  // of a number
};

// The fields of a record type in the order its entry holds them; written here once for both the
// writer and the reader.
template <typename Rec>
struct Layout {
    // Of the layouts below, only TPathRec's is false.
    bool trailingHash;  // the entry ends with "#"
    std::vector<Field<Rec>> fields;
};

// Each specialization builds its table once, in a function-local static. The field order is the
// stored format, so reordering or inserting a field changes how existing entries are read; new
// fields belong at the end.
template <typename Rec>
const Layout<Rec>& LayoutOf();

template <>
const Layout<TPathRec>& LayoutOf<TPathRec>() {
    using R = TPathRec;
    // A missing or unreadable Status, ControlCodeType or Copies reads as 1; the other numbers read
    // as 0.
    static const Layout<R> layout{false,
                                  {{&R::Path, Kind::Text},
                                   {&R::FileSpec, Kind::Text},
                                   {&R::CodePage, Kind::Int},
                                   {&R::Status, Kind::Int, 1},
                                   {&R::ControlCodeType, Kind::CodeType, 1},
                                   {&R::Comment, Kind::Text},
                                   {&R::Printer, Kind::Text},
                                   {&R::PageOrientation, Kind::Int},
                                   {&R::PrinterPageFormat, Kind::Int},
                                   {&R::PrinterBin, Kind::Int},
                                   {&R::DuplexMode, Kind::Int},
                                   {&R::Copies, Kind::Int, 1}}};
    return layout;
}

template <>
const Layout<TCodeRec>& LayoutOf<TCodeRec>() {
    using R = TCodeRec;
    // Code is not stored here; CompleteRecord rebuilds it from VisualCode after reading.
    static const Layout<R> layout{true,
                                  {{&R::VisualCode, Kind::CodeDigits},
                                   {&R::Name, Kind::Text},
                                   {&R::Action, Kind::Text},
                                   {&R::ActAddInfo, Kind::Text},
                                   {&R::CharsAfterCode, Kind::Int},
                                   {&R::EndChar, Kind::Int},
                                   {&R::ControlCodeType, Kind::CodeType},
                                   {&R::Comment, Kind::Text}}};
    return layout;
}

template <>
const Layout<TPictureRec>& LayoutOf<TPictureRec>() {
    using R = TPictureRec;
    static const Layout<R> layout{true,
                                  {{&R::ID, Kind::Int},
                                   {&R::FileName, Kind::Text},
                                   {&R::PositionType, Kind::Int},
                                   {&R::PositionX, Kind::Int},
                                   {&R::PositionY, Kind::Int},
                                   {&R::SizeType, Kind::Int},
                                   {&R::SizeWidth, Kind::Int},
                                   {&R::SizeHeight, Kind::Int},
                                   {&R::Transparent, Kind::Int},
                                   {&R::Comment, Kind::Text},
                                   {&R::AutomatPrintPicture, Kind::Int},
                                   {&R::AutomatPrintPictureAfterText, Kind::Text}}};
    return layout;
}

template <>
const Layout<TTextRec>& LayoutOf<TTextRec>() {
    using R = TTextRec;
    // Text is the last field, and it keeps its line-break tokens in memory.
    static const Layout<R> layout{true,
                                  {{&R::ID, Kind::Int},
                                   {&R::Name, Kind::Text},
                                   {&R::PositionType, Kind::Int},
                                   {&R::PositionX, Kind::Int},
                                   {&R::PositionY, Kind::Int},
                                   {&R::FontAttributes, Kind::Int},
                                   {&R::SizeWidth, Kind::Int},
                                   {&R::SizeHeight, Kind::Int},
                                   {&R::Font, Kind::Int},
                                   {&R::Comment, Kind::Text},
                                   {&R::AutomatPrintText, Kind::Int},
                                   {&R::AutomatPrintTextAfterText, Kind::Text},
                                   {&R::Text, Kind::EscapedText}}};
    return layout;
}

template <>
const Layout<TSigningRec>& LayoutOf<TSigningRec>() {
    using R = TSigningRec;
    // DoSignType defaults to 1, while SignOnPage and SignPosition default to 0; all three keep
    // only their low 8 bits.
    static const Layout<R> layout{true,
                                  {{&R::Name, Kind::Text},
                                   {&R::DoSignType, Kind::Byte, 1},
                                   {&R::Reason, Kind::Text},
                                   {&R::ContactInfo, Kind::Text},
                                   {&R::Location, Kind::Text},
                                   {&R::NeedTSAServer, Kind::Flag},
                                   {&R::TSAServerHTTP, Kind::Text},
                                   {&R::SignOnPage, Kind::Byte},
                                   {&R::SignPosition, Kind::Byte},
                                   {&R::LeftMargin, Kind::Real},
                                   {&R::BottomMargin, Kind::Real},
                                   {&R::Certificate, Kind::Text},
                                   {&R::Comment, Kind::Text}}};
    return layout;
}

template <>
const Layout<TAutoSignPathRec>& LayoutOf<TAutoSignPathRec>() {
    using R = TAutoSignPathRec;
    static const Layout<R> layout{true,
                                  {{&R::Path, Kind::Text},
                                   {&R::FileSpec, Kind::Text},
                                   {&R::State, Kind::Int},
                                   {&R::DirectoryAfterSign, Kind::Text},
                                   {&R::SignMode, Kind::Byte, 1},
                                   {&R::SignSettingName, Kind::Text},
                                   {&R::Comment, Kind::Text}}};
    return layout;
}

// Only the string overload looks at kind. CodeDigits skips the line-break step and escapes only
// "#", while EscapedText and Text both go through the full text escaping.
void WriteField(EntryWriter& w, Kind kind, const std::string& v) {
    if (kind == Kind::CodeDigits)
        w.Raw(StrToIni(v));
    else
        w.Text(v);
}
void WriteField(EntryWriter& w, Kind, int v) { w.Int(v); }
// The byte is promoted and written as a decimal number, so 200 is stored as "200" and not as a
// character.
void WriteField(EntryWriter& w, Kind, std::uint8_t v) { w.Int(v); }
// True is stored as "-1", and the reader also accepts any other non-zero number.
void WriteField(EntryWriter& w, Kind, bool v) { w.Raw(v ? "-1" : "0"); }
void WriteField(EntryWriter& w, Kind, float v) { w.Float(v); }

template <typename Rec>
void ReadField(EntryReader& r, size_t n, const Field<Rec>& f, std::string& v) {
    // EscapedText and CodeDigits both read through EscapedText: only 0x01 is restored, and the
    // line-break tokens stay as written.
    v = f.kind == Kind::Text ? r.Text(n) : r.EscapedText(n);
}
template <typename Rec>
void ReadField(EntryReader& r, size_t n, const Field<Rec>& f, int& v) {
    v = r.Int(n, f.def);
    // The normalizing runs after the default is chosen, so a default also passes through it.
    if (f.kind == Kind::CodeType) v = NormalizeControlCodeType(v);
}
template <typename Rec>
void ReadField(EntryReader& r, size_t n, const Field<Rec>& f, std::uint8_t& v) {
    v = r.Byte(n, f.def);
}
template <typename Rec>
void ReadField(EntryReader& r, size_t n, const Field<Rec>&, bool& v) {
    v = r.Bool(n);
}
template <typename Rec>
void ReadField(EntryReader& r, size_t n, const Field<Rec>&, float& v) {
    v = r.Float(n);
}

// What a record holds besides its stored fields, made once they are read.
template <typename Rec>
void CompleteRecord(Rec&) {}
// Code is derived and never stored, so it is rebuilt from VisualCode after every read of a
// control-code entry.
template <>
void CompleteRecord(TCodeRec& r) {
    r.Code = VisualCodeToCode(r.VisualCode);
}

template <typename Rec>
std::string ToEntry(const Rec& rec) {
    const Layout<Rec>& layout = LayoutOf<Rec>();
    EntryWriter w(layout.trailingHash);
    // rec.*m yields the member with its own type, and that type chooses the WriteField overload.
    for (const Field<Rec>& f : layout.fields) std::visit([&](auto m) { WriteField(w, f.kind, rec.*m); }, f.member);
    return w.Done();
}

template <typename Rec>
Rec FromEntry(std::string_view entry, std::vector<std::string>* problems) {
    const Layout<Rec>& layout = LayoutOf<Rec>();
    // The expected count is the layout's size, so fields beyond it are reported and ignored, and
    // fields short of it take defaults.
    EntryReader r(entry, layout.fields.size(), problems);
    // Members that have no layout entry keep the values Rec starts with until CompleteRecord runs.
    Rec rec;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const Field<Rec>& f = layout.fields[i];
        // i + 1 because the reader numbers fields from 1.
        std::visit([&](auto m) { ReadField(r, i + 1, f, rec.*m); }, f.member);
    }
    CompleteRecord(rec);
    return rec;
}

}  // namespace

// A one-to-one byte swap. Text that already holds 0x01 cannot be told apart from an escaped "#"
// and reads back as "#".
std::string StrToIni(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '#') c = kFieldEscape;
    return out;
}

std::string IniToStr(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == kFieldEscape) c = '#';
    return out;
}

std::string StrToIniString(std::string_view s) {
    // "\r\n" is replaced first, so a pair becomes one token rather than "#CR##LF#". For example,
    // "a\r\nb\nc" becomes "a#CRLF#b#LF#c". Text without line breaks comes back unchanged.
    if (s.find_first_of("\r\n") == std::string_view::npos) return std::string(s);
    return SStrTran(SStrTran(SStrTran(s, "\r\n", "#CRLF#"), "\r", "#CR#"), "\n", "#LF#");
}

std::string IniStrToString(std::string_view s) {
    // "#CRLF#" is undone first, in the same order as the escaping. Text without "#" skips all
    // three passes.
    if (s.find('#') == std::string_view::npos) return std::string(s);
    return SStrTran(SStrTran(SStrTran(s, "#CRLF#", "\r\n"), "#CR#", "\r"), "#LF#", "\n");
}

// Each public pair runs ToEntry or FromEntry for one record type. problems may be null, in which
// case the messages are dropped.
std::string PathRecToEntry(const TPathRec& rec) { return ToEntry(rec); }
TPathRec EntryToPathRec(std::string_view entry, std::vector<std::string>* problems) {
    return FromEntry<TPathRec>(entry, problems);
}

std::string CodeRecToEntry(const TCodeRec& rec) { return ToEntry(rec); }
TCodeRec EntryToCodeRec(std::string_view entry, std::vector<std::string>* problems) {
    return FromEntry<TCodeRec>(entry, problems);
}

std::string PictureRecToEntry(const TPictureRec& rec) { return ToEntry(rec); }
TPictureRec EntryToPictureRec(std::string_view entry, std::vector<std::string>* problems) {
    return FromEntry<TPictureRec>(entry, problems);
}

std::string TextRecToEntry(const TTextRec& rec) { return ToEntry(rec); }
TTextRec EntryToTextRec(std::string_view entry, std::vector<std::string>* problems) {
    return FromEntry<TTextRec>(entry, problems);
}

std::string SigningRecToEntry(const TSigningRec& rec) { return ToEntry(rec); }
TSigningRec EntryToSigningRec(std::string_view entry, std::vector<std::string>* problems) {
    return FromEntry<TSigningRec>(entry, problems);
}

std::string AutoSignPathRecToEntry(const TAutoSignPathRec& rec) { return ToEntry(rec); }
TAutoSignPathRec EntryToAutoSignPathRec(std::string_view entry, std::vector<std::string>* problems) {
    return FromEntry<TAutoSignPathRec>(entry, problems);
}

}  // namespace sg
