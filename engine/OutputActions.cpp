/*
 * Executes the output actions of the print data. ExecuteOutputAction dispatches on the action name
 * to helpers that either record finishing requests in job.State or build a TOutputChange for the
 * page engine's ChangeOutput. The State fields PdfOutput, InternalPdf, PrinterName, PdfPassword
 * and PdfFileName are shared between the helpers and decide whether a switch is needed at all.
 * Texts from the data go through DataText into the Windows code page before they are stored. A
 * failed switch to a PDF or a printer is reported to the job; orientation, paper and duplex
 * changes let their exceptions pass to the caller.
 */
#include "engine/OutputActions.h"

#include "base/Format.h"
#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "base/text/GStrUtils.h"
#include "engine/EngineNumbers.h"
#include "engine/IPageSurface.h"
#include "engine/PageMetrics.h"
#include "engine/PdfPasswordNotGivenError.h"
#include "engine/TPageEngine.h"
#include "engine/TPrintObject.h"
#include "engine/input/CommandParams.h"
#include "engine/input/ReservedPrinterNames.h"

#include <algorithm>

namespace sg {

namespace {

std::string MailText(const TPrintObject& job, const std::string& text) {
    return DataText(text, job.Request.InputCodePage);
}

std::string PdfName(const TPrintObject& job, std::string_view name) {
    return PdfNameFromData(DataText(name, job.Request.InputCodePage));
}

// Compares case-insensitively by upper-casing both sides; it is used for printer names, PDF names
// and the no-protection password.
bool SameNoCase(std::string_view a, std::string_view b) { return SUpper(a) == SUpper(b); }

// The password that asks for a PDF without protection.
constexpr std::string_view kNoPassword = "(wjlekufleh)";

// The internal writer takes the PDF unless the settings name an outside PDF printer.
bool UsesInternalWriter(const TPrintObject& job) {
    // A blank setting, a name that IsInternalPdfPrinter or IsDefaultPrinter accepts, or a PDF file
    // name already given by the data chooses the internal writer; only another named printer is
    // used as the outside PDF printer.
    const std::string& printer = job.JobSettings().PDFPrinterName;
    return STrim(printer).empty() || IsInternalPdfPrinter(printer) || IsDefaultPrinter(printer) ||
           !job.State.PdfFileName.empty();
}

// Continues the job in a PDF (the internal writer or the outside PDF printer): the document
// printed so far is ended, the rest goes into the PDF. A PDF that cannot be made cancels the job.
void SwitchToPdf(TPageEngine& page, bool internal) {
    TPrintObject& job = page.Job();
    TOutputChange change;
    change.ToPdf = true;
    change.InternalPdf = internal;
    // The password travels with the change so that the internal writer can apply it to the new
    // PDF.
    change.PdfPassword = job.State.PdfPassword;
    try {
        // true is passed for printedSomething whatever the page holds.
        page.ChangeOutput(change, true);
    } catch (const PdfPasswordNotGivenError& error) {
        job.Request.Cancelled = true;
        job.ReportError(error.Message(), nullptr);
        return;
    } catch (const std::exception& error) {
        job.Request.Cancelled = true;
        job.ReportError(error.what(), &error);
        return;
    }
    // The state changes only after a successful switch, so a failed one leaves the job recorded on
    // its previous output.
    job.State.PdfOutput = true;
    job.State.InternalPdf = change.InternalPdf;
}

void PrintToPdf(TPageEngine& page, const std::string& param, bool withName) {
    TPrintObject& job = page.Job();
    const std::string name = withName ? PdfName(job, GetParam(param, 1, kCommandParamMode)) : std::string();
    const std::string password = GetParam(param, withName ? 2 : 1, kCommandParamMode);
    // A switch is needed when the output is not yet a PDF, or when the internal writer runs with a
    // password that differs, ignoring case, from the one given now. For example, internal output
    // with "abc" and a request for "ABC" needs no switch, while "xyz" does. An outside PDF printer
    // is never re-switched for a password.
    const bool switchNeeded =
        !job.State.PdfOutput || (job.State.InternalPdf && SUpper(job.State.PdfPassword) != SUpper(password));
    // Without a switch, only a new and different name is taken; an empty name keeps the current
    // one.
    if (!switchNeeded) {
        if (!name.empty() && !SameNoCase(name, job.State.PdfFileName)) job.State.PdfFileName = name;
        return;
    }
    // An empty param keeps both the file name and the password as they are.
    if (!param.empty()) {
        if (withName) job.State.PdfFileName = name;
        // A password from the data is taken only in normal caller mode. If the user had typed a
        // different one, a message says that the data's password is used.
        if (!password.empty() && job.Request.CallerMode == TPrintObject::TCallerMode::Normal) {
            if (!job.State.PdfPassword.empty() && job.State.PdfPassword != password &&
                job.State.PasswordSource == TPrintObject::TPasswordSource::Typed) {
                job.Host().ShowMessage(
                    Utf8ToAnsi("V datech k vytištění je zadané jiné heslo pro PDF soubor, než jste zadali ručně.\r\n"
                               "Pro PDF soubor je použito heslo ze vstupních dat."));
            }
            job.State.PasswordSource = TPrintObject::TPasswordSource::FromData;
            // The kNoPassword value clears the password, so the PDF is made without protection.
            job.State.PdfPassword = SameNoCase(password, kNoPassword) ? std::string() : password;
        }
    }
    SwitchToPdf(page, UsesInternalWriter(job));
}

void PrinterNameAction(TPageEngine& page, const std::string& param) {
    TPrintObject& job = page.Job();
    // The first field is trimmed, and an empty name does nothing.
    const std::string name = STrim(GetParam(param, 1, kCommandParamMode));
    if (name.empty()) return;
    // Nothing changes when the job already prints on that printer, ignoring case. During PDF
    // output even the same name switches back to the printer.
    if (!job.State.PdfOutput && SameNoCase(name, job.State.PrinterName)) return;
    // The name is resolved through the surface, so the state stores the name as the system lists
    // it.
    const std::optional<std::string> listed = page.Surface().FindPrinter(name);
    if (!listed) {
        job.ReportError(Format(Utf8ToAnsi("Tiskárna [%s] zadaná v tiskovém souboru neexistuje.").c_str(), name),
                        nullptr);
        return;
    }
    TOutputChange change;
    change.Printer = *listed;
    try {
        page.ChangeOutput(change, true);
    } catch (const std::exception& error) {
        job.ReportError(Format(Utf8ToAnsi("Nelze nastavit tisk na tiskárnu [%s]!").c_str(), *listed), &error);
        return;
    }
    // After success the job leaves PDF output and clears DevModeInitialized for the new printer.
    job.State.PdfOutput = job.State.InternalPdf = false;
    job.State.PrinterName = *listed;
    job.State.DevModeInitialized = false;
}

void PdfOutMail(TPageEngine& page, const std::string& param) {
    TPrintObject& job = page.Job();
    // OutMail and the mail fields are stored before any switch, so they stay set even if the
    // switch is refused below.
    job.State.OutMail = true;
    if (!param.empty()) {
        job.State.OutMailTo = MailText(job, GetParam(param, 1, kCommandParamMode));
        job.State.MailSubject = MailText(job, GetParam(param, 2, kCommandParamMode));
        SetMailBody(job, GetParam(param, 3, kCommandParamMode));
    }
    // When the internal writer already runs, recording the request is enough.
    if (job.State.PdfOutput && job.State.InternalPdf) return;
    if (page.DocCharCount() > 0) {
        // The pages already went to the printer: there is no PDF to mail.
        job.ReportError(Format(Utf8ToAnsi("Požadavek na odeslání PDF mailem nelze splnit, tisk již probíhá na "
                                          "tiskárně [%s].")
                                   .c_str(),
                               job.State.PrinterName),
                        nullptr);
        return;
    }
    // Mail needs a PDF the job writes itself, so this always asks for the internal writer,
    // whatever PDFPrinterName says.
    SwitchToPdf(page, true);
}

void PdfSign(TPageEngine& page, std::string param) {
    TPrintObject& job = page.Job();
    job.State.SignRequested = true;
    // The default signature place is the cursor as a percentage of the page, clamped to plus or
    // minus 1000 and rounded. Y is taken one line height above the cursor; for example, CursorX
    // 1240 on a width of 4960 gives 25.
    const int width = page.PageWidth();
    const int height = page.PageHeight();
    // A page size of 0 or less gives 0 instead of dividing.
    const auto percent = [](double pos, int size) {
        return size > 0 ? static_cast<int>(MyRound(ClampValue(pos * 100 / size, -1000, 1000))) : 0;
    };
    job.State.SignPosX = percent(page.CursorX, width);
    job.State.SignPosY = percent(static_cast<double>(page.CursorY) - page.LineHeight, height);
    if (param.empty()) return;
    // A leading byte 1 is dropped before the fields are read.
    if (param.front() == '\x01') param.erase(0, 1);
    job.State.SignSettingName = GetParam(param, 1, kCommandParamMode);
    int x = 0, y = 0;
    // An explicit place replaces the cursor's only when both fields parse as integers, and it is
    // clamped to 0..100, unlike the cursor-derived default.
    if (TextToInt(GetParam(param, 2, kCommandParamMode), x) && TextToInt(GetParam(param, 3, kCommandParamMode), y)) {
        job.State.SignPosX = std::clamp(x, 0, 100);
        job.State.SignPosY = std::clamp(y, 0, 100);
    }
}

void Orientation(TPageEngine& page, int orientation) {
    // Returns when the page is already in the asked orientation; 2 means landscape, and any other
    // value means portrait.
    if (page.Landscape() == (orientation == 2)) return;
    // The PDF writer turns its current page: a pending form feed goes first, so that the turn
    // takes the next page. A printer cannot turn a sheet and starts a new document, which is a new
    // sheet by itself; flushing the form feed there would end the first document with an empty
    // sheet.
    if (page.Surface().IsPdf()) page.Flush();
    TOutputChange change;
    change.PageOrientation = orientation;
    page.ChangeOutput(change, false);
}

void Paper(TPageEngine& page, const char* paper) {
    TOutputChange change;
    change.Paper = paper;
    page.ChangeOutput(change, false);
}

void Duplex(TPageEngine& page, int mode) {
    TPrintObject& job = page.Job();
    // Skipped during PDF output and when the job's page already has this mode. The mode is stored
    // only after ChangeOutput succeeded.
    if (job.Page.DuplexMode == mode || job.State.PdfOutput) return;
    TOutputChange change;
    change.DuplexMode = mode;
    page.ChangeOutput(change, false);
    job.Page.DuplexMode = mode;
    // The settings' duplex comes back after the job, also after a simplex request.
    job.DuplexOverridden = true;
}

}  // namespace

std::string DataText(std::string_view text, int codePage) {
    try {
        // Only SpoolgateError is caught; other exceptions pass through to the caller.
        return ConvertToWinCodePage(text, codePage);
    } catch (const SpoolgateError&) { return std::string(text); }
}

std::string PdfNameFromData(std::string_view name) {
    std::string given = STrim(std::string(name));
    // For example, " sub/.. " trims to "sub/..", whose last part ".." is all dots, so the result
    // is empty. "dir/" also gives empty, because all_of holds on an empty range.
    const size_t cut = given.find_last_of("/\\:");
    const std::string_view file = std::string_view(given).substr(cut == std::string::npos ? 0 : cut + 1);
    if (std::all_of(file.begin(), file.end(), [](char c) { return c == '.'; })) given.clear();
    return given;
}

void SetMailBody(TPrintObject& job, std::string_view text) {
    // The code-page conversion runs first, so the markers are matched in the converted text.
    std::string body = SStrTran(MailText(job, std::string(text)), "#RIGHTBRACE#", "}");
    body = SStrTran(body, "#CRLF#", "\r\n");
    body = SStrTran(body, "#CR#", "\r");
    job.State.MailBody = SStrTran(body, "#LF#", "\n");
}

// The numeric value is not used by these actions. True comes back for every known name, even when
// an empty param made the action do nothing.
bool ExecuteOutputAction(TPageEngine& page, const std::string& action, const std::string& param, double) {
    TPrintObject& job = page.Job();
    if (action == "Mail") {
        // Mail without params changes nothing.
        if (param.empty()) return true;
        job.State.MailTo = MailText(job, GetParam(param, 1, kCommandParamMode));
        job.State.MailSubject = MailText(job, GetParam(param, 2, kCommandParamMode));
        SetMailBody(job, GetParam(param, 3, kCommandParamMode));
    } else if (action == "PDFOutFile") {
        job.State.OutFile = true;
        // Without a name only the flag is set; a given name is filtered like every PDF name from
        // the data.
        if (!param.empty()) job.State.OutFileName = PdfName(job, param);
    } else if (action == "PDFOutMail") {
        PdfOutMail(page, param);
    } else if (action == "PDFOutView") {
        job.State.OutView = true;
    } else if (action == "PDFOutViewOff") {
        job.State.OutViewOff = true;
    } else if (action == "PDFOutForm") {
        job.State.OutForm = true;
    } else if (action == "PDFFileName") {
        if (!param.empty()) job.State.PdfFileName = PdfName(job, param);
    } else if (action == "PDFSign") {
        PdfSign(page, param);
    } else if (action == "PrintToPDFPrinter") {
        PrintToPdf(page, param, false);
    } else if (action == "PrintToPDFPrintName") {
        PrintToPdf(page, param, true);
    } else if (action == "PrinterName") {
        PrinterNameAction(page, param);
    } else if (action == "PaperPortrait") {
        Orientation(page, 1);
    } else if (action == "PaperLandscape") {
        Orientation(page, 2);
    } else if (action == "PaperFormatA4") {
        Paper(page, "A4");
    } else if (action == "PaperFormatA3") {
        Paper(page, "A3");
    } else if (action == "PaperFormatLetter") {
        Paper(page, "Letter");
    } else if (action == "ModeSimplex") {
        Duplex(page, 1);
    } else if (action == "ModeDuplexVertical") {
        Duplex(page, 2);
    } else if (action == "ModeDuplexHorizontal") {
        Duplex(page, 3);
    } else {
        return false;
    }
    return true;
}

}  // namespace sg
