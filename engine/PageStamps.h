#pragma once

#include <string>
#include <string_view>

namespace sg {

class TPageEngine;
struct TPictureRec;
struct TTextRec;

// Objects that print data or stored records put on a page besides its characters: pictures, text
// stamps, bar codes and QR codes. Each is drawn on the page's canvas at the cursor or at a place
// given in millimetres, counts as content of the page, and reports what it cannot draw by
// throwing, so that the job hears of it and prints on. The page engine calls them through these
// declarations; they are drawn in engine/stamps/, which stands above it. Their fields are those of
// GetParam (engine/input/CommandParams.h).

// The bar-code command: data; type words; width and height in mm; option words; x and y in mm;
// angle in degrees (fields of mode 1).
void PrintBarcode(TPageEngine& page, std::string_view text);

// The inline picture command: file name; width and height; x and y (whole millimetres); "R"
// (or "1", "A", "T", "Y") for a position relative to the cursor; "H" and "V" to centre the
// picture on x and y (fields of mode 1). A missing file or a kind without a reader is reported to
// the job and nothing is drawn; a damaged picture throws.
void PrintPictureCommand(TPageEngine& page, std::string_view text);
// A stored picture at its own place and size, which params (fields 2 to 5 as in the command) may
// override.
void PrintPictureRec(TPageEngine& page, const TPictureRec& rec, std::string_view params);

// The "PrintListText" command: prints the text record whose ID is the first field. A missing
// record is reported to the job, which prints on.
void PrintListTextCommand(TPageEngine& page, std::string_view text);
// A stored text at the cursor, at a place of its own or relative to the cursor, in one of the five
// pitches and a style of its own, wrapped at its width and cut at its height. The layout's font
// and metrics come back afterwards.
void PrintTextRec(TPageEngine& page, const TTextRec& rec);

// The picture and text records that print by themselves on the first page or every page. An
// error of one is reported to the job, and the others still print.
void PrintAutomaticStamps(TPageEngine& page);

// The QR-code command: data; encoding word; size in mm; x and y in mm; caption (fields of mode 2).
void PrintQRCode(TPageEngine& page, std::string_view text);

}  // namespace sg
