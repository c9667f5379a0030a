#pragma once

namespace sg {

// One record table of the settings window as a record editor sees it: rows of one record kind
// and a current row. An editor reads the current row when it opens on an existing record and
// posts its fields into the current row when it is confirmed; for a new record or a copy the
// table has already appended the row the editor fills.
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
