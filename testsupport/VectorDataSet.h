#pragma once

#include "setup/IRecordDataSet.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace sg::test {

// A record table of the settings window for the editors' tests: the records in a vector and a
// current row. Append adds an empty row and makes it current, as the window does before it
// opens an editor on a new record or a copy.
template <class TRec>
class VectorDataSet : public IRecordDataSet<TRec> {
public:
    VectorDataSet() = default;
    explicit VectorDataSet(std::vector<TRec> records) : Records(std::move(records)) {
        current_ = Records.empty() ? -1 : 0;
    }

    std::vector<TRec> Records;
    int Posts = 0;

    int RecordCount() const override { return static_cast<int>(Records.size()); }
    const TRec& Record(int row) const override { return Records.at(static_cast<std::size_t>(row)); }
    int CurrentRow() const override { return current_; }
    void PostCurrent(const TRec& record) override {
        if (current_ < 0) throw std::logic_error("no current row");
        Records.at(static_cast<std::size_t>(current_)) = record;
        ++Posts;
    }

    void SetCurrentRow(int row) { current_ = row; }
    // Appends a row (empty, or a copy of another for the copy mode) and makes it current.
    void Append(const TRec& record = {}) {
        Records.push_back(record);
        current_ = RecordCount() - 1;
    }

private:
    int current_ = -1;
};

}  // namespace sg::test
