/*
 * Looks up the built-in page sizes by code: code N returns the Nth row of a fixed table, so code 1
 * gives Letter at 612 by 792.
 */
#include "pdfwriter/document/PDFPageSizes.h"

namespace sg {

namespace {

constexpr TPDFPageSize kSizes[kPDFPageSizeCount] = {
    {"Letter", 612, 792},     {"A4", 595, 842},          {"A3", 842, 1190},         {"Legal", 612, 1008},
    {"B5", 516, 728},         {"C5", 459, 649},          {"8x11", 595, 792},        {"B4", 728, 1031},
    {"A5", 419, 595},         {"Folio", 612, 936},       {"Executive", 522, 756},   {"Obálka B4", 728, 1031},
    {"Obálka B5", 499, 708},  {"Obálka C6", 323, 459},   {"Obálka DL", 312, 623},   {"Obálka Monarch", 279, 540},
    {"Obálka č.9", 279, 639}, {"Obálka č.10", 297, 684}, {"Obálka č.11", 324, 747},
};

}  // namespace

const TPDFPageSize* PDFPageSize(int code) {
    // Codes are one-based, so 0, negative codes and anything past the table's length give nullptr
    // and never reach an out-of-range row.
    if (code < 1 || code > kPDFPageSizeCount) return nullptr;
    return &kSizes[code - 1];
}

}  // namespace sg
