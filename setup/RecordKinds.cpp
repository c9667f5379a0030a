/*
 * Gives each settings record kind its grid columns and its field texts by name, plus the few rules
 * that differ from TRecordKindBase: default records, required fields and margin rounding. Each
 * Columns builds its vector once in a function-local static and returns a reference to it, so the
 * reference stays valid for the program's life. FieldText compares the requested name without
 * regard to case, so a column named "status" reads the Status field. Names it does not know give
 * an empty text.
 */
#include "setup/RecordKinds.h"

#include "base/Format.h"
#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "setup/SetupError.h"

#include <cmath>

namespace sg {
namespace {

// U turns a UTF-8 literal into ANSI text; N writes an int in decimal.
std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }
std::string N(int value) { return std::to_string(value); }

// Width 0 and a text column unless given.
TTableColumn Col(const char* field, const char* label, int width = 0, bool numeric = false) {
    return TTableColumn{field, U(label), width, numeric};
}

void Require(const std::string& value, const char* label) {
    // Blanks alone count as empty, and the message quotes the label, so it names the column the
    // user sees.
    if (STrim(value).empty()) throw SetupError(Format(U("Pole \"%s\" musí být vyplněno.").c_str(), U(label)));
}

}  // namespace

bool EqualFieldNames(std::string_view a, std::string_view b) { return SUpperCase(a) == SUpperCase(b); }

