#include "settings/RecordEntries.h"

#include "base/Ansi.h"
#include "base/Format.h"
#include "base/GStrUtils.h"
#include "base/NumberText.h"
#include "base/TFormatSettings.h"
#include "settings/CodeTableLists.h"
#include "settings/VisualCode.h"

#include <cfloat>

namespace sg {
namespace {

constexpr char kFieldEscape = '\x01';

// A field's text as written: "#" and line breaks escaped.
std::string TextField(std::string_view s) { return StrToIni(StrToIniString(s)); }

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
    EntryWriter& Float(float v) { return Raw(FloatToText(v, FormatSettings().DecimalSeparator)); }

    std::string Done() { return trailingHash_ ? out_ + '#' : out_; }

private:
    bool trailingHash_;
    bool first_ = true;
    std::string out_;
};

class EntryReader {
public:
    EntryReader(std::string_view entry, size_t expected, std::vector<std::string>* problems) : problems_(problems) {
        size_t start = 0;
        for (;;) {
            size_t hash = entry.find('#', start);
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
        if (fields_.front().empty()) Problem(Utf8ToAnsi("první pole je prázdné"));
    }

    // Field n (from 1), empty when missing.
    std::string_view Raw(size_t n) const {
        return n <= fields_.size() ? std::string_view(fields_[n - 1]) : std::string_view();
    }
    std::string Text(size_t n) const { return IniStrToString(IniToStr(Raw(n))); }
    // A text kept in its escaped form.
    std::string EscapedText(size_t n) const { return IniToStr(Raw(n)); }

    int Int(size_t n, int def) {
        if (n > fields_.size()) return def;
        int v = 0;
        if (TextToInt(fields_[n - 1], v)) return v;
        BadValue(n);
        return def;
    }
    // Byte fields keep the low 8 bits, as they always did.
    std::uint8_t Byte(size_t n, int def) {
        return static_cast<std::uint8_t>(static_cast<unsigned>(Int(n, def)) & 0xFFu);
    }
    bool Bool(size_t n) {
        std::string_view s = Raw(n);
        int v = 0;
        if (TextToInt(s, v)) return v != 0;
        const std::string word = SUpper(STrim(s));
        if (word == "TRUE") return true;
        if (!s.empty() && word != "FALSE") BadValue(n);
        return false;
    }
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
    void BadValue(size_t n) {
        Problem(Format(Utf8ToAnsi("pole %d má neplatnou hodnotu \"%s\"; platí výchozí hodnota").c_str(),
                       static_cast<int>(n), IniToStr(fields_[n - 1])));
    }

    std::vector<std::string> fields_;
    std::vector<std::string>* problems_;
};

}  // namespace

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
    if (s.find_first_of("\r\n") == std::string_view::npos) return std::string(s);
    return SStrTran(SStrTran(SStrTran(s, "\r\n", "#CRLF#"), "\r", "#CR#"), "\n", "#LF#");
}

std::string IniStrToString(std::string_view s) {
    if (s.find('#') == std::string_view::npos) return std::string(s);
    return SStrTran(SStrTran(SStrTran(s, "#CRLF#", "\r\n"), "#CR#", "\r"), "#LF#", "\n");
}

std::string PathRecToEntry(const TPathRec& r) {
    return EntryWriter(false)
        .Text(r.Path)
        .Text(r.FileSpec)
        .Int(r.CodePage)
        .Int(r.Status)
        .Int(r.ControlCodeType)
        .Text(r.Comment)
        .Text(r.Printer)
        .Int(r.PageOrientation)
        .Int(r.PrinterPageFormat)
        .Int(r.PrinterBin)
        .Int(r.DuplexMode)
        .Int(r.Copies)
        .Done();
}

TPathRec EntryToPathRec(std::string_view entry, std::vector<std::string>* problems) {
    EntryReader f(entry, 12, problems);
    TPathRec r;
    r.Path = f.Text(1);
    r.FileSpec = f.Text(2);
    r.CodePage = f.Int(3, 0);
    r.Status = f.Int(4, 1);
    r.ControlCodeType = NormalizeControlCodeType(f.Int(5, 1));
    r.Comment = f.Text(6);
    r.Printer = f.Text(7);
    r.PageOrientation = f.Int(8, 0);
    r.PrinterPageFormat = f.Int(9, 0);
    r.PrinterBin = f.Int(10, 0);
    r.DuplexMode = f.Int(11, 0);
    r.Copies = f.Int(12, 1);
    return r;
}

std::string CodeRecToEntry(const TCodeRec& r) {
    return EntryWriter(true)
        .Raw(StrToIni(r.VisualCode))
        .Text(r.Name)
        .Text(r.Action)
        .Text(r.ActAddInfo)
        .Int(r.CharsAfterCode)
        .Int(r.EndChar)
        .Int(r.ControlCodeType)
        .Text(r.Comment)
        .Done();
}

TCodeRec EntryToCodeRec(std::string_view entry, std::vector<std::string>* problems) {
    EntryReader f(entry, 8, problems);
    TCodeRec r;
    r.VisualCode = f.EscapedText(1);
    r.Code = VisualCodeToCode(r.VisualCode);
    r.Name = f.Text(2);
    r.Action = f.Text(3);
    r.ActAddInfo = f.Text(4);
    r.CharsAfterCode = f.Int(5, 0);
    r.EndChar = f.Int(6, 0);
    r.ControlCodeType = NormalizeControlCodeType(f.Int(7, 0));
    r.Comment = f.Text(8);
    return r;
}

