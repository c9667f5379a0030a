#pragma once

// Pictures and helpers the editors' tests share.

#include "base/text/Ansi.h"
#include "pdfwriter/images/JpegCodec.h"
#include "platform/metafile/TDib.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/VectorDataSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg::test {

// A record with the fields the function sets, the others at their defaults.
template <class TRec, class TSet>
TRec Make(TSet set) {
    TRec rec;
    set(rec);
    return rec;
}

// A BMP file of a 24-bit picture (a blue square on white) storing the given pixels per metre.
inline std::string BmpFile(int width, int height, int pelsPerMetre) {
    TDib dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.SetPixelColor(x, y, (x > width / 4 && x < width * 3 / 4 && y > height / 4) ? 0xC06020 : 0xFFFFFF);
    dib.SetResolution(pelsPerMetre, pelsPerMetre);
    const std::vector<std::uint8_t> info = dib.InfoBytes();
    const std::uint32_t bitsAt = static_cast<std::uint32_t>(14 + info.size());
    const std::uint32_t size = bitsAt + static_cast<std::uint32_t>(dib.Bits().size());
    std::string file = "BM";
    for (std::uint32_t v : {size, 0u, bitsAt})
        for (int i = 0; i < 4; ++i) file += static_cast<char>(v >> (8 * i) & 0xFF);
    file.append(info.begin(), info.end());
    file.append(dib.Bits().begin(), dib.Bits().end());
    return file;
}

// A JPEG file whose JFIF header says unit and density (both directions).
inline std::string JpegFile(int width, int height, int unit, int density) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 0x80);
    std::vector<std::uint8_t> jpeg = EncodeJpeg(rgb.data(), width, height, 3, 80);
    std::string file(jpeg.begin(), jpeg.end());
    const std::size_t k = file.find(std::string("JFIF\0", 5));
    if (k != std::string::npos && k + 12 <= file.size()) {
        file[k + 7] = static_cast<char>(unit);
        file[k + 8] = static_cast<char>(density >> 8);
        file[k + 9] = static_cast<char>(density & 0xFF);
        file[k + 10] = static_cast<char>(density >> 8);
        file[k + 11] = static_cast<char>(density & 0xFF);
    }
    return file;
}

// Changes a row of a test table through the table's own interface; the current row stays.
template <class TTable, class TRec>
void SetRow(TTable& table, int row, const TRec& rec) {
    const int current = table.CurrentRow();
    table.SetCurrentRow(row);
    table.PostCurrent(rec);
    table.SetCurrentRow(current);
}

// Drops the last row (the one a test appended); the first row becomes current.
template <class TRec>
void DropLastRow(VectorDataSet<TRec>& table) {
    std::vector<TRec> rows = table.Rows();
    rows.pop_back();
    table = VectorDataSet<TRec>(std::move(rows));
}

// 300 x 150 pixels at 300 dots per inch (11811 pixels per metre): 25.4 x 12.7 mm.
inline std::string Bmp300Dpi() { return BmpFile(300, 150, 11811); }

}  // namespace sg::test
