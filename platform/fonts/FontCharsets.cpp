#include "platform/fonts/FontCharsets.h"

namespace sg {

namespace {

struct CharsetBit {
    int charset;
    int bit;
};

// OpenType OS/2 ulCodePageRange1, in bit order.
constexpr CharsetBit kCharsetBits[] = {
    {0, 0},     // ANSI_CHARSET: 1252 Latin 1
    {238, 1},   // EASTEUROPE_CHARSET: 1250 Latin 2
    {204, 2},   // RUSSIAN_CHARSET: 1251 Cyrillic
    {161, 3},   // GREEK_CHARSET: 1253
    {162, 4},   // TURKISH_CHARSET: 1254
    {177, 5},   // HEBREW_CHARSET: 1255
    {178, 6},   // ARABIC_CHARSET: 1256
    {186, 7},   // BALTIC_CHARSET: 1257
    {163, 8},   // VIETNAMESE_CHARSET: 1258
    {222, 16},  // THAI_CHARSET: 874
    {128, 17},  // SHIFTJIS_CHARSET: 932
    {134, 18},  // GB2312_CHARSET: 936
    {129, 19},  // HANGUL_CHARSET: 949
    {136, 20},  // CHINESEBIG5_CHARSET: 950
    {130, 21},  // JOHAB_CHARSET: 1361
    {77, 29},   // MAC_CHARSET: Macintosh Roman
    {255, 30},  // OEM_CHARSET
    {2, 31},    // SYMBOL_CHARSET
};

}  // namespace

int CodePageBitOfCharset(int charset) {
    for (const auto& entry : kCharsetBits)
        if (entry.charset == charset) return entry.bit;
    return -1;
}

bool FaceSupportsCharset(const TFontMetrics& m, int charset) {
    if (m.codePageRange1 == 0 && m.codePageRange2 == 0)
        return charset == (m.symbolEncoded ? SYMBOL_CHARSET : ANSI_CHARSET);
    const int bit = CodePageBitOfCharset(charset);
    return bit >= 0 && (m.codePageRange1 >> bit & 1u) != 0;
}

int FirstSupportedCharset(const TFontMetrics& m) {
    for (const auto& entry : kCharsetBits)
        if (FaceSupportsCharset(m, entry.charset)) return entry.charset;
    return ANSI_CHARSET;
}

}  // namespace sg
