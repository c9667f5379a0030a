#pragma once

#include <string>
#include <string_view>

namespace sg {

// The test prints the setup program asks the monitor for: one file per kind in the program
// folder, printed from a private copy so that nothing the job does touches the shipped file.

// The kinds, as the message's wParam carries them; any other number prints the basic page.
enum TTestPrintKind { tpBasic = 1, tpPictures = 2, tpBarCodes = 3, tpQRCodes = 4, tpCharTable = 5 };

// "Test.TXT", "TestImage.TXT", "TestBarCode.TXT", "TestQRCode.TXT" or "TestChar.TXT".
const char* TestPrintFileName(long long kind);

// The character table's text for the code page: the first line that holds "{%s}" gets the page's
// number, a blank and its name there instead. Raises SpoolgateError for an unknown page.
std::string FillCodePageLine(std::string_view text, int codePage);

// A new file in tempFolder (extension "TXT") with the kind's test file from programFolder: for the
// character table filled with the code page, for the others as it is. "" when the test file is
// not there or cannot be read. Raises IoError when the copy cannot be written, SpoolgateError for
// an unknown code page.
std::string PrepareTestPrintFile(const std::string& programFolder, long long kind, int codePage,
                                 const std::string& tempFolder);

}  // namespace sg
