#include "engine/input/TLineReader.h"

namespace sg {

std::string_view TLineReader::GetLine() {
    const std::size_t start = pos_;
    const std::size_t size = data_.size();
    for (std::size_t i = start; i < size; ++i) {
        const char c = data_[i];
        if (c == '\f') {
            pos_ = i + 1;
            return data_.substr(start, i + 1 - start);
        }
        if ((c == '\r' || c == '\n') && i + 1 < size) {
            const char next = data_[i + 1];
            if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) {
                pos_ = i + 2;
                return data_.substr(start, i - start);
            }
        }
    }
    pos_ = size;
    return data_.substr(start);
}

}  // namespace sg
