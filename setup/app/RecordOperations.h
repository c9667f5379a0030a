#pragma once

#include "gui/IUiServices.h"
#include "gui/dialogs/GDialogs.h"
#include "setup/TRecordTable.h"

#include <QDialog>

#include <exception>
#include <memory>

namespace sg {

// New, edit and copy of one record table through its editor (a TRecordEditorForm with
// LoadFromDataSet and SaveToDataSet on an IRecordDataSet of the table's kind). Mode 0 new, 1 edit,
// 2 copy; edit and copy do nothing on an empty table. newId is the "ID" a new or copied row gets
// (the table's next free number for the kinds that number their rows). The editor reads the
// current row; when it ends with OK, new and copied records get a row of their own and the editor
// stores into the current row. A store that fails takes the new row away again and says why, so
// nothing changes without a word. True when the table changed.
// load reads the table into the editor (the editor's LoadFromDataSet with what else it needs).
template <class TEditor, class TRec, class TLoad>
bool EditRecord(TRecordTable<TRec>& table, TEditor& editor, int mode, int newId, TLoad load) {
    if (mode != 0 && table.Empty()) return false;
    editor.Mode = static_cast<typename TEditor::TMode>(mode);
    load();
    if (UiServices().ExecModal(editor, {}, QDialog::Rejected) != QDialog::Accepted) return false;
    const int before = table.CurrentRow();
    bool appended = false;
    if (mode != 1) {
        table.Append(mode == 2 && before >= 0 ? table.Record(before) : TRecordKind<TRec>::Defaults(), newId);
        appended = true;
    }
    try {
        editor.SaveToDataSet(&table);
        return true;
    } catch (const std::exception& e) {
        if (appended) {
            table.DeleteCurrent();
            table.SetCurrentRow(before);
        }
        StopMsgDlg(e.what());
        return false;
    }
}

template <class TEditor, class TRec>
bool EditRecord(TRecordTable<TRec>& table, TEditor& editor, int mode, int newId) {
    return EditRecord(table, editor, mode, newId, [&] { editor.LoadFromDataSet(&table); });
}

}  // namespace sg
