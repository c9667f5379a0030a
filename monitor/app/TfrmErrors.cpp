#include "monitor/app/TfrmErrors.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMetaObject>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sg {

namespace {

constexpr int kCountRole = Qt::UserRole;
// The advance of a cell's text on one line, measured once as its row is added (-1 for no text): a
// long list is fitted again after each new row without measuring every row again.
constexpr int kAdvanceRole = Qt::UserRole + 1;

constexpr int kTimeColumn = 0;
constexpr int kMessageColumn = 1;
constexpr int kExceptionColumn = 2;

QString TimeText(const QString& time, int count) {
    return count > 1 ? QStringLiteral("%1 (%2\u00d7)").arg(time).arg(count) : time;
}

// A cell's height as its text needs it wrapped at the column's width: the view asks for row
// heights without telling the width they are for.
class TWrappedCellDelegate : public QStyledItemDelegate {
public:
    explicit TWrappedCellDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        // The style wraps only within a valid rectangle: its height is not what is asked.
        cell.rect = QRect(0, 0, view_->columnWidth(index.column()), option.fontMetrics.height());
        // A little air between rows of several lines.
        return QStyledItemDelegate::sizeHint(cell, index) + QSize(0, 4);
    }

private:
    QTreeView* view_;
};

}  // namespace

TfrmErrors::TfrmErrors(QWidget* parent) : TBaseDialog(parent) {
    setObjectName("frmErrors");
    setWindowTitle(ToQString(Utf8ToAnsi("Chyby při tisku z Spoolgateu")));
    resize(1000, 339);

    lvErrors = new QTreeWidget(this);
    lvErrors->setObjectName("lvErrors");
    lvErrors->setRootIsDecorated(false);
    lvErrors->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvErrors->setSelectionMode(QAbstractItemView::SingleSelection);
    lvErrors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvErrors->setHeaderLabels(
        {ToQString(Utf8ToAnsi("Čas")), ToQString(Utf8ToAnsi("Zpráva")), ToQString(Utf8ToAnsi("Text výjimky"))});
    // Long texts take more lines rather than being cut: a message's cause is at its end.
    lvErrors->setWordWrap(true);
    lvErrors->setUniformRowHeights(false);
    lvErrors->setTextElideMode(Qt::ElideNone);
    lvErrors->setItemDelegate(new TWrappedCellDelegate(lvErrors));
    lvErrors->header()->setStretchLastSection(false);
    lvErrors->viewport()->installEventFilter(this);

    btnClose = new QPushButton(ToQString(Utf8ToAnsi("&Zavřít")), this);
    btnClose->setObjectName("btnClose");
    btnClear = new QPushButton(ToQString(Utf8ToAnsi("&Vymazat zprávy")), this);
    btnClear->setObjectName("btnClear");
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnClear, &QPushButton::clicked, this, [this] {
        lvErrors->clear();
        FitColumns();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClear);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvErrors);
    layout->addLayout(buttons);
    FitColumns();
}

bool TfrmErrors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvErrors->viewport() && event->type() == QEvent::Resize) FitColumns();
    return TBaseDialog::eventFilter(watched, event);
}

void TfrmErrors::showEvent(QShowEvent* event) {
    TBaseDialog::showEvent(event);
    FitStaleColumns();
}

void TfrmErrors::FitStaleColumns() {
    if (!columnsStale_) return;
    FitColumns();
    if (QTreeWidgetItem* current = lvErrors->currentItem()) lvErrors->scrollToItem(current);
}

