/*
 * Inserts picture and list-text codes after search texts in print data, searching a Windows-1250
 * copy kept the same length as the data. The copy is made at the first record that applies. It is
 * then shared by all later records, so each one sees the codes inserted before it.
 */
#include "engine/input/AfterTextInsertion.h"

#include "base/text/CodePage.h"
#include "engine/input/TextCommands.h"

namespace sg {

namespace {

// Inserts code behind every occurrence of search in windowsText and, at the same offsets, in
// data; both grow alike. The number of insertions.
int InsertAfterEach(std::string& data, std::string& windowsText, const std::string& search, const std::string& code) {
    int count = 0;
    std::size_t from = 0;
    // Precondition: search is not empty (both callers skip empty ones) and both strings have equal
    // length; from skips past the inserted code.
    for (;;) {
        const std::size_t hit = windowsText.find(search, from);
        if (hit == std::string::npos) return count;
        const std::size_t at = hit + search.size();
        windowsText.insert(at, code);
        data.insert(at, code);
        from = at + code.size();
        ++count;
    }
}

}  // namespace

// For ID 7: ESC, "{PICT}7", then byte 1.
std::string PictureCode(int id) { return "\x1b{PICT}" + std::to_string(id) + '\x01'; }

std::string ListTextCode(int id) { return "\x1b{PRINTLISTTEXT\x01" + std::to_string(id) + "}"; }

bool AutomatPrintPicturesAfterText(std::string& data, int inputCodePage, const TPictureList& pictures) {
    bool inserted = false;
    std::string windowsText;
    bool converted = false;
    for (const TPictureRec& picture : pictures) {
        if (picture.AutomatPrintPicture != 3 || picture.AutomatPrintPictureAfterText.empty()) continue;
        if (!converted) {
            windowsText = ConvertToWinCodePage(data, inputCodePage);
            converted = true;
        }
        if (InsertAfterEach(data, windowsText, picture.AutomatPrintPictureAfterText, PictureCode(picture.ID)) > 0) {
            inserted = true;
        }
    }
    return inserted;
}

bool AutomatPrintTextsAfterText(std::string& data, int inputCodePage, const TTextList& texts, TIniPrint& jobSettings,
                                bool& reloadSettings, const TPrinterLookup& findPrinter,
                                const TJobErrorReporter& reportError) {
    bool inserted = false;
    std::string windowsText;
    bool converted = false;
    for (const TTextRec& text : texts) {
        if (text.AutomatPrintText != 3 || text.AutomatPrintTextAfterText.empty()) continue;
        if (!converted) {
            windowsText = ConvertToWinCodePage(data, inputCodePage);
            converted = true;
        }
        // A record whose search text is absent is left alone, so its commands are only applied
        // when the text occurs.
        if (windowsText.find(text.AutomatPrintTextAfterText) == std::string::npos) continue;
        // A command record changes the job's settings instead of inserting, and does not count
        // toward the result.
        if (InterpretTextCommand(text.Text, text.Name, jobSettings, findPrinter, reportError)) {
            reloadSettings = true;
            continue;
        }
        if (InsertAfterEach(data, windowsText, text.AutomatPrintTextAfterText, ListTextCode(text.ID)) > 0) {
            inserted = true;
        }
    }
    return inserted;
}

}  // namespace sg
