#pragma once

#include "engine/input/DataCommands.h"

#include <cstddef>
#include <string_view>

namespace sg {

// Splits print data into the lines the page engine executes (getLine): a form feed ends a line
// and stays at its end; CR LF and LF CR end a line and are dropped; the earliest of the three
// wins. A CR or LF on its own stays inside the line, for the page engine to execute. The last
// line needs no terminator. A printer command (DataCommands.h) of the dialects given stays whole
// in one line: the bytes of its parameters and data end no line. Each byte is looked at once,
// however long the lines are.
//
// The reader does not own the data; it must outlive the reader.
class TLineReader {
public:
    explicit TLineReader(std::string_view data, TDataDialects dialects = TDataDialects::None)
        : data_(data), dialects_(dialects) {}

    // True while data remain.
    bool HasData() const { return pos_ < data_.size(); }
    // The next line; empty at the end of the data.
    std::string_view GetLine();
    // Back to the first line.
    void Rewind() { pos_ = 0; }
    // Bytes handed out so far.
    std::size_t Position() const { return pos_; }
    // The dialects of the lines from the next on (the data may switch its control-code type).
    void SetDialects(TDataDialects dialects) { dialects_ = dialects; }

private:
    std::string_view data_;
    TDataDialects dialects_;
    std::size_t pos_ = 0;
};

}  // namespace sg
