#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <vector>

namespace sg {

class IRecordTableView;

// A record table in a grid: read-only, one whole row selected at a time, striped rows, resizable
// columns with the table's titles; inactive rows in red; control characters in a cell shown as
// ^A, ^L ... The columns take the width their titles and texts need (an empty column the width the
// table asks for); where the grid is too narrow for all of them, the widest give way, never below
// their titles. The grid follows the table's current row and sets it when the user moves; it
// refreshes itself when Refresh() is called (the table's OnChanged). Tab and Shift+Tab leave it for
// the window's next and previous control; the arrow keys move within it.
class TRecordGrid : public QTableView {
    Q_OBJECT
public:
    TRecordGrid(IRecordTableView& table, QWidget* parent, bool sortByTitles = false);

    void Refresh();
    IRecordTableView& Table() const { return table_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    // The current row moved (also after a refresh).
    void CurrentRowChanged();
    void RowDoubleClicked();

private:
    class TModel;
    // Sizes the columns to the viewport's width.
    void FitColumns();
    int ContentWidth(int column) const;

    IRecordTableView& table_;
    TModel* model_;
    bool refreshing_ = false;
    std::vector<int> titleWidths_;
    int fittedTo_ = -1;  // the viewport width the columns were last fitted to
};

}  // namespace sg
