/*
 * Serialises a set of TrueType tables into a single font file. AddTable collects tables, replacing
 * any with the same tag. Write then sorts them, writes the offset table and the table directory,
 * and lays the tables out on 4-byte boundaries. Last, it patches checkSumAdjustment in 'head' over
 * the finished bytes. TrueTypeChecksum serves both the per-table checksums and the whole-file sum.
 */
#include "pdfwriter/fonts/TTrueTypeFileWriter.h"

#include "pdfwriter/fonts/TrueTypeTables.h"

#include <algorithm>
#include <bit>

namespace sg {

using namespace truetype;

std::uint32_t TrueTypeChecksum(std::span<const std::uint8_t> data) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        // Bytes past the end count as zero: 01 02 03 04 05 sums as 0x01020304 + 0x05000000 =
        // 0x06020304.
        for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < data.size() ? data[i + k] : 0u);
        sum += word;
    }
    return sum;
}

void TTrueTypeFileWriter::AddTable(std::uint32_t tag, std::vector<std::uint8_t> data) {
    for (auto& t : tables_) {
        if (t.tag == tag) {
            t.data = std::move(data);
            return;
        }
    }
    tables_.push_back({tag, std::move(data)});
}

std::vector<std::uint8_t> TTrueTypeFileWriter::Write() const {
    std::vector<const Table*> sorted;
    for (const auto& t : tables_) sorted.push_back(&t);
    // The directory must be sorted by tag, and a tag read as a big-endian number orders like its
    // four characters.
    std::sort(sorted.begin(), sorted.end(), [](const Table* a, const Table* b) { return a->tag < b->tag; });

    const auto count = static_cast<std::uint16_t>(sorted.size());
    // searchRange is 16 times the largest power of two not above the table count.
    const std::uint16_t power = count ? static_cast<std::uint16_t>(std::bit_floor(count)) : 0;
    TableBuilder out;
    out.U32(0x00010000);
    out.U16(count);
    out.U16(static_cast<std::uint16_t>(power * 16));
    out.U16(static_cast<std::uint16_t>(power ? std::bit_width(power) - 1 : 0));
    out.U16(static_cast<std::uint16_t>(count * 16 - power * 16));

    std::size_t offset = sizeof(OffsetTable) + sizeof(TableRecord) * count;
    std::size_t headOffset = 0;
    bool hasHead = false;
    for (const Table* t : sorted) {
        std::uint32_t checksum = TrueTypeChecksum(t->data);
        if (t->tag == Tag("head") && t->data.size() >= kCheckSumAdjustmentOffset + 4) {
            // Taken with checkSumAdjustment 0 (it is written below).
            checksum -= TrueTypeChecksum(std::span(t->data).subspan(kCheckSumAdjustmentOffset, 4));
        }
        out.U32(t->tag);
        out.U32(checksum);
        out.U32(static_cast<std::uint32_t>(offset));
        out.U32(static_cast<std::uint32_t>(t->data.size()));
        if (t->tag == Tag("head")) {
            headOffset = offset;
            hasHead = true;
        }
        // Offsets advance by the size rounded up to a multiple of 4, matching the zero padding
        // written below: a 37-byte table takes 40.
        offset += (t->data.size() + 3) & ~std::size_t{3};
    }
    for (const Table* t : sorted) {
        out.Bytes(t->data.data(), t->data.size());
        while (out.Size() % 4) out.U8(0);
    }

    std::vector<std::uint8_t> file = out.Take();
    if (hasHead && file.size() >= headOffset + kCheckSumAdjustmentOffset + 4) {
        // The table checksum of 'head' is taken with checkSumAdjustment 0; the adjustment itself
        // makes the whole file sum to 0xB1B0AFBA.
        std::uint8_t* field = file.data() + headOffset + kCheckSumAdjustmentOffset;
        // The field is zeroed first so that the file sum below leaves out whatever adjustment the
        // copied table held.
        std::fill(field, field + 4, 0);
        const std::uint32_t adjustment = 0xB1B0AFBAu - TrueTypeChecksum(file);
        for (int i = 0; i < 4; ++i) field[i] = static_cast<std::uint8_t>(adjustment >> (24 - 8 * i));
    }
    return file;
}

}  // namespace sg
