#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sg {

// Texts that the setup program offers around the control-code table. All Windows-1250.

// The six control-code types, indexed by their value: 0 all, 1 PCL, 2 Epson, 3 to 5 user sets.
const std::vector<std::string>& ControlCodeTypeNames();

// A control-code type as a folder or a code row holds it: values outside 0..5 read as 0.
inline int NormalizeControlCodeType(long long type) { return type >= 0 && type <= 5 ? static_cast<int>(type) : 0; }

// The input code pages of print folders: "852 Latin II", "895 Kamenický", "1250 Windows ...".
void LoadCodePageToList(std::vector<std::string>& list);
// The number of a code-page text from that list; 0 for any other text.
int TxtCodePageToInt(std::string_view text);
// The text of 852, 895 or 1250; empty for any other number.
std::string CodePageToStr(int codePage);

// The page formats of the internal PDF writer, each with its value (0 the default, 1 Letter,
// 2 A4 ... 19), stored as PrinterPageFormat when the printer is the internal writer.
void LoadPdfInternaPageFormats(std::vector<std::pair<std::string, int>>& list);

// The DOS command prefix that loads the capture program into upper memory.
std::string GetLoadHiString();
// Port capture cannot be set up from this system.
bool CanCapturePort();

}  // namespace sg
