/*
 * Builds a job's prepared input from the spool bytes by running the passes over a copy. The
 * original stays untouched for raw printing, and each later pass sees what the earlier ones left.
 */
#include "engine/InputPrePasses.h"

#include "engine/AfterTextInsertion.h"
#include "engine/DocumentPrePasses.h"
#include "engine/TFandConversion.h"

namespace sg {

TPreparedInput RunPrePasses(std::string original, const TPrePassJob& job) {
    TPreparedInput input;
    input.Original = std::move(original);
    TIniPrint& settings = job.Settings;
    // With PcFand the converted text replaces the copy and its left margin is kept; otherwise
    // PcFandLeftMargin stays -1.
    if (settings.PcFand) {
        TFandConversion fand = ConvertFromFand(input.Original, job.Codes, job.CodeMode);
        input.Text = std::move(fand.Text);
        input.PcFandLeftMargin = fand.LeftMargin;
    } else {
        input.Text = input.Original;
    }
    AutomatPrintPicturesAfterText(input.Text, job.InputCodePage, job.Pictures);
    AutomatPrintTextsAfterText(input.Text, job.InputCodePage, job.Texts, settings, input.ReloadSettings,
                               job.FindPrinter, job.ReportError);
    // This runs after the insertions, so the longest line includes the inserted texts. It writes
    // the job's own settings through the Settings reference, although job itself is const.
    if (settings.IniFontByDoc) {
        settings.DefaultFont = DefaultFontForWidth(
            LongestPrintedLine(input.Text, job.Codes, job.CodeMode, settings.AltEscape, job.InputCodePage));
    }
    if (settings.TruncateEmptyLinesAtDocumentEnd) { TruncateEmptyLinesAtDocumentEnd(input.Text, settings.PcFand); }
    return input;
}

}  // namespace sg
