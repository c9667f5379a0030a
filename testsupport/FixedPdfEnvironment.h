#pragma once

#include "pdfwriter/document/TPDFEnvironment.h"

#include <cstdint>
#include <memory>

namespace sg::test {

// The PDF writer's clock and random source fixed, so that a file comes out the same byte for
// byte: Tuesday 5 March 2024, 14:07:09.123, and a random source that counts from 0.
inline TPDFEnvironment FixedEnvironment() {
    TPDFEnvironment environment;
    environment.Clock = [] { return TPDFDateTime{2024, 3, 5, 14, 7, 9, 123, 2}; };
    auto counter = std::make_shared<std::uint32_t>(0);
    environment.Random = [counter] { return (*counter)++; };
    return environment;
}

}  // namespace sg::test
