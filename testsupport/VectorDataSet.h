#pragma once

#include "setup/IRecordDataSet.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace sg::test {

// A record table of the settings window in a vector, for the editors' tests: rows, a current row,
// and an Append that makes the new row current as the window does before it stores a new record.
template <class TRec>
class VectorDataSet : public IRecordDataSet<TRec> {
public:
    VectorDataSet() = default;
    explicit VectorDataSet(std::vector<TRec> rows) : rows_(std::move(rows)), current_(rows_.empty() ? -1 : 0) {}

    int RecordCount() const override { return static_cast<int>(rows_.size()); }
    const TRec& Record(int row) const override { return rows_.at(static_cast<size_t>(row)); }
    int CurrentRow() const override { return current_; }
    void PostCurrent(const TRec& record) override {
        if (current_ < 0) throw std::logic_error("no current row");
        rows_.at(static_cast<size_t>(current_)) = record;
    }

    void SetCurrentRow(int row) { current_ = row; }
    void Append(TRec record = {}) {
        rows_.push_back(std::move(record));
        current_ = RecordCount() - 1;
    }
    const std::vector<TRec>& Rows() const { return rows_; }

private:
    std::vector<TRec> rows_;
    int current_ = -1;
};

}  // namespace sg::test
