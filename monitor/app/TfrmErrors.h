#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <string>

class QPushButton;
class QTreeWidget;

namespace sg {

// The monitor's error list: one row per error (time, message, the exception's text), the newest
// last and selected. An error that is already listed is not added again: its row moves to the end
// with the new time and how many times it came, so that a file failing at every pass fills one
// row. At most kMaxRows rows are kept; the oldest go first.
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

    QTreeWidget* lvErrors = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnClear = nullptr;
};

}  // namespace sg
