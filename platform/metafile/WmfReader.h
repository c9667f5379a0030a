#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sg {

// Turns a Windows metafile (WMF: 16-bit records, with or without the placeable header) into an
// enhanced metafile in memory, so that it is printed the way EMF pictures are: as vectors.
//
// The picture's size comes from the placeable header (its bounding box at its units per inch)
// or, without one, from the file's first SETWINDOWEXT at 96 units an inch. The enhanced
// metafile's frame holds that size; its device is one pixel per 0.01 mm, and its viewport spans
// the frame, so the file's window maps onto the whole picture. The file's own viewport records
// are for a device nobody knows any more and are left out; so are map modes other than the two
// scaled ones.
//
// Drawing, object, text, clipping and bitmap records are converted; the WMF object table hands
// out its lowest free slot to each new object, as GDI does. Bitmaps in a form the EMF reader
// does not take (palette-index colours, RLE) and records of no use on paper are skipped; records
// GDI would refuse (a RESTOREDC without saved state, an extent of 0) are dropped.
//
// Throws EmfError (a UTF-8 message) for a damaged file: no WMF header, a record cut short or
// reaching past the file's end, an object index outside the object table, a full table, a
// picture of no size, saved states nested more than 1024 deep. Every count is checked against
// its record before it is used.
std::vector<std::uint8_t> WmfToEmf(std::span<const std::uint8_t> wmf);

// True when the bytes start like a Windows metafile (placeable or not).
bool LooksLikeWmf(std::span<const std::uint8_t> data);

}  // namespace sg