void TfrmErrors::FitColumns() {
    // Resizing the columns may show or hide a scroll bar, which resizes the viewport again.
    if (fitting_) return;
    fitting_ = true;
    columnsStale_ = false;
    QHeaderView* header = lvErrors->header();
    const QFontMetrics metrics(lvErrors->font());
    if (measuredFont_ != lvErrors->font().key()) {
        // Another font: every row is measured again in it.
        measuredFont_ = lvErrors->font().key();
        for (int i = 0; i < lvErrors->topLevelItemCount(); ++i) Measure(*lvErrors->topLevelItem(i));
    }
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvErrors) + 1) + 6;
    // The width a column's longest text asks on one line, at least its title's.
    bool anyException = false;
    const auto natural = [&](int column) {
        int width = header->sectionSizeHint(column);
        for (int i = 0; i < lvErrors->topLevelItemCount(); ++i) {
            const int advance = lvErrors->topLevelItem(i)->data(column, kAdvanceRole).toInt();
            if (advance < 0) continue;
            if (column == kExceptionColumn) anyException = true;
            width = std::max(width, advance + margin);
        }
        return width;
    };
    const int time =
        std::max(natural(kTimeColumn), metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + margin);
    const int message = natural(kMessageColumn);
    const int exception = natural(kExceptionColumn);
    const int messageTitle = header->sectionSizeHint(kMessageColumn);
    const int exceptionTitle = header->sectionSizeHint(kExceptionColumn);

    // The message takes what the time leaves; the exception's text only what it needs, or half
    // of it where both are long.
    const int rest = lvErrors->viewport()->width() - time;
    int exceptionWidth = exceptionTitle;
    if (anyException) {
        const int half = rest / 2;
        if (exception <= half) {
            exceptionWidth = exception;
        } else if (message <= half) {
            exceptionWidth = rest - message;
        } else {
            exceptionWidth = half;
        }
    }
    exceptionWidth = std::max(exceptionWidth, exceptionTitle);
    const int messageWidth = std::max(rest - exceptionWidth, messageTitle);
    const int widths[] = {time, messageWidth, exceptionWidth};
    bool resized = false;
    for (int column : {kTimeColumn, kMessageColumn, kExceptionColumn}) {
        if (header->sectionSize(column) == widths[column]) continue;
        header->resizeSection(column, widths[column]);
        resized = true;
    }
    // Row heights follow new widths (a new row is laid out as it comes).
    if (resized) lvErrors->doItemsLayout();
    fitting_ = false;
}

void TfrmErrors::Measure(QTreeWidgetItem& item) {
    const QFontMetrics metrics(lvErrors->font());
    for (int column : {kTimeColumn, kMessageColumn, kExceptionColumn}) {
        const QString text = item.text(column);
        item.setData(column, kAdvanceRole, text.isEmpty() ? -1 : metrics.horizontalAdvance(text));
    }
}

bool TfrmErrors::AddMessage(const std::string& time, const std::string& message, const std::string& exception) {
    const QString text = ToQString(message);
    const QString error = ToQString(exception);
    const QString when = ToQString(time);
    int count = 1;
    bool repeated = false;
    for (int i = 0; i < lvErrors->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvErrors->topLevelItem(i);
        if (item->text(kMessageColumn) == text && item->text(kExceptionColumn) == error) {
            count = item->data(kTimeColumn, kCountRole).toInt() + 1;
            delete lvErrors->takeTopLevelItem(i);
            repeated = true;
            break;
        }
    }
    while (lvErrors->topLevelItemCount() >= kMaxRows) delete lvErrors->takeTopLevelItem(0);
    auto* item = new QTreeWidgetItem({TimeText(when, count), text, error});
    item->setData(kTimeColumn, kCountRole, count);
    item->setToolTip(kMessageColumn, text);
    item->setToolTip(kExceptionColumn, error);
    for (int column = 0; column < 3; ++column) item->setTextAlignment(column, Qt::AlignLeft | Qt::AlignTop);
    Measure(*item);
    lvErrors->addTopLevelItem(item);
    lvErrors->setCurrentItem(item);
    lvErrors->scrollToItem(item);
    // The columns are fitted when the list is shown, or once after a burst of rows on a shown list.
    columnsStale_ = true;
    if (isVisible() && !fitQueued_) {
        fitQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fitQueued_ = false;
                FitStaleColumns();
            },
            Qt::QueuedConnection);
    }
    return !repeated;
}

int TfrmErrors::RowCount() const { return lvErrors->topLevelItemCount(); }

std::string TfrmErrors::Cell(int row, int column) const {
    const QTreeWidgetItem* item = lvErrors->topLevelItem(row);
    return item ? FromQString(item->text(column)) : std::string();
}

}  // namespace sg
