#pragma once

#include "base/SpoolgateError.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// Data that the chosen symbology cannot encode: letters for a digits-only code, a wrong length,
// a wrong check digit, nothing at all.
class BarcodeError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "BarcodeError"; }
};

// The linear symbologies the bar-code command knows.
enum class TBarcodeType {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};

// One bar or space. Symbologies of many widths give Modules; those of two widths mark their wide
// elements, which are as many modules wide as the wide-to-narrow ratio says when drawn. Short
// bars (POSTNET) reach up to 40 % of the height from the bottom.
struct TBarElement {
    bool Bar = true;
    std::uint8_t Modules = 1;
    bool Wide = false;
    bool Short = false;
    bool operator==(const TBarElement&) const = default;
};

struct TBarcodeSymbol {
    std::vector<TBarElement> Elements;
    // What a reader gets back, check characters of EAN and UPC included: the human-readable line.
    std::string Text;
};

// The type named by the first word of the bar-code command's list that occurs in the (upper-case)
// type field; EAN-13 when none does. "CODE128" therefore means 2 of 5 matrix.
TBarcodeType BarcodeTypeFromWords(std::string_view upperTypeField);

// The type's name as the human-readable line shows it.
const char* BarcodeTypeName(TBarcodeType type);

// Encodes data (ASCII) as the type's bars and spaces, quiet zones left out. check adds the optional
// check character of Code 39, 2 of 5, MSI, POSTNET and Codabar; Code 93 and Code 128 always carry
// theirs. EAN and UPC data may be given with or without the check digit: a digit that is there
// must be right, one that is not is computed. Throws BarcodeError.
TBarcodeSymbol EncodeBarcode(TBarcodeType type, std::string_view data, bool check);

// The width of a symbol in modules, a wide element counting ratio modules.
double SymbolModules(const TBarcodeSymbol& symbol, double ratio);

// The symbol as a row of "1" (bar) and "0" (space) modules, wide elements ratio modules wide.
std::string ModulePattern(const TBarcodeSymbol& symbol, int ratio);

}  // namespace sg
