#pragma once

#include "base/drawing/TFont.h"
#include "base/files/TFileIdentity.h"
#include "engine/IJobOutput.h"
#include "engine/IPdfDelivery.h"
#include "engine/host/IEngineHost.h"
#include "engine/host/TOncePerFileHost.h"
#include "engine/host/TReportedFile.h"
#include "engine/host/TSpoolFileNotices.h"
#include "engine/input/InputPrePasses.h"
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
#include <optional>
#include <string>
#include <vector>

namespace sg {

class IFontService;
class IPageEngine;
struct TPdfRequest;
class TSyncBatch;

// The print engine: turns one DOS spool file at a time into printed pages, raw printer data or a
// PDF document. The monitor keeps one for its whole life, Jobfeed makes one for its file.
//
// A text-only printer gets the spool file's own bytes, less the printer-selection commands; every
// other output gets the data after the input passes.
//
// PrintFile answers true only when the job is done and the spool file may go: the output was
// ended and handed on completely (or the file holds nothing to print, or the user cancelled the
// PDF save dialog). Anything else answers false and the file stays for the next pass. What the
// job reports about its file is told once while the file stays as it is (TOncePerFileHost), and
// a PDF it stored whose mail did not go is mailed by the next job of the same file instead of
// being made again (the PDF delivery keeps these, TUnsentMails). The spool file itself is only
// ever read.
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
    // The fonts the output draws with, which signing embeds too; null without an output.
    void SetFonts(IFontService* fonts) { fonts_ = fonts; }
    IFontService* Fonts() const { return fonts_; }

    // Prints one file. path gives the print folder's printer and page setup; null means the main
    // settings alone. forcePdf makes the job a PDF job whatever the data say. checked, when not
    // empty, is the file the caller checked (device and inode): when the name leads to another
    // file by the time the job opens it (a link swapped in on the way), nothing is printed and
    // the job fails with an error. Exceptions of the line loop leave it after the output was
    // dropped.
    bool PrintFile(const std::string& fileName, const TPathRec* path, bool forcePdf, const TFileIdentity& checked = {});

    // An error of the job: to OnError when set, else to the host (the exception dialog when there
    // is an exception, else a warning box). Hides the wait window and sets ReactivateWindow. While
    // a spool file's job runs, an error already told about the file as it is now is not told again;
    // while Request.Withheld answers true, none is.
    void ReportError(const std::string& message, const std::exception* error);

    // While it lives, the reports of the engine are about the spool file: each is told once while
    // the file stays as it is (PrintFile keeps one for its job; a caller keeps one around its
    // retries of the same file, so that its own report of a failure is told once too).
    // kind: what the file is. A spool file's name that is not UTF-8 is read in the code page of
    // its folder (Request.FileNameCodePage, else InputCodePage), a PDF's in 852, the code page a
    // job of a DOS program starts in.
    class TReportScope {
    public:
        TReportScope(TPrintObject& job, const std::string& fileName,
                     TReportedFile::TKind kind = TReportedFile::TKind::SpoolFile);
        ~TReportScope();
        TReportScope(const TReportScope&) = delete;
        TReportScope& operator=(const TReportScope&) = delete;

    private:
        TPrintObject& job_;
        std::string previous_;
        TReportedFile previousReported_;
    };

    // The file whose job is running or reporting, named in its letters; an empty name outside a
    // job.
    const TReportedFile& ReportedFile() const { return reported_; }

    // The running job's spool file as it was read.
    const TFileIdentity& SpoolFileRead() const { return read_; }

    // The settings of the running job: a copy of Ini made at the start of each job, which the
    // data may change (text commands, the default font) without touching Ini.
    const TIniPrint& JobSettings() const { return jobIni_; }
    const TPreparedInput& Input() const { return input_; }
    // The program's host as the job reaches it (what the job already told about its spool file is
    // not told again).
    IEngineHost& Host() { return jobHost_; }

    // Which rows of the control-code table apply to the job: every row, or the rows for all
    // printers and those of one set. The values are those of a code row's and a print folder's
    // ControlCodeType.
    enum class TCodeMode : int { All = 0, Pcl = 1, Epson = 2, UserSet1 = 3, UserSet2 = 4, UserSet3 = 5 };
    // Where the caller is in remaking a PDF that a delivery dialog asked for with a new password.
    enum class TCallerMode : std::uint8_t {
        Normal = 0,
        RecreateAsked = 1,  // set by the dialog; the caller prints the file again
        Recreating = 2,     // the caller's second run: the password is RecreatePassword
    };
    // Where the job's PDF password came from.
    enum class TPasswordSource : std::uint8_t { None = 0, Typed = 1, FromData = 2 };
    // Superscript and subscript of the printed text.
    enum class TScriptMode : std::uint8_t { Normal = 0, Superscript = 1, Subscript = 2 };
    // Documents of the T602 editor: their leading "@" lines are skipped, and "@PA" in the body
    // starts a new page.
    enum class TT602Mode : std::uint8_t { Off = 0, Heading = 1, Body = 2 };

