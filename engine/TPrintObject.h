#pragma once

#include "base/TFont.h"
#include "engine/IEngineHost.h"
#include "engine/IJobOutput.h"
#include "engine/InputPrePasses.h"
#include "settings/TAutoSignPathRec.h"
#include "settings/TCodeRec.h"
#include "settings/TIniPrint.h"
#include "settings/TPathRec.h"
#include "settings/TPictureRec.h"
#include "settings/TSigningRec.h"
#include "settings/TTextRec.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace sg {

class IPageEngine;
struct TPdfRequest;

// The print engine: turns one DOS spool file at a time into printed pages, raw printer data or a
// PDF document. The monitor keeps one for its whole life, Jobfeed makes one for its file.
//
// A text-only printer gets the spool file's own bytes, less the printer-selection commands; every
// other output gets the data after the input passes.
//
// PrintFile answers true only when the job is done and the spool file may go: the output was
// ended and handed on completely (or the file holds nothing to print). Anything else answers
// false and the file stays for the next pass. The spool file itself is only ever read.
class TPrintObject {
public:
    explicit TPrintObject(IEngineHost& host);
    ~TPrintObject();
    TPrintObject(const TPrintObject&) = delete;
    TPrintObject& operator=(const TPrintObject&) = delete;

    // The output side and the page engine; both stay owned by the caller. Without an output a
    // job that has something to print fails with an error.
    void SetOutput(IJobOutput* output) { output_ = output; }
    void SetPageEngine(IPageEngine* pages) { pages_ = pages; }

    // Prints one file. path gives the print folder's printer and page setup; null means the main
    // settings alone. forcePdf makes the job a PDF job whatever the data say. Exceptions of the
    // line loop leave it after the output was dropped.
    bool PrintFile(const std::string& fileName, const TPathRec* path, bool forcePdf);

    // An error of the job: to OnError when set, else to the host (the exception dialog when there
    // is an exception, else a warning box). Hides the wait window and sets ReactivateWindow.
    void ReportError(const std::string& message, const std::exception* error);

    // The settings of the running job: a copy of Ini made at the start of each job, which the
    // data may change (text commands, the default font) without touching Ini.
    const TIniPrint& JobSettings() const { return jobIni_; }
    const TPreparedInput& Input() const { return input_; }
    IEngineHost& Host() { return host_; }

    // Set by the caller before PrintFile (the lists are borrowed and may be null).
    const TCodeList* CodeList = nullptr;
    const TPictureList* PictureList = nullptr;
    const TTextList* TextList = nullptr;
    const TSigningList* SigningList = nullptr;
    const TAutoSignPathList* AutoSignPathList = nullptr;
    int InputCodePage = 852;
    int CodeMode = 0;
    int CopiesLeft = 0;
    bool Preview = false;
    // 0 normal; 1 a delivery dialog asks for the PDF to be made again; 2 while that runs.
    std::uint8_t CallerMode = 0;
    std::string RecreatePassword;
    bool Cancelled = false;
    bool ToolMode = false;
    std::function<void(const std::string& message, const std::exception* error)> OnError;
    // An empty spool file younger than this (seconds since its last change) may still be being
    // written: it is left for the next pass instead of counting as printed.
    double EmptyFileSettleSeconds = 2.0;

    // Owned.
    TIniPrint Ini;
    TFont Font;
    std::vector<std::string> FilesInProgress;

    // Job state.
    std::string InputFileName;
    bool PdfOutput = false;
    bool InternalPdf = false;
    std::string PdfFileName;
    std::string PdfPassword;
    std::uint8_t PasswordSource = 0;  // 0 none, 1 typed into the dialog, 2 from the data
    std::string MailTo, MailSubject, MailBody;
    bool OutMail = false, OutFile = false, OutView = false, OutViewOff = false, OutForm = false;
    std::string OutMailTo, OutFileName;
    bool SignRequested = false;
    std::string SignSettingName;
    int SignPosX = -1, SignPosY = -1;
    bool ReactivateWindow = false;
    int PageFormat = 0, PaperBin = 0, PageOrientation = 0, DuplexMode = 0;
    bool DuplexOverridden = false;
    bool DevModeInitialized = false;
    bool ReloadSettings = false;
    int PcFandLeftMargin = -1;
    bool Busy = false;
    int ScriptMode = 0;
    int T602Mode = 0;
    // The printer the job prints on (empty for the internal PDF writer) and whether it is raw.
    std::string PrinterName;
    bool RawMode = false;

    // The page setup the job asks of its output now, and the title of its printer documents.
    TPageSetup Setup() const;
    std::string JobTitle() const;

private:
    void ResetJob(const std::string& fileName);
    void ApplyPdfRequest(const TPdfRequest& request);
    // Steps of PrintFile; false ends the job with that result.
    bool ChooseOutput(const TPathRec* path, bool forcePdf);
    bool SelectPrinter();
    bool StartOutput();
    bool RunOutput();
    bool CloseOutput(bool result);
    void PrintLines();
    void RestoreDuplex();

    IEngineHost& host_;
    IJobOutput* output_ = nullptr;
    IPageEngine* pages_ = nullptr;
    TIniPrint jobIni_;
    TPreparedInput input_;
    int pumpCounter_ = 0;
};

}  // namespace sg
