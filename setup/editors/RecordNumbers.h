#pragma once

#include "setup/IRecordDataSet.h"

namespace sg {

// Whether a row of the table other than the one being filled holds the number id: the check that
// pictures and texts keep their numbers unique. When an existing record is edited, rows with the
// number it had when the editor opened do not count either, so that keeping its own number is
// no duplicate.
template <class TRec>
bool NumberUsedElsewhere(const IRecordDataSet<TRec>& table, int id, bool editing) {
    const int current = table.CurrentRow();
    const int ownId = editing && current >= 0 ? table.Record(current).ID : 0;
    for (int row = 0; row < table.RecordCount(); ++row) {
        if (row == current) continue;
        const int other = table.Record(row).ID;
        if (other == id && !(editing && other == ownId)) return true;
    }
    return false;
}

}  // namespace sg
