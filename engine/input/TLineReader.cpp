#include "engine/input/TLineReader.h"

namespace sg {

std::string_view TLineReader::GetLine() {
    const std::size_t start = pos_;
    const std::size_t size = data_.size();
    const bool commands = dialects_ != TDataDialects::None;
    for (std::size_t i = start; i < size; ++i) {
        const char c = data_[i];
        // Every byte that may end a line or start a command lies below 28.
        if (static_cast<unsigned char>(c) > 27) continue;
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
        if (c == 27 && commands) {
            if (const std::optional<TDataCommand> command = DataCommandAt(data_, i, dialects_))
                i += command->Length - 1;
        }
    }
    pos_ = size;
    return data_.substr(start);
}

}  // namespace sg
