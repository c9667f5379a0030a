#pragma once

#include "settings/TAutoSignPathRec.h"
#include "settings/TCodeRec.h"
#include "settings/TPathRec.h"
#include "settings/TPictureRec.h"
#include "settings/TSigningRec.h"
#include "settings/TTextRec.h"
#include "setup/IRecordTableView.h"

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// What the record tables know of each record kind: the grid's columns, the text of each field
// by its name, which rows are inactive, the comment under the grid, the required fields, and how
// "ID" is given. Field names compare without regard to case ("comment" and "Comment").

bool EqualFieldNames(std::string_view a, std::string_view b);
// Numeric columns by value, the others by text without regard to case: <0, 0, >0.
int CompareCells(const TTableColumn& column, const std::string& a, const std::string& b);

// The characters of a visual code: each decimal triplet at positions 1, 5, 9 ... that lies
// between 1 and 255 and is not 27 ("027 040 115" gives "(s").
std::string CodesToChars(std::string_view visualCode);

template <class TRec>
struct TRecordKind;

// Defaults of every kind: the record's own number is not its "ID", nothing is computed, every row
// is active, nothing is required, a record enters the table unchanged.
template <class TRec>
struct TRecordKindBase {
    static constexpr bool kOwnId = false;
    static int OwnId(const TRec&, int number) { return number; }
    static TRec Defaults() { return TRec{}; }
    static TRec Entering(const TRec& rec) { return rec; }
    static bool IsComputed(std::string_view) { return false; }
    static bool Inactive(const TRec&) { return false; }
    static void CheckRequired(const TRec&) {}
};

template <>
struct TRecordKind<TCodeRec> : TRecordKindBase<TCodeRec> {
    static const std::vector<TTableColumn>& Columns();
    static std::string FieldText(const TCodeRec& rec, std::string_view field);
    static std::string Comment(const TCodeRec& rec) { return rec.Comment; }
    static TCodeRec Defaults();
};

template <>
struct TRecordKind<TPathRec> : TRecordKindBase<TPathRec> {
    static const std::vector<TTableColumn>& Columns();
    static std::string FieldText(const TPathRec& rec, std::string_view field);
    static std::string Comment(const TPathRec& rec) { return rec.Comment; }
    static bool Inactive(const TPathRec& rec) { return rec.Status <= 0; }
    static void CheckRequired(const TPathRec& rec);
    static TPathRec Defaults();
};

template <>
struct TRecordKind<TPictureRec> : TRecordKindBase<TPictureRec> {
    static constexpr bool kOwnId = true;
    static int OwnId(const TPictureRec& rec, int) { return rec.ID; }
    static const std::vector<TTableColumn>& Columns();
    static std::string FieldText(const TPictureRec& rec, std::string_view field);
    static std::string Comment(const TPictureRec& rec) { return rec.Comment; }
};

template <>
struct TRecordKind<TTextRec> : TRecordKindBase<TTextRec> {
    static constexpr bool kOwnId = true;
    static int OwnId(const TTextRec& rec, int) { return rec.ID; }
    static const std::vector<TTableColumn>& Columns();
    static std::string FieldText(const TTextRec& rec, std::string_view field);
    static std::string Comment(const TTextRec& rec) { return rec.Comment; }
};

template <>
struct TRecordKind<TSigningRec> : TRecordKindBase<TSigningRec> {
    static const std::vector<TTableColumn>& Columns();
    static std::string FieldText(const TSigningRec& rec, std::string_view field);
    static std::string Comment(const TSigningRec& rec) { return rec.Comment; }
    static bool IsComputed(std::string_view field) { return EqualFieldNames(field, "StrCertificate"); }
    // The margins are whole percent in the table.
    static TSigningRec Entering(const TSigningRec& rec);
};

template <>
struct TRecordKind<TAutoSignPathRec> : TRecordKindBase<TAutoSignPathRec> {
    static const std::vector<TTableColumn>& Columns();
    static std::string FieldText(const TAutoSignPathRec& rec, std::string_view field);
    static std::string Comment(const TAutoSignPathRec& rec) { return rec.Comment; }
    static bool Inactive(const TAutoSignPathRec& rec) { return rec.State <= 0; }
    static void CheckRequired(const TAutoSignPathRec& rec);
};

}  // namespace sg
