#include "setup/app/TRecordGrid.h"

#include "gui/QtText.h"
#include "setup/IRecordTableView.h"

#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace sg {

namespace {

// Control characters (a code's bytes as characters) in caret notation: 1 as ^A, 12 as ^L, 127 as ^?.
QString VisibleControls(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20) {
            shown += QLatin1Char('^');
            shown += QChar(c + 0x40);
        } else if (c == 0x7f) {
            shown += QStringLiteral("^?");
        } else {
            shown += ch;
        }
    }
    return shown;
}

}  // namespace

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
        if (role == Qt::DisplayRole) return VisibleControls(ToQString(table_.CellText(row, index.column())));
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
    // Tab goes on to the next control, as from every other control of the window; the arrows
    // move within the grid.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Each column at least as wide as its title (with room for the sort mark where a title click
    // sorts).
    horizontalHeader()->setSortIndicatorShown(sortByTitles);
    for (std::size_t c = 0; c < table_.Columns().size(); ++c)
        titleWidths_.push_back(horizontalHeader()->sectionSizeHint(static_cast<int>(c)));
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
    fittedTo_ = -1;  // new texts, new widths
    FitColumns();
    emit CurrentRowChanged();
}

void TRecordGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    FitColumns();
}

int TRecordGrid::ContentWidth(int column) const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < model_->rowCount(QModelIndex()); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model_->index(row, column).data().toString()));
    if (widest == 0) return 0;
    // The cell's margins on both sides and the grid line.
    return widest + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
}

void TRecordGrid::FitColumns() {
    const int available = viewport()->width();
    if (available == fittedTo_ || titleWidths_.empty()) return;
    fittedTo_ = available;
    const std::vector<TTableColumn>& columns = table_.Columns();
    const int count = static_cast<int>(columns.size());
    std::vector<int> wanted(count);
    int total = 0;
    for (int c = 0; c < count; ++c) {
        const int content = ContentWidth(c);
        wanted[c] = std::max(titleWidths_[c], content > 0 ? content : columns[c].Width);
        total += wanted[c];
    }
    std::vector<int> widths = wanted;
    if (total > available) {
        // The widest columns give way, all to one width (cap), down to their titles: the largest
        // cap at which the columns still fit.
        const auto sumAt = [&](int cap) {
            int sum = 0;
            for (int c = 0; c < count; ++c) sum += std::max(titleWidths_[c], std::min(wanted[c], cap));
            return sum;
        };
        int low = 0, high = *std::max_element(wanted.begin(), wanted.end());
        while (low < high) {
            const int cap = (low + high + 1) / 2;
            if (sumAt(cap) <= available) {
                low = cap;
            } else {
                high = cap - 1;
            }
        }
        for (int c = 0; c < count; ++c) widths[c] = std::max(titleWidths_[c], std::min(wanted[c], low));
    } else {
        // Room to spare goes to the last column of text (not to a column of numbers).
        int last = count - 1;
        while (last > 0 && columns[last].Numeric) --last;
        widths[last] += available - total;
    }
    for (int c = 0; c < count; ++c) setColumnWidth(c, widths[c]);
}

}  // namespace sg
