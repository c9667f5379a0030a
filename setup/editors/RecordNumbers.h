#pragma once

#include "setup/IRecordDataSet.h"

namespace sg {

// Whether a record of the table already holds the number id: the check that pictures and texts
// keep their numbers unique. A new record or a copy is not in the table while its editor is open
// (the current row is the selected one, the source of a copy), so every row counts. When an
// existing record is edited, rows with the number it had when the editor opened do not count, so
// that keeping its own number is no duplicate.
template <class TRec>
bool NumberUsedElsewhere(const IRecordDataSet<TRec>& table, int id, bool editing) {
    const int current = table.CurrentRow();
    const bool ownNumber = editing && current >= 0;
    const int ownId = ownNumber ? table.Record(current).ID : 0;
    for (int row = 0; row < table.RecordCount(); ++row) {
        const int other = table.Record(row).ID;
        if (other == id && !(ownNumber && other == ownId)) return true;
    }
    return false;
}

}  // namespace sg
