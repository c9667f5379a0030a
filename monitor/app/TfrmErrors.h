#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <QString>

#include <string>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sg {

// The monitor's error list: one row per error (time, message, the exception's text), the newest
// last and selected. An error that is already listed is not added again: its row moves to the end
// with the new time and how many times it came, so that a file failing at every pass fills one
// row. At most kMaxRows rows are kept; the oldest go first. The columns are as wide as what they
// hold asks, within the window: the time as its longest text, the exception's text only as its
// title while no row has one, and the message (and the exception's text) take the rest, their
// texts wrapped within it so that the whole text, its cause at the end, stays readable.
class TfrmErrors : public TBaseDialog {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 500;

    explicit TfrmErrors(QWidget* parent = nullptr);

    // Texts are Windows-1250. True when a new row was added, false when a listed one came again.
    bool AddMessage(const std::string& time, const std::string& message, const std::string& exception);
    int RowCount() const;
    // The texts of a row's three columns (Windows-1250).
    std::string Cell(int row, int column) const;

    // Sizes the columns to the rows and the window's width, and the rows to their wrapped texts.
    // Each row's texts are measured once, as it is added; AddMessage leaves the fitting for when
    // the list is shown, and a burst of rows on a shown list is fitted once, after the burst.
    void FitColumns();

    QTreeWidget* lvErrors = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnClear = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fits the columns when rows came since they were last fitted, and shows the current row.
    void FitStaleColumns();
    // Measures the row's texts on one line in the list's font, for FitColumns.
    void Measure(QTreeWidgetItem& item);

    bool fitting_ = false;
    bool columnsStale_ = false;  // rows came since the columns were fitted
    bool fitQueued_ = false;     // a fit after the current burst of rows is on its way
    QString measuredFont_;       // the font the rows were measured in (its key)
};

}  // namespace sg
