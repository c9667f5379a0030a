/*
 * Stands in for a job's output side. The test sets the printer list, the default, text-only and
 * PDF printers, and the failure flags as public fields, and each start, end, abort and raw print
 * appends a line to events. printing_ becomes true after a successful StartPrinter or StartPdf and
 * false after EndOutput or AbortOutput. Abort only sets the flag that IsAborted reports.
 */
#pragma once

#include "engine/IJobOutput.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sg::test {

// An output side with a fixed printer list that records what the job does with it.
class FakeJobOutput : public IJobOutput {
public:
    std::vector<std::string> printers = {"Laser", "Matrix", "PDFCreator"};
    std::string defaultPrinter = "Laser";
    std::vector<std::string> textOnly = {"Matrix"};
    std::string pdfPrinter = "PDFCreator";  // what FindPdfPrinter finds; empty: none
    bool failStart = false, failEnd = false, failRaw = false;

    std::vector<std::string> events;  // "printer NAME TITLE", "pdf", "end", "abort", "raw NAME"
    TPageSetup setup;
    std::string rawData;

    // The match ignores ASCII case but returns the name as it is listed, so "laser" finds "Laser".
    std::optional<std::string> FindPrinter(const std::string& name) override {
        for (const std::string& p : printers) {
            if (Upper(p) == Upper(name)) return p;
        }
        return std::nullopt;
    }
    bool AnyPrinterInstalled() override { return !printers.empty(); }
    std::string DefaultPrinter() override { return defaultPrinter; }
    // The name asked for is ignored; only pdfPrinter decides the result.
    std::optional<std::string> FindPdfPrinter(const std::string&) override {
        if (pdfPrinter.empty()) return std::nullopt;
        return pdfPrinter;
    }
    // Unlike FindPrinter, this is an exact, case-sensitive match.
    bool IsTextOnlyPrinter(const std::string& printer) override {
        return std::find(textOnly.begin(), textOnly.end(), printer) != textOnly.end();
    }
    // With failStart set, it throws before recording anything, so events and setup stay unchanged
    // and printing stays false.
    void StartPrinter(const std::string& printer, const TPageSetup& s, const std::string& title) override {
        if (failStart) throw std::runtime_error("Nelze inicializovat tiskarnu");
        events.push_back("printer " + printer + " " + title);
        setup = s;
        printing_ = true;
    }
    void StartPdf(const TPageSetup& s) override {
        if (failStart) throw std::runtime_error("Chyba PDF");
        events.push_back("pdf");
        setup = s;
        printing_ = true;
    }
    bool IsPrinting() const override { return printing_; }
    bool IsAborted() const override { return aborted_; }
    // printing_ is cleared before failEnd throws, so a failed end records no "end", and a later
    // AbortOutput records no "abort".
    void EndOutput() override {
        printing_ = false;
        if (failEnd) throw std::runtime_error("disk full");
        events.push_back("end");
    }
    // "abort" is recorded only while output is running, so an abort after EndOutput adds nothing.
    void AbortOutput() noexcept override {
        if (printing_) events.push_back("abort");
        printing_ = false;
    }
    // The title is ignored, and rawData keeps only the last data written.
    void PrintRaw(const std::string& printer, const std::string&, std::string_view data) override {
        if (failRaw) throw std::runtime_error("printer gone");
        events.push_back("raw " + printer);
        rawData = data;
    }
    void Abort() { aborted_ = true; }

private:
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    static std::string Upper(std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    bool printing_ = false;
    bool aborted_ = false;
};

}  // namespace sg::test
