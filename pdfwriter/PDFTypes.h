#pragma once

#include <cstdint>

namespace sg {

// The option types of the PDF writer. Sets are bit masks with bit n for the member of ordinal n,
// so a stored byte keeps its meaning (the engine's permission set is the byte 187).

enum class TCompressionType { ctNone, ctFlate };
enum class TPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum class TPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum class TPDFVersion { v13, v14, v15, v16 };
enum class TPDFKeyLength { kl40, kl128 };

enum TPDFCriptoOption : int {
    coPrint,
    coModifyStructure,
    coCopyInformation,
    coModifyAnnotation,
    coPrintHi,
    coFillAnnotation,
    coExtractInfo,
    coAssemble,
};
using TPDFCtiptoOptions = std::uint8_t;

enum TViewerPreference : int { vpHideToolBar, vpHideMenuBar, vpHideWindowUI, vpFitWindow, vpCenterWindow };
using TViewerPreferences = std::uint8_t;

constexpr std::uint8_t SetOf(int member) { return static_cast<std::uint8_t>(1u << member); }
constexpr bool InSet(std::uint8_t set, int member) { return (set >> member) & 1u; }

enum class TPDFLineJoin { ljMiter, ljRound, ljBevel };
enum class TPDFLineCap { lcButtEnd, lcRound, lcProjectingSquare };

}  // namespace sg
