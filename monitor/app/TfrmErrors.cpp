#include "monitor/app/TfrmErrors.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sg {

namespace {

constexpr int kCountRole = Qt::UserRole;

QString TimeText(const QString& time, int count) {
    return count > 1 ? QStringLiteral("%1 (%2\u00d7)").arg(time).arg(count) : time;
}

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
    // At least what the time with a repeat count takes in this font.
    lvErrors->setColumnWidth(
        0, std::max(100, fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00 (00\u00d7)")) + 12));
    lvErrors->setColumnWidth(1, 400);
    lvErrors->setColumnWidth(2, 400);

    btnClose = new QPushButton(ToQString(Utf8ToAnsi("&Zavřít")), this);
    btnClose->setObjectName("btnClose");
    btnClear = new QPushButton(ToQString(Utf8ToAnsi("&Vymazat zprávy")), this);
    btnClear->setObjectName("btnClear");
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnClear, &QPushButton::clicked, lvErrors, &QTreeWidget::clear);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClear);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvErrors);
    layout->addLayout(buttons);
}

bool TfrmErrors::AddMessage(const std::string& time, const std::string& message, const std::string& exception) {
    const QString text = ToQString(message);
    const QString error = ToQString(exception);
    const QString when = ToQString(time);
    int count = 1;
    bool repeated = false;
    for (int i = 0; i < lvErrors->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvErrors->topLevelItem(i);
        if (item->text(1) == text && item->text(2) == error) {
            count = item->data(0, kCountRole).toInt() + 1;
            delete lvErrors->takeTopLevelItem(i);
            repeated = true;
            break;
        }
    }
    while (lvErrors->topLevelItemCount() >= kMaxRows) delete lvErrors->takeTopLevelItem(0);
    auto* item = new QTreeWidgetItem({TimeText(when, count), text, error});
    item->setData(0, kCountRole, count);
    item->setToolTip(1, text);
    item->setToolTip(2, error);
    lvErrors->addTopLevelItem(item);
    lvErrors->setCurrentItem(item);
    lvErrors->scrollToItem(item);
    return !repeated;
}

int TfrmErrors::RowCount() const { return lvErrors->topLevelItemCount(); }

std::string TfrmErrors::Cell(int row, int column) const {
    const QTreeWidgetItem* item = lvErrors->topLevelItem(row);
    return item ? FromQString(item->text(column)) : std::string();
}

}  // namespace sg