    // What the caller asks of its jobs: set before PrintFile and kept from job to job. The lists
    // are borrowed and may be null. The data may change InputCodePage, CodeMode and CopiesLeft,
    // and cancel the job.
    struct TJobRequest {
        const TCodeList* CodeList = nullptr;
        const TPictureList* PictureList = nullptr;
        const TTextList* TextList = nullptr;
        const TSigningList* SigningList = nullptr;
        const TAutoSignPathList* AutoSignPathList = nullptr;
        int InputCodePage = 852;
        // The code page a spool file name that is not UTF-8 is read in: its folder's, as the file
        // began; the data's switches of InputCodePage do not change it. 0: InputCodePage.
        int FileNameCodePage = 0;
        TCodeMode CodeMode = TCodeMode::All;
        int CopiesLeft = 0;
        bool Preview = false;
        TCallerMode CallerMode = TCallerMode::Normal;
        std::string RecreatePassword;
        // A PDF password the caller gives every job (Jobfeed's -H); it counts as the data's own.
        std::string PdfPassword;
        bool Cancelled = false;
        bool ToolMode = false;
        std::function<void(const std::string& message, const std::exception* error)> OnError;
        // While it answers true, the job's errors are not told (nor counted as told): the job ended
        // on an answer that is still to come, and the caller tells that once it has come (the
        // monitor, whose call to a scheduler went on by itself).
        std::function<bool()> Withheld;
        // The PDF save dialog in sign-only mode, which the programs provide (file, folder, hide
        // mail, setting name; file names Windows-1250). Without one, signing reports it missing.
        std::function<void(const std::string& fileName, const std::string& folder, bool hideMail,
                           const std::string& settingName)>
            SignDialog;
        // An empty spool file younger than this (seconds since its last change) may still be
        // being written: it is left for the next pass instead of counting as printed.
        double EmptyFileSettleSeconds = 2.0;
        // Where stored PDFs wait to be synced to the disk together; null: each is synced as it
        // is stored. A caller with a batch flushes it before it deletes the spool files.
        TSyncBatch* SyncBatch = nullptr;
        // Where the mails of stored PDFs that did not go wait for the next try ("" the per-user
        // runtime folder; see TUnsentMails).
        std::string UnsentMailFolder;
    };

    // What one job builds up: the output it chose and the requests of its data. PrintFile starts
    // every job from a fresh one.
    struct TJobState {
        std::string InputFileName;
        // The code page of the print folder when the job began, in which a name that is not
        // UTF-8 was written (see InputFileText).
        int FileNameCodePage = 852;
        // The spool file was empty and changed a moment ago: its writer may not be done, and
        // PrintFile left it for later.
        bool WaitsForWriter = false;
        bool PdfOutput = false;
        bool InternalPdf = false;
        std::string PdfFileName;
        std::string PdfPassword;
        TPasswordSource PasswordSource = TPasswordSource::None;
        std::string MailTo, MailSubject, MailBody;
        bool OutMail = false, OutFile = false, OutView = false, OutViewOff = false, OutForm = false;
        std::string OutMailTo, OutFileName;
        bool SignRequested = false;
        std::string SignSettingName;
        int SignPosX = -1, SignPosY = -1;  // percent of the page; -1 when not given
        bool DevModeInitialized = false;
        int PcFandLeftMargin = -1;
        TScriptMode ScriptMode = TScriptMode::Normal;
        TT602Mode T602Mode = TT602Mode::Off;
        // The printer the job prints on (empty for the internal PDF writer) and whether it is raw.
        std::string PrinterName;
        bool RawMode = false;
    };

    TJobRequest Request;
    TJobState State;

    // The page setup of the job (paper, bin, orientation, duplex); a job that ends before it
    // chose its output leaves the previous one. DuplexOverridden: the data asked for duplex,
    // which holds for its own job only.
    TPageSetup Page;
    bool DuplexOverridden = false;

    // Kept from job to job. ReloadSettings: read Ini again before the next job. Busy: a job is
    // laying out pages (the monitor defers settings reloads meanwhile). ReactivateWindow: a
    // window of the engine took the focus; the caller gives it back and clears the flag.
    bool ReloadSettings = false;
    bool Busy = false;
    bool ReactivateWindow = false;

    // Owned.
    TIniPrint Ini;
    TFont Font;
    std::vector<std::string> FilesInProgress;

    // What was already said or asked about files that stay for the next pass.
    TSpoolFileNotices& Notices() { return notices_; }

    // The page setup the job asks of its output now, and the title of its printer documents.
    TPageSetup Setup() const { return Page; }
    std::string JobTitle() const;
    // The spool file's name as Windows-1250 text, for the PDF's name: a name in the DOS code page
    // of its folder reads in that code page.
    std::string InputFileText() const;
    // The same for messages and printer job titles, its control characters escaped (ShownFileName).
    std::string ShownInputFile() const;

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
    // The PDF an earlier job of this spool file stored, mailed now: true when it went, false when
    // it did not; nothing when there is none to mail and the job runs.
    std::optional<bool> MailUnsentPdf();

    IEngineHost& host_;
    IJobOutput* output_ = nullptr;
    IPageEngine* pages_ = nullptr;
    IFontService* fonts_ = nullptr;
    TIniPrint jobIni_;
    TPreparedInput input_;
    int pumpCounter_ = 0;
    TFileIdentity read_;  // the running job's spool file as it was read
    TSpoolFileNotices notices_;
    TOncePerFileHost jobHost_{host_, notices_};
    TReportedFile reported_;  // the file of jobHost_.JobFile(), as a report names it
};

}  // namespace sg
