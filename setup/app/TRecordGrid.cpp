#include "setup/app/TRecordGrid.h"

#include "gui/QtText.h"
#include "setup/IRecordTableView.h"

#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

namespace sg {

class TRecordGrid::TModel : public QAbstractTableModel {
public:
    explicit TModel(IRecordTableView& table) : table_(table) { view_ = table_.View(); }

    void Reload() {
        beginResetModel();
        view_ = table_.View();
        endResetModel();
    }
    int RowOf(int tableRow) const {
        for (std::size_t i = 0; i < view_.size(); ++i)
            if (view_[i] == tableRow) return static_cast<int>(i);
        return -1;
    }
    int TableRow(int viewRow) const {
        return viewRow >= 0 && viewRow < static_cast<int>(view_.size()) ? view_[viewRow] : -1;
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(view_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_.Columns().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int row = view_.at(index.row());
        if (role == Qt::DisplayRole) return ToQString(table_.CellText(row, index.column()));
        if (role == Qt::ForegroundRole && table_.RowInactive(row)) return QBrush(Qt::red);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return ToQString(table_.Columns().at(section).Label);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    IRecordTableView& table_;
    std::vector<int> view_;
};

TRecordGrid::TRecordGrid(IRecordTableView& table, QWidget* parent, bool sortByTitles)
    : QTableView(parent), table_(table), model_(new TModel(table)) {
    model_->setParent(this);  // a view does not own its model
    setModel(model_);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as the table asks, and at least as wide as its title (with room for the
    // sort mark where a title click sorts).
    horizontalHeader()->setSortIndicatorShown(sortByTitles);
    for (std::size_t c = 0; c < table_.Columns().size(); ++c) {
        const int column = static_cast<int>(c);
        setColumnWidth(column, std::max(table_.Columns()[c].Width, horizontalHeader()->sectionSizeHint(column)));
    }
    horizontalHeader()->setSortIndicatorShown(false);
    if (sortByTitles) {
        horizontalHeader()->setSectionsClickable(true);
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int column) { table_.ClickColumnTitle(column); });
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (refreshing_) return;
                // The grid moved itself: the table follows without a refresh of the grid.
                refreshing_ = true;
                table_.SetCurrentRow(model_->TableRow(current.row()));
                refreshing_ = false;
                emit CurrentRowChanged();
            });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit RowDoubleClicked();
    });
    Refresh();
}

void TRecordGrid::Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    model_->Reload();
    const int sorted = table_.SortColumn();
    horizontalHeader()->setSortIndicatorShown(sorted >= 0);
    if (sorted >= 0)
        horizontalHeader()->setSortIndicator(sorted, table_.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    const int row = model_->RowOf(table_.CurrentRow());
    if (row >= 0) {
        selectionModel()->setCurrentIndex(model_->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clearSelection();
    }
    refreshing_ = false;
    emit CurrentRowChanged();
}

}  // namespace sg
