#pragma once

#include <QAbstractTableModel>
#include <QTableView>

namespace sg {

class IRecordTableView;

// A record table in a grid: read-only, one whole row selected at a time, striped rows, resizable
// columns with the table's titles and widths; inactive rows in red. The grid follows the table's
// current row and sets it when the user moves; it refreshes itself when Refresh() is called (the
// table's OnChanged).
class TRecordGrid : public QTableView {
    Q_OBJECT
public:
    TRecordGrid(IRecordTableView& table, QWidget* parent, bool sortByTitles = false);

    void Refresh();
    IRecordTableView& Table() const { return table_; }

signals:
    // The current row moved (also after a refresh).
    void CurrentRowChanged();
    void RowDoubleClicked();

private:
    class TModel;
    IRecordTableView& table_;
    TModel* model_;
    bool refreshing_ = false;
};

}  // namespace sg
