#pragma once

#include "setup/IRecordDataSet.h"
#include "setup/IRecordTableView.h"
#include "setup/RecordKinds.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace sg {

// One record table of the settings window: the rows of one record kind in the order they were
// loaded and appended, each with its "ID", a current row, and a view of them (filtered and
// sorted) for the grid. Sorting and filtering change only the view: the copy back into the list
// walks the rows in their own order, so a save never stores the shown order. Values have no size
// cap; a text longer than anything the grid shows passes through whole.
template <class TRec>
class TRecordTable final : public IRecordDataSet<TRec>, public IRecordTableView {
public:
    using TKind = TRecordKind<TRec>;

    // Runs after every change of rows, current row, sort or filter (the grid refreshes itself).
    std::function<void()> OnChanged;
    // The text of a field that the record does not hold (the certificate's display name).
    std::function<std::string(const TRec&, const std::string& field)> ComputedField;

    // Deletes every row and appends one per record: "ID" counts from 1, or is the record's own
    // number for the kinds that have one. The first row becomes current.
    void Load(const std::vector<TRec>& list) {
        rows_.clear();
        ids_.clear();
        int n = 0;
        for (const TRec& rec : list) {
            rows_.push_back(TKind::Entering(rec));
            ids_.push_back(TKind::OwnId(rec, ++n));
        }
        current_ = rows_.empty() ? -1 : FirstInView();
        Changed();
    }
    // The rows in their own order, as records.
    std::vector<TRec> Records() const { return rows_; }

    // Appends a row (the defaults of the kind when none is given) and makes it current.
    int Append(const TRec& rec = TKind::Defaults(), int id = 0) {
        rows_.push_back(rec);
        ids_.push_back(id);
        current_ = static_cast<int>(rows_.size()) - 1;
        Changed();
        return current_;
    }
    // Removes the current row; the next row of the view becomes current (else the one before).
    void DeleteCurrent() {
        if (current_ < 0) return;
        const std::vector<int> view = View();
        const auto at = std::find(view.begin(), view.end(), current_);
        int next = -1;
        if (at != view.end()) {
            if (at + 1 != view.end())
                next = *(at + 1);
            else if (at != view.begin())
                next = *(at - 1);
        }
        rows_.erase(rows_.begin() + current_);
        ids_.erase(ids_.begin() + current_);
        if (next > current_) --next;
        current_ = next;
        Changed();
    }
    bool Empty() const { return rows_.empty(); }
    int Id(int row) const { return ids_.at(row); }
    void SetId(int row, int id) {
        ids_.at(row) = id;
        Changed();
    }
    // The largest "ID" plus 1; 1 for an empty table.
    int NextFreeId() const { return ids_.empty() ? 1 : *std::max_element(ids_.begin(), ids_.end()) + 1; }
    // A row changed in place; Refresh() tells the grid.
    TRec& MutableRecord(int row) { return rows_.at(row); }
    void Refresh() { Changed(); }

    // IRecordDataSet
    int RecordCount() const override { return static_cast<int>(rows_.size()); }
    const TRec& Record(int row) const override { return rows_.at(row); }
    int CurrentRow() const override { return current_; }
    // Checks the required fields (SetupError naming the field) before anything changes.
    void PostCurrent(const TRec& record) override {
        if (current_ < 0) return;
        TKind::CheckRequired(record);
        rows_[current_] = record;
        if (TKind::kOwnId) ids_[current_] = TKind::OwnId(record, ids_[current_]);
        Changed();
    }

    // The filter: rows for which it answers false are not in the view; none shows every row.
    void SetFilter(std::function<bool(const TRec&)> filter) {
        filter_ = std::move(filter);
        if (current_ >= 0 && !InView(current_)) current_ = FirstInView();
        Changed();
    }
    bool Filtered() const { return static_cast<bool>(filter_); }

    // IRecordTableView
    const std::vector<TTableColumn>& Columns() const override { return TKind::Columns(); }
    std::vector<int> View() const override {
        std::vector<int> view;
        for (int i = 0; i < RecordCount(); ++i)
            if (InView(i)) view.push_back(i);
        if (sortColumn_ >= 0) {
            const TTableColumn& column = Columns().at(sortColumn_);
            std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
                const int c = CompareCells(column, CellText(a, sortColumn_), CellText(b, sortColumn_));
                return sortAscending_ ? c < 0 : c > 0;
            });
        }
        return view;
    }
    std::string CellText(int row, int column) const override {
        const std::string& field = Columns().at(column).Field;
        if (EqualFieldNames(field, "ID")) return std::to_string(ids_.at(row));
        if (ComputedField && TKind::IsComputed(field)) return ComputedField(rows_.at(row), field);
        return TKind::FieldText(rows_.at(row), field);
    }
    bool RowInactive(int row) const override { return TKind::Inactive(rows_.at(row)); }
    std::string Comment(int row) const override { return TKind::Comment(rows_.at(row)); }
    void SetCurrentRow(int row) override {
        if (row == current_ || row < -1 || row >= RecordCount()) return;
        current_ = row;
        Changed();
    }
    void ClickColumnTitle(int column) override {
        if (sortColumn_ != column) {
            sortColumn_ = column;
            sortAscending_ = true;
        } else if (sortAscending_) {
            sortAscending_ = false;
        } else {
            sortColumn_ = -1;
        }
        Changed();
    }
    void ResetSort() override {
        if (sortColumn_ < 0) return;
        sortColumn_ = -1;
        Changed();
    }
    int SortColumn() const override { return sortColumn_; }
    bool SortAscending() const override { return sortAscending_; }

private:
    bool InView(int row) const { return !filter_ || filter_(rows_.at(row)); }
    int FirstInView() const {
        const std::vector<int> view = View();
        return view.empty() ? -1 : view.front();
    }
    void Changed() {
        if (OnChanged) OnChanged();
    }

    std::vector<TRec> rows_;
    std::vector<int> ids_;
    int current_ = -1;
    std::function<bool(const TRec&)> filter_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
};

}  // namespace sg
