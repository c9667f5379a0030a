#pragma once

#include <string>
#include <vector>

namespace sg {

// One column of a record grid. Texts are Windows-1250.
struct TTableColumn {
    std::string Field;  // the table's field name ("VisualCode")
    std::string Label;  // the column title
    int Width = 0;      // pixels; 0 leaves it to the grid
    bool Numeric = false;
};

// A record table as its grid sees it: columns, the rows in the order shown, the current row and
// the sort cycle of the column titles. Rows are the table's own row numbers.
class IRecordTableView {
public:
    virtual ~IRecordTableView() = default;

    virtual const std::vector<TTableColumn>& Columns() const = 0;
    // The rows that pass the filter, in the order shown.
    virtual std::vector<int> View() const = 0;
    virtual std::string CellText(int row, int column) const = 0;
    // Drawn in red: an inactive print folder or auto-sign folder.
    virtual bool RowInactive(int row) const = 0;
    // What the memo under the grid shows.
    virtual std::string Comment(int row) const = 0;
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
    // Not sorted by that column: ascending; ascending: descending; descending: load order.
    // Letter case does not count.
    virtual void ClickColumnTitle(int column) = 0;
    virtual void ResetSort() = 0;
    // -1 when the rows are in load order.
    virtual int SortColumn() const = 0;
    virtual bool SortAscending() const = 0;
};

}  // namespace sg
