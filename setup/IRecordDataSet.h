#pragma once

namespace sg {

// One record table of the settings window as a record editor sees it: rows of one record kind
// and a current row. An editor reads the current row when it opens on an existing record (or
// on the source of a copy) and posts its fields into the current row when it is confirmed. A new
// record or a copy gets its row only once its editor has closed with OK: while the editor is
// open, the current row is the row that was selected.
template <class TRec>
class IRecordDataSet {
public:
    virtual ~IRecordDataSet() = default;

    virtual int RecordCount() const = 0;
    virtual const TRec& Record(int row) const = 0;
    // -1 when the table is empty.
    virtual int CurrentRow() const = 0;
    virtual void PostCurrent(const TRec& record) = 0;
};

}  // namespace sg
