#pragma once

#include "engine/IJobOutput.h"
#include "engine/IPageSurface.h"
#include "engine/TPageEngine.h"
#include "engine/TPrintObject.h"
#include "settings/FactoryCodes.h"
#include "testsupport/FakeCanvas.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sg::test {

// One glyph or text that the page engine drew, read back from the recording canvas.
struct DrawnText {
    int X = 0, Y = 0;
    std::string Text;  // Windows-1250
    std::string Font;  // "Courier New 120/50 w700 underline cs238"
};

// A printer of 600 dpi with an A4-like printable area, recording every page on a fake canvas.
// It is both the job's output and the page engine's surface. Changes of the output restart the
// document on a printer; the PDF writer takes orientation on the page.
class RecordingPageOutput : public IJobOutput, public IPageSurface {
public:
    static constexpr int Dpi = 600, Width = 4800, Height = 6600;

    std::vector<std::string> printers = {"Laser", "Matrix"};
    std::vector<TOutputChange> changes;
    std::vector<bool> changePrinted;  // printedSomething of each change
    bool failChanges = false;
    int documents = 0;  // documents started
    int ended = 0;

    // Pages of every document, in order; each a list of canvas calls.
    std::vector<std::vector<std::string>> Pages() const {
        std::vector<std::vector<std::string>> all = pages_;
        if (open_) all.push_back(canvas_.Calls());
        return all;
    }

    std::optional<std::string> FindPrinter(const std::string& name) override {
        for (const std::string& p : printers)
            if (p == name) return p;
        return std::nullopt;
    }
    bool AnyPrinterInstalled() override { return true; }
    std::string DefaultPrinter() override { return printers.front(); }
    std::optional<std::string> FindPdfPrinter(const std::string&) override { return std::nullopt; }
    bool IsTextOnlyPrinter(const std::string&) override { return false; }
    void StartPrinter(const std::string&, const TPageSetup& setup, const std::string&) override {
        landscape_ = setup.PageOrientation == 2;
        Start(false);
    }
    void StartPdf(const TPageSetup& setup) override {
        landscape_ = setup.PageOrientation == 2;
        Start(true);
    }
    bool IsPrinting() const override { return open_; }
    bool IsAborted() const override { return false; }
    void EndOutput() override {
        ++ended;
        Close();
    }
    void AbortOutput() noexcept override {
        if (!open_) return;
        canvas_.ClearCalls();
        open_ = false;
    }
    void PrintRaw(const std::string&, const std::string&, std::string_view) override {}

    TCanvas& Canvas() override { return canvas_; }
    void NewSheet() override {
        pages_.push_back(canvas_.Calls());
        canvas_.ClearCalls();
    }
    bool IsPdf() const override { return pdf_; }
    bool IsLandscape() const override { return landscape_; }
    bool ChangeOutput(const TOutputChange& change, bool printedSomething) override {
        if (failChanges) throw std::runtime_error("output refused");
        changes.push_back(change);
        changePrinted.push_back(printedSomething);
        if (pdf_ && !change.ToPdf && !change.Printer && change.PageOrientation) {
            landscape_ = *change.PageOrientation == 2;
            return false;
        }
        if (printedSomething) {
            EndOutput();
        } else {
            AbortOutput();
        }
        if (change.PageOrientation) landscape_ = *change.PageOrientation == 2;
        Start(change.ToPdf || (pdf_ && !change.Printer));
        return true;
    }

private:
    void Start(bool pdf) {
        pdf_ = pdf;
        open_ = true;
        ++documents;
        canvas_.ClearCalls();
    }
    void Close() {
        if (open_) NewSheet();
        open_ = false;
    }

    FakeCanvas canvas_{Dpi, Dpi, Width, Height};
    std::vector<std::vector<std::string>> pages_;
    bool open_ = false;
    bool pdf_ = false;
    bool landscape_ = false;
};

// Reads the texts of one page's calls.
inline std::vector<DrawnText> DrawnTexts(const std::vector<std::string>& calls) {
    std::vector<DrawnText> texts;
    for (const std::string& call : calls) {
        if (call.rfind("TextOut(", 0) != 0) continue;
        DrawnText t;
        int used = 0;
        if (std::sscanf(call.c_str(), "TextOut(%d,%d,\"%n", &t.X, &t.Y, &used) < 2 || used == 0) continue;
        const size_t end = call.find("\") font=", static_cast<size_t>(used));
        t.Text = call.substr(static_cast<size_t>(used), end - static_cast<size_t>(used));
        const size_t fontStart = end + 8;
        t.Font = call.substr(fontStart, call.find(" color=", fontStart) - fontStart);
        texts.push_back(t);
    }
    return texts;
}

// The glyphs of a page as one text, in the order drawn.
inline std::string Joined(const std::vector<DrawnText>& texts) {
    std::string s;
    for (const DrawnText& t : texts) s += t.Text;
    return s;
}

// The first glyph drawn of the text; a failure of the test when there is none.
inline const DrawnText& Find(const std::vector<DrawnText>& texts, const std::string& text) {
    static const DrawnText none{-1, -1, "", ""};
    for (const DrawnText& t : texts)
        if (t.Text == text) return t;
    ADD_FAILURE() << "no glyph " << text;
    return none;
}

// A job on the recording printer with the factory code table and the page engine, with round
// pitches (10, 12, 15, 17 and 20 characters per inch) and 6 lines per inch: at 600 dpi a
// 10-pitch cell is 60 pixels wide and a line 100 pixels high.
class PageJob {
public:
    PageJob() : job(host), layout(job, output) {
        DefaultPrintCodes(codes, false);
        ChceckSpecCodes(codes);
        job.Request.CodeList = &codes;
        job.SetOutput(&output);
        job.SetPageEngine(&layout);
        job.Request.OnError = [this](const std::string& message, const std::exception*) { errors.push_back(message); };
        TIniPrint& ini = job.Ini;
        ini.IniFileName = dir.Root() / "SPOOLGATE.INI";
        ini.PrinterName = "Laser";
        ini.PDFPrinterName = "";
        ini.CharPerInch10CPI = 10;
        ini.CharPerInch12CPI = 12;
        ini.CharPerInch15CPI = 15;
        ini.CharPerInch17CPI = 17;
        ini.CharPerInch20CPI = 20;
        ini.LinesPerInch = 6;
        ini.DocT602 = ini.PcFand = ini.IniFontByDoc = ini.TruncateEmptyLinesAtDocumentEnd = false;
    }

    // Prints the data; the pages of every document, as texts.
    bool Print(const std::string& data, int codeMode = 0, int codePage = 852) {
        const std::string file = dir.Root() / ("JOB" + std::to_string(++files_) + ".TXT");
        WriteBytes(file, data);
        const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        job.Request.CodeMode = static_cast<TPrintObject::TCodeMode>(codeMode);
        job.Request.InputCodePage = codePage;
        return job.PrintFile(file, nullptr, false);
    }

    std::vector<std::vector<DrawnText>> TextPages() const {
        std::vector<std::vector<DrawnText>> pages;
        for (const auto& calls : output.Pages()) pages.push_back(DrawnTexts(calls));
        return pages;
    }
    std::vector<DrawnText> Texts() const {
        std::vector<DrawnText> all;
        for (const auto& page : TextPages()) all.insert(all.end(), page.begin(), page.end());
        return all;
    }

    ScratchFolder dir;
    ScriptedEngineHost host;
    TCodeList codes;
    RecordingPageOutput output;
    TPrintObject job;
    TPageEngine layout;
    std::vector<std::string> errors;

private:
    int files_ = 0;
};

}  // namespace sg::test
