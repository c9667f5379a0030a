#pragma once

class QWidget;

namespace sg {

// Enter in the form's plain and file-name edits (TGEdit, TGFilenameEdit) presses the form's
// default button instead of moving on like Tab, as the programs' dialogs want it: the user types
// a value and confirms the dialog. The other fields (combo boxes, check boxes, numbers, memos)
// keep Enter as Tab. Call it once the form's fields exist.
void LeaveEnterToDefaultButton(QWidget& form);

}  // namespace sg
