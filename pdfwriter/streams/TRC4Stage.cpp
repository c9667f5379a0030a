/*
 * Encrypts each write in pieces of at most 64 KiB through one reused buffer, so memory stays
 * bounded whatever the write size, while the RC4 state runs on across pieces and calls.
 */
#include "pdfwriter/streams/TRC4Stage.h"

#include <algorithm>

namespace sg {

namespace {

constexpr std::size_t kWorkPiece = 64 * 1024;

}  // namespace

TRC4Stage::TRC4Stage(IPDFStreamStage& next, const TRC4State& state) : next_(next), state_(state) {}

void TRC4Stage::Write(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        const std::size_t take = std::min(length, kWorkPiece);
        if (work_.size() < take) work_.resize(take);
        RC4Crypt(state_, bytes, work_.data(), take);
        next_.Write(work_.data(), take);
        bytes += take;
        length -= take;
    }
}

void TRC4Stage::Finish() { next_.Finish(); }

}  // namespace sg
