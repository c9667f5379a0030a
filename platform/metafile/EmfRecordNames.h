#pragma once

#include <cstdint>
#include <string>

namespace sg::emf {

// The record type's name as the format spells it ("EMR_EXTTEXTOUTW"), or "record type N" for a
// number the format does not define.
std::string RecordName(std::uint32_t type);

}  // namespace sg::emf