std::string PictureRecToEntry(const TPictureRec& r) {
    return EntryWriter(true)
        .Int(r.ID)
        .Text(r.FileName)
        .Int(r.PositionType)
        .Int(r.PositionX)
        .Int(r.PositionY)
        .Int(r.SizeType)
        .Int(r.SizeWidth)
        .Int(r.SizeHeight)
        .Int(r.Transparent)
        .Text(r.Comment)
        .Int(r.AutomatPrintPicture)
        .Text(r.AutomatPrintPictureAfterText)
        .Done();
}

TPictureRec EntryToPictureRec(std::string_view entry, std::vector<std::string>* problems) {
    EntryReader f(entry, 12, problems);
    TPictureRec r;
    r.ID = f.Int(1, 0);
    r.FileName = f.Text(2);
    r.PositionType = f.Int(3, 0);
    r.PositionX = f.Int(4, 0);
    r.PositionY = f.Int(5, 0);
    r.SizeType = f.Int(6, 0);
    r.SizeWidth = f.Int(7, 0);
    r.SizeHeight = f.Int(8, 0);
    r.Transparent = f.Int(9, 0);
    r.Comment = f.Text(10);
    r.AutomatPrintPicture = f.Int(11, 0);
    r.AutomatPrintPictureAfterText = f.Text(12);
    return r;
}

std::string TextRecToEntry(const TTextRec& r) {
    return EntryWriter(true)
        .Int(r.ID)
        .Text(r.Name)
        .Int(r.PositionType)
        .Int(r.PositionX)
        .Int(r.PositionY)
        .Int(r.FontAttributes)
        .Int(r.SizeWidth)
        .Int(r.SizeHeight)
        .Int(r.Font)
        .Text(r.Comment)
        .Int(r.AutomatPrintText)
        .Text(r.AutomatPrintTextAfterText)
        .Text(r.Text)
        .Done();
}

TTextRec EntryToTextRec(std::string_view entry, std::vector<std::string>* problems) {
    EntryReader f(entry, 13, problems);
    TTextRec r;
    r.ID = f.Int(1, 0);
    r.Name = f.Text(2);
    r.PositionType = f.Int(3, 0);
    r.PositionX = f.Int(4, 0);
    r.PositionY = f.Int(5, 0);
    r.FontAttributes = f.Int(6, 0);
    r.SizeWidth = f.Int(7, 0);
    r.SizeHeight = f.Int(8, 0);
    r.Font = f.Int(9, 0);
    r.Comment = f.Text(10);
    r.AutomatPrintText = f.Int(11, 0);
    r.AutomatPrintTextAfterText = f.Text(12);
    r.Text = f.EscapedText(13);
    return r;
}

std::string SigningRecToEntry(const TSigningRec& r) {
    return EntryWriter(true)
        .Text(r.Name)
        .Int(r.DoSignType)
        .Text(r.Reason)
        .Text(r.ContactInfo)
        .Text(r.Location)
        .Raw(r.NeedTSAServer ? "-1" : "0")
        .Text(r.TSAServerHTTP)
        .Int(r.SignOnPage)
        .Int(r.SignPosition)
        .Float(r.LeftMargin)
        .Float(r.BottomMargin)
        .Text(r.Certificate)
        .Text(r.Comment)
        .Done();
}

TSigningRec EntryToSigningRec(std::string_view entry, std::vector<std::string>* problems) {
    EntryReader f(entry, 13, problems);
    TSigningRec r;
    r.Name = f.Text(1);
    r.DoSignType = f.Byte(2, 1);
    r.Reason = f.Text(3);
    r.ContactInfo = f.Text(4);
    r.Location = f.Text(5);
    r.NeedTSAServer = f.Bool(6);
    r.TSAServerHTTP = f.Text(7);
    r.SignOnPage = f.Byte(8, 0);
    r.SignPosition = f.Byte(9, 0);
    r.LeftMargin = f.Float(10);
    r.BottomMargin = f.Float(11);
    r.Certificate = f.Text(12);
    r.Comment = f.Text(13);
    return r;
}

std::string AutoSignPathRecToEntry(const TAutoSignPathRec& r) {
    return EntryWriter(true)
        .Text(r.Path)
        .Text(r.FileSpec)
        .Int(r.State)
        .Text(r.DirectoryAfterSign)
        .Int(r.SignMode)
        .Text(r.SignSettingName)
        .Text(r.Comment)
        .Done();
}

TAutoSignPathRec EntryToAutoSignPathRec(std::string_view entry, std::vector<std::string>* problems) {
    EntryReader f(entry, 7, problems);
    TAutoSignPathRec r;
    r.Path = f.Text(1);
    r.FileSpec = f.Text(2);
    r.State = f.Int(3, 0);
    r.DirectoryAfterSign = f.Text(4);
    r.SignMode = f.Byte(5, 1);
    r.SignSettingName = f.Text(6);
    r.Comment = f.Text(7);
    return r;
}

}  // namespace sg
