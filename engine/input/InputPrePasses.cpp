#include "engine/input/InputPrePasses.h"

#include "engine/input/AfterTextInsertion.h"
#include "engine/input/DocumentPrePasses.h"
#include "engine/input/TFandConversion.h"

#include <algorithm>

namespace sg {

namespace {

// Whether a pass inserts codes into the text (pictures or texts placed after a search text).
bool InsertsAfterText(const TPrePassJob& job) {
    for (const TPictureRec& picture : job.Pictures) {
        if (picture.AutomatPrintPicture == 3 && !picture.AutomatPrintPictureAfterText.empty()) return true;
    }
    for (const TTextRec& text : job.Texts) {
        if (text.AutomatPrintText == 3 && !text.AutomatPrintTextAfterText.empty()) return true;
    }
    return false;
}

// The end of the data that the end-of-file pass may cut: the blanks, line ends, marks and
// backspaces at its end, or all of it when it holds nothing but blanks and control bytes.
std::string CuttableEnd(const std::string& data) {
    if (std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
        return data;
    }
    std::size_t start = data.size();
    while (start > 0) {
        const char c = data[start - 1];
        if (c != ' ' && c != '\r' && c != '\n' && c != 26 && c != 8) break;
        --start;
    }
    return data.substr(start);
}

}  // namespace

TPreparedInput RunPrePasses(std::string original, const TPrePassJob& job) {
    TPreparedInput input;
    TIniPrint& settings = job.Settings;
    if (settings.PcFand) {
        input.Original = std::move(original);
        TFandConversion fand = ConvertFromFand(input.Original, job.Codes, job.CodeMode);
        input.Text = std::move(fand.Text);
        input.PcFandLeftMargin = fand.LeftMargin;
    } else if (job.ShareUnchanged && !InsertsAfterText(job)) {
        // Only the end-of-file pass may change it, and only by cutting its end: that end is kept.
        input.Text = std::move(original);
        input.TextHoldsOriginal = true;
    } else {
        input.Original = std::move(original);
        input.Text = input.Original;
    }
    AutomatPrintPicturesAfterText(input.Text, job.InputCodePage, job.Pictures);
    AutomatPrintTextsAfterText(input.Text, job.InputCodePage, job.Texts, settings, input.ReloadSettings,
                               job.FindPrinter, job.ReportError);
    if (settings.IniFontByDoc) {
        settings.DefaultFont = DefaultFontForWidth(
            LongestPrintedLine(input.Text, job.Codes, job.CodeMode, settings.AltEscape, job.InputCodePage));
    }
    if (settings.TruncateEmptyLinesAtDocumentEnd) {
        // The pass only cuts from the end: blanks, line ends and marks, or all of a text of
        // nothing but blanks and control bytes. What it may cut of a shared spool file is kept
        // for a raw printer.
        const std::size_t size = input.Text.size();
        std::string end;
        if (input.TextHoldsOriginal) end = CuttableEnd(input.Text);
        TruncateEmptyLinesAtDocumentEnd(input.Text, settings.PcFand);
        if (input.TextHoldsOriginal) input.Original = end.substr(input.Text.size() - (size - end.size()));
    }
    return input;
}

}  // namespace sg
