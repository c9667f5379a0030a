#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdfwriter/streams/IPDFStreamStage.h"
#include "pdfwriter/streams/Rc4.h"

namespace sg {

// Encrypts the bytes it is given with RC4 and hands them to the next stage. The cipher runs on
// from piece to piece: the pieces together get one continuous key stream, as one whole would.
class TRC4Stage final : public IPDFStreamStage {
public:
    // state: a cipher after its key schedule, e.g. TPDFSecurity::ObjectCipher.
    TRC4Stage(IPDFStreamStage& next, const TRC4State& state);

    void Write(const void* data, std::size_t length) override;
    void Finish() override;

private:
    IPDFStreamStage& next_;
    TRC4State state_;
    std::vector<std::uint8_t> work_;  // encrypted bytes on their way to the next stage
};

}  // namespace sg
