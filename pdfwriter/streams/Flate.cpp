/*
 * Compresses a whole buffer by writing it through a TFlateStage into a TMemoryStage, then takes
 * the collected bytes once Finish has drained the deflate stream.
 */
#include "pdfwriter/streams/Flate.h"

#include "pdfwriter/streams/TFlateStage.h"
#include "pdfwriter/streams/TMemoryStage.h"

namespace sg {

std::vector<std::uint8_t> FlateCompress(const void* data, std::size_t length, int level) {
    TMemoryStage packed;
    TFlateStage flate(packed, level);
    flate.Write(data, length);
    flate.Finish();
    return packed.Take();
}

}  // namespace sg
