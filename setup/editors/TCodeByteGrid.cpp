/*
 * Implements the byte table of the control-code editor on a one-column QTableWidget, with a
 * delegate that checks each typed value. The delegate records its open line editor in the grid so
 * that Post can commit a value still being typed. It sets refused_ when ReadCell rejects that
 * value, and Post and the Tab handling test this flag. Every cell text this code writes is in
 * CellText's form, which Byte parses back with ReadCell.
 */
#include "setup/editors/TCodeByteGrid.h"

#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/dialogs/GDialogs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <cstdio>

namespace sg {

// Edits one cell and refuses what is not a byte.
class TCodeByteDelegate : public QStyledItemDelegate {
public:
    explicit TCodeByteDelegate(TCodeByteGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        // Six characters leave room for spaces around three digits, which ReadCell trims.
        editor->setMaxLength(6);
        editor->setAlignment(Qt::AlignRight);
        // The grid tracks the open editor so that Post can commit it. The destroyed connection
        // clears the pointer so it is not left pointing at a deleted editor.
        grid_->openEditor_ = editor;
        connect(editor, &QObject::destroyed, grid_, [g = grid_, editor] {
            if (g->openEditor_ == editor) g->openEditor_ = nullptr;
        });
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const std::string typed = FromQString(static_cast<QLineEdit*>(editor)->text());
        std::optional<int> value;
        if (!TCodeByteGrid::ReadCell(typed, value)) {
            grid_->refused_ = true;
            StopMsgDlg(Utf8ToAnsi("Povelový kód musí být v rozsahu 0 až 255!\r\nOpravte."));
            // Returning without setData keeps the cell's previous value.
            return;
        }
        // The accepted text is written back in normal form: " 7" becomes "007", and blank text
        // becomes an empty cell.
        model->setData(index, ToQString(TCodeByteGrid::CellText(value)));
    }

private:
    TCodeByteGrid* grid_;
};

TCodeByteGrid::~TCodeByteGrid() {
    // An open cell editor is deleted later, by QWidget: its end must not reach this grid.
    for (QLineEdit* editor : findChildren<QLineEdit*>()) disconnect(editor, nullptr, this, nullptr);
}

TCodeByteGrid::TCodeByteGrid(QWidget* parent) : QTableWidget(0, 1, parent) {
    setHorizontalHeaderLabels({QString::fromUtf8("Kód")});
    setColumnWidth(0, 50);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Turning off tab navigation between cells, together with event(), makes Tab leave the grid.
    setTabKeyNavigation(false);
    setItemDelegate(new TCodeByteDelegate(this));
    // Any trigger, typing included, opens the cell editor.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
}

std::string TCodeByteGrid::CellText(std::optional<int> value) {
    if (!value) return {};
    char buffer[8];
    // The value is written as three digits with leading zeros, so 27 gives "027".
    std::snprintf(buffer, sizeof buffer, "%03d", *value);
    return buffer;
}

bool TCodeByteGrid::ReadCell(const std::string& text, std::optional<int>& value) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
    if (trimmed.empty()) {
        value.reset();
        return true;
    }
    // Only digits are allowed, so "-1" and "+5" are refused here before TextToInt sees them.
    for (char c : trimmed)
        if (c < '0' || c > '9') return false;
    int number = 0;
    // Anything outside 0..255 is refused. "0300" reads as 300 and fails, and a digit string too
    // long for TextToInt fails as well.
    if (!TextToInt(trimmed, number) || number < 0 || number > 255) return false;
    value = number;
    return true;
}

void TCodeByteGrid::ClearBytes() { setRowCount(0); }

void TCodeByteGrid::AppendByte(std::optional<int> value) {
    const int row = rowCount();
    insertRow(row);
    auto* item = new QTableWidgetItem(ToQString(CellText(value)));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setItem(row, 0, item);
    // The new row becomes current, so a following DeleteCurrent removes it.
    setCurrentCell(row, 0);
}

void TCodeByteGrid::DeleteCurrent() {
    if (rowCount() == 0) return;
    // With no current row, the last row is removed.
    const int row = currentRow() < 0 ? rowCount() - 1 : currentRow();
    removeRow(row);
}

std::optional<int> TCodeByteGrid::Byte(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    std::optional<int> value;
    // A row with no item, or with text that does not read, counts as empty, the same as an emptied
    // cell.
    if (!cell || !ReadCell(FromQString(cell->text()), value)) return std::nullopt;
    return value;
}

bool TCodeByteGrid::Post() {
    // The flag is cleared first so that only a refusal from this commit counts.
    refused_ = false;
    if (openEditor_) {
        QLineEdit* editor = openEditor_;
        // commitData runs the delegate's setModelData, which sets refused_ on a bad value. In that
        // case the editor is not closed.
        commitData(editor);
        if (refused_) return false;
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return !refused_;
}

void TCodeByteGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Clearing the pointer here stops a later Post from committing an editor that has already been
    // closed.
    if (editor == openEditor_) openEditor_ = nullptr;
    QTableWidget::closeEditor(editor, hint);
}

bool TCodeByteGrid::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Tab is taken here, before keyPressEvent. The event is consumed whether or not focus
        // moves, so a refused value keeps focus in the grid.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Ctrl+Tab goes back; Shift does not change the direction.
            if (!Post()) return true;
            focusNextPrevChild(!(key->modifiers() & Qt::ControlModifier));
            return true;
        }
    }
    return QTableWidget::event(e);
}

void TCodeByteGrid::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        // Only plain Insert counts. The key is consumed even when no callback is set.
        if (OnInsertKey) OnInsertKey();
        return;
    }
    // Only the Control bit is tested, so Ctrl+Delete also matches with other modifiers held.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
        if (OnDeleteKey) OnDeleteKey();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

}  // namespace sg
