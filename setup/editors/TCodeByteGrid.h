#pragma once

#include <QTableWidget>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;

namespace sg {

// The byte table of the control-code editor: one column "Kód" of bytes shown with three digits
// ("027"), a new row holding 0. A typed value that is no number from 0 to 255 is refused with
// "Povelový kód musí být v rozsahu 0 až 255!\r\nOpravte." and the cell keeps its value; a cell may
// be emptied. Insert adds a row, Ctrl+Del deletes one, and Tab and Ctrl+Tab leave the grid for the
// next and the previous control (they never move between cells).
class TCodeByteGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TCodeByteGrid(QWidget* parent = nullptr);
    ~TCodeByteGrid() override;

    std::function<void()> OnInsertKey;
    std::function<void()> OnDeleteKey;

    void ClearBytes();
    // Appends a row and makes it current.
    void AppendByte(std::optional<int> value);
    void DeleteCurrent();
    int Count() const { return rowCount(); }
    // Empty when the cell is empty.
    std::optional<int> Byte(int row) const;
    // Stores a value being typed; false when it was refused (the message has been shown).
    bool Post();

    // The text of a cell and the rule of the values: whether text is a byte (empty text is an
    // empty cell).
    static std::string CellText(std::optional<int> value);
    static bool ReadCell(const std::string& text, std::optional<int>& value);

protected:
    bool event(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TCodeByteDelegate;
    QLineEdit* openEditor_ = nullptr;
    bool refused_ = false;
};

}  // namespace sg
