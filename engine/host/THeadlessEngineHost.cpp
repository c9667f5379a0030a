/*
 * Implements the screenless host. Each message, warning, question, wait text, password request and
 * error becomes one Windows-1250 log line handed to a sink. Questions and the PDF password dialog
 * return the answers fixed at construction. A do-nothing host is also built here, as are the
 * exception descriptions used in error lines.
 */
#include "engine/host/THeadlessEngineHost.h"

#include "base/ErrorDetail.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/text/ShownText.h"

#include <cstdio>
#include <utility>

namespace sg {

namespace {

// Every call does nothing; a question answers No and the password dialog returns none.
class TNullEngineHost : public IEngineHost {
public:
    void ShowWarning(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
    THostAnswer AskQuestion(const std::string&, bool) override { return THostAnswer::No; }
    void ShowWaitWindow(const std::string&) override {}
    void HideWaitWindow() override {}
    std::optional<std::string> AskPdfPassword(const std::string&, const std::string&) override { return std::nullopt; }
    void ProcessEvents() override {}
    void ShowError(const std::string&, const std::exception*) override {}
};

// Control bytes are escaped first; the escaped Windows-1250 line is then converted to UTF-8 and
// ends in exactly one newline.
void WriteToStandardError(const std::string& line) {
    // A name of another user's choosing in it is shown, not obeyed by the terminal.
    const std::string text = AnsiToUtf8(EscapeControlsKeepingLines(line)) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

const char* AnswerText(THostAnswer answer) {
    switch (answer) {
    case THostAnswer::Yes:
        return "Ano";
    case THostAnswer::No:
        return "Ne";
    case THostAnswer::Cancel:
        return "Storno";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

}  // namespace

IEngineHost& NullEngineHost() {
    // One instance for the whole program, built on the first call and shared by every caller.
    static TNullEngineHost host;
    return host;
}

std::string DescribeException(const std::exception& error) {
    if (const auto* own = dynamic_cast<const SpoolgateError*>(&error)) {
        return std::string(own->ClassName()) + ": " + own->Message();
    }
    return error.what();
}

std::string DescribeException(const std::string& message, const std::exception& error) {
    // A user reads it: the class of the exception is no news to him.
    return ExceptionDetail(message, error.what());
}

THeadlessEngineHost::THeadlessEngineHost() : THeadlessEngineHost(TAnswers{}) {}

THeadlessEngineHost::THeadlessEngineHost(TAnswers answers, TLogSink sink)
    : answers_(std::move(answers)), sink_(sink ? std::move(sink) : TLogSink(WriteToStandardError)) {}

void THeadlessEngineHost::Log(const std::string& line) const { sink_(line); }

// The prefix literals are UTF-8 in the source and are converted to Windows-1250 like the rest of
// the line.
void THeadlessEngineHost::ShowWarning(const std::string& message) { Log(Utf8ToAnsi("Varování: ") + message); }

void THeadlessEngineHost::ShowMessage(const std::string& message) { Log(Utf8ToAnsi("Zpráva: ") + message); }

THostAnswer THeadlessEngineHost::AskQuestion(const std::string& message, bool withCancel) {
    THostAnswer answer = answers_.Question;
    // Cancel is only returned where the question offers it; otherwise it becomes No, and the log
    // shows the answer actually returned.
    if (answer == THostAnswer::Cancel && !withCancel) answer = THostAnswer::No;
    Log(Utf8ToAnsi("Otázka: ") + message + " -> " + AnswerText(answer));
    return answer;
}

void THeadlessEngineHost::ShowWaitWindow(const std::string& text) {
    waitVisible_ = true;
    Log(Utf8ToAnsi("Čekání: ") + text);
}

// Only the flag changes; nothing is logged.
void THeadlessEngineHost::HideWaitWindow() { waitVisible_ = false; }

std::optional<std::string> THeadlessEngineHost::AskPdfPassword(const std::string& fileName, const std::string&) {
    // Only whether a password is configured is logged, never its text; the proposed name is
    // ignored.
    Log(Utf8ToAnsi("Heslo PDF souboru [") + fileName +
        "]: " + (answers_.PdfPassword ? Utf8ToAnsi("zadáno") : Utf8ToAnsi("nezadáno")));
    return answers_.PdfPassword;
}

void THeadlessEngineHost::ShowError(const std::string& message, const std::exception* error) {
    std::string line = Utf8ToAnsi("Chyba: ") + message;
    const std::string detail = error != nullptr ? DescribeException(message, *error) : std::string();
    // With no exception, or one whose text adds nothing to the message, the line gets no
    // parentheses.
    if (!detail.empty()) line += " (" + detail + ")";
    Log(line);
}

}  // namespace sg