int CompareCells(const TTableColumn& column, const std::string& a, const std::string& b) {
    // Numeric cells compare by value, so "9" sorts before "10", where a text comparison would put
    // it after.
    if (column.Numeric) {
        int x = 0, y = 0;
        TextToInt(a, x);
        TextToInt(b, y);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Upper-casing both sides makes "abc" and "ABC" equal; only the sign of the result matters,
    // since it comes from std::string::compare.
    const std::string x = SUpperCase(a), y = SUpperCase(b);
    return x.compare(y);
}

std::string CodesToChars(std::string_view visualCode) {
    std::string chars;
    // Each code takes four characters, three digits and a separator, and a trailing group shorter
    // than three is dropped: "065 06" reads one triplet and ignores "06".
    for (std::size_t p = 0; p + 3 <= visualCode.size(); p += 4) {
        // Decimal digits only (a "0x1" is no number here).
        const std::string triplet = STrim(visualCode.substr(p, 3));
        // A blank triplet becomes 0 and a non-digit one stays -1, so both fall outside 1 to 255
        // and add no character; 27 is left out as well.
        int value = triplet.empty() ? 0 : -1;
        if (!triplet.empty() && triplet.find_first_not_of("0123456789") == std::string::npos) TextToInt(triplet, value);
        if (value >= 1 && value <= 255 && value != 27) chars += static_cast<char>(value);
    }
    return chars;
}

// Control codes

const std::vector<TTableColumn>& TRecordKind<TCodeRec>::Columns() {
    static const std::vector<TTableColumn> columns = {Col("VisualCode", "Řídící kódy", 160),
                                                      Col("StringCode", "Znakově", 77), Col("Name", "Jméno", 120),
                                                      Col("Action", "Povel", 148), Col("Id", "ID", 40, true)};
    return columns;
}

std::string TRecordKind<TCodeRec>::FieldText(const TCodeRec& rec, std::string_view field) {
    if (EqualFieldNames(field, "VisualCode")) return rec.VisualCode;
    // StringCode is not stored; it is derived from VisualCode on each call.
    if (EqualFieldNames(field, "StringCode")) return CodesToChars(rec.VisualCode);
    if (EqualFieldNames(field, "Name")) return rec.Name;
    if (EqualFieldNames(field, "Action")) return rec.Action;
    if (EqualFieldNames(field, "ActAddInfo")) return rec.ActAddInfo;
    if (EqualFieldNames(field, "Comment")) return rec.Comment;
    if (EqualFieldNames(field, "CharsAfterCode")) return N(rec.CharsAfterCode);
    if (EqualFieldNames(field, "EndChar")) return N(rec.EndChar);
    if (EqualFieldNames(field, "ControlCodeType")) return N(rec.ControlCodeType);
    // The "Id" column gets "" here; its number comes from OwnId, which for this kind returns the
    // number it is passed.
    return {};
}

TCodeRec TRecordKind<TCodeRec>::Defaults() {
    TCodeRec rec;
    // A new control code shows a placeholder name and type 1; the other fields keep what
    // TCodeRec's own construction gives them.
    rec.Name = U("(Nezadáno)");
    rec.ControlCodeType = 1;
    return rec;
}

// Print folders

const std::vector<TTableColumn>& TRecordKind<TPathRec>::Columns() {
    static const std::vector<TTableColumn> columns = {
        Col("Path", "Adresář s účetnictvím Abacor", 218), Col("FileSpec", "Typ souborů", 66),
        Col("CodePage", "Kódová stránka", 0, true), Col("status", "Aktivní", 0, true), Col("Printer", "Tiskárna", 160)};
    return columns;
}

std::string TRecordKind<TPathRec>::FieldText(const TPathRec& rec, std::string_view field) {
    if (EqualFieldNames(field, "Path")) return rec.Path;
    if (EqualFieldNames(field, "FileSpec")) return rec.FileSpec;
    if (EqualFieldNames(field, "CodePage")) return N(rec.CodePage);
    // The column is written "status", and the case-blind comparison still lands here.
    if (EqualFieldNames(field, "Status")) return N(rec.Status);
    if (EqualFieldNames(field, "Printer")) return rec.Printer;
    if (EqualFieldNames(field, "Comment")) return rec.Comment;
    return {};
}

void TRecordKind<TPathRec>::CheckRequired(const TPathRec& rec) {
    // Path and file mask must both hold more than blanks; the first empty one throws SetupError
    // and ends the check.
    Require(rec.Path, "Adresář s účetnictvím Abacor");
    Require(rec.FileSpec, "Typ souborů");
}

TPathRec TRecordKind<TPathRec>::Defaults() {
    TPathRec rec;
    rec.FileSpec = "*.txt";
    // Status 1 makes the new folder active, since Inactive treats 0 and below as inactive; code
    // page 852 is the default.
    rec.Status = 1;
    rec.CodePage = 852;
    return rec;
}

// Pictures and texts

const std::vector<TTableColumn>& TRecordKind<TPictureRec>::Columns() {
    static const std::vector<TTableColumn> columns = {Col("ID", "Číslo", 60, true), Col("FileName", "Soubor", 350)};
    return columns;
}

// There is no "ID" branch: the number column is answered by OwnId from rec.ID.
std::string TRecordKind<TPictureRec>::FieldText(const TPictureRec& rec, std::string_view field) {
    if (EqualFieldNames(field, "FileName")) return rec.FileName;
    if (EqualFieldNames(field, "Comment")) return rec.Comment;
    return {};
}

const std::vector<TTableColumn>& TRecordKind<TTextRec>::Columns() {
    static const std::vector<TTableColumn> columns = {Col("ID", "Číslo", 60, true), Col("Name", "Název", 350)};
    return columns;
}

std::string TRecordKind<TTextRec>::FieldText(const TTextRec& rec, std::string_view field) {
    if (EqualFieldNames(field, "Name")) return rec.Name;
    if (EqualFieldNames(field, "Text")) return rec.Text;
    if (EqualFieldNames(field, "Comment")) return rec.Comment;
    return {};
}

// Signing settings and auto-sign folders

const std::vector<TTableColumn>& TRecordKind<TSigningRec>::Columns() {
    static const std::vector<TTableColumn> columns = {Col("Name", "Nastavení pro podepsání PDF", 152),
                                                      Col("StrCertificate", "Certifikát", 369)};
    return columns;
}

// The shown StrCertificate column gives "" here, and IsComputed marks it; the stored Certificate
// text is read under its own name.
std::string TRecordKind<TSigningRec>::FieldText(const TSigningRec& rec, std::string_view field) {
    if (EqualFieldNames(field, "Name")) return rec.Name;
    if (EqualFieldNames(field, "Certificate")) return rec.Certificate;
    if (EqualFieldNames(field, "Comment")) return rec.Comment;
    return {};
}

TSigningRec TRecordKind<TSigningRec>::Entering(const TSigningRec& rec) {
    TSigningRec whole = rec;
    // std::nearbyint rounds to the nearest whole number, with ties to even under the default
    // rounding mode: 12.5 becomes 12 and 13.5 becomes 14.
    whole.LeftMargin = std::nearbyint(rec.LeftMargin);
    whole.BottomMargin = std::nearbyint(rec.BottomMargin);
    return whole;
}

const std::vector<TTableColumn>& TRecordKind<TAutoSignPathRec>::Columns() {
    static const std::vector<TTableColumn> columns = {
        Col("Path", "Adresář s PDF soubory k automat. podepsání", 218), Col("FileSpec", "Maska", 66),
        Col("SignSettingName", "Název nastavení pro podpis", 183), Col("state", "Aktivní", 43, true)};
    return columns;
}

std::string TRecordKind<TAutoSignPathRec>::FieldText(const TAutoSignPathRec& rec, std::string_view field) {
    if (EqualFieldNames(field, "Path")) return rec.Path;
    if (EqualFieldNames(field, "FileSpec")) return rec.FileSpec;
    if (EqualFieldNames(field, "SignSettingName")) return rec.SignSettingName;
    // The column is written "state"; this case-blind match serves it.
    if (EqualFieldNames(field, "State")) return N(rec.State);
    if (EqualFieldNames(field, "Comment")) return rec.Comment;
    return {};
}

void TRecordKind<TAutoSignPathRec>::CheckRequired(const TAutoSignPathRec& rec) {
    Require(rec.Path, "Adresář s PDF soubory k automat. podepsání");
    Require(rec.FileSpec, "Maska");
}

}  // namespace sg
