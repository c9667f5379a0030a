#pragma once

#include <cstddef>

namespace sg {

// One stage on the way of a stream's bytes into the file. A stage takes bytes in any number of
// pieces, does its work on them (compresses, encrypts, stores, writes) and hands the result to
// the stage after it. Finish ends the stage, passes on what it still holds and then finishes the
// stage after it; no bytes may follow.
class IPDFStreamStage {
public:
    virtual ~IPDFStreamStage() = default;

    virtual void Write(const void* data, std::size_t length) = 0;
    virtual void Finish() = 0;
};

}  // namespace sg
