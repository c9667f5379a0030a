/*
 * Tests the two engine hosts. THeadlessEngineHost writes each call as one prefixed line to a
 * callback and answers from fixed answers that are given when it is built. ScriptedEngineHost
 * records each call as an event and answers questions and password requests from a queue of
 * scripted answers. It throws std::logic_error when a dialog comes that no script matches.
 */
#include "engine/host/THeadlessEngineHost.h"
#include "testsupport/ScriptedEngineHost.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sg {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// lines is declared before host, so it is built before the host's logging callback can push to it
// and is destroyed after the host. Each line is converted to UTF-8, so the expectations can be
// written in UTF-8.
struct LoggedHost {
    std::vector<std::string> lines;
    THeadlessEngineHost host;
    explicit LoggedHost(THeadlessEngineHost::TAnswers answers)
        : host(std::move(answers), [this](const std::string& line) { lines.push_back(AnsiToUtf8(line)); }) {}
};

TEST(HeadlessEngineHost, LogsEveryMessageAndAnswersAsConfigured) {
    // Every question is answered Yes, and every PDF password request is answered "tajne".
    LoggedHost logged({THostAnswer::Yes, std::string("tajne")});
    THeadlessEngineHost& host = logged.host;

    host.ShowWarning(Utf8ToAnsi("Nenalezena tiskárna [X]"));
    EXPECT_EQ(host.AskQuestion("Smazat?", false), THostAnswer::Yes);
    host.ShowWaitWindow(Utf8ToAnsi("Čekejte prosím"));
    EXPECT_TRUE(host.WaitWindowVisible());
    host.HideWaitWindow();
    EXPECT_FALSE(host.WaitWindowVisible());
    // The log line only says that a password was entered, and the loop below checks that neither
    // the answer nor the proposed password appears in any line.
    EXPECT_EQ(host.AskPdfPassword("A.PDF", "navrh"), std::optional<std::string>("tajne"));
    const IoError error("nelze zapsat", "/x");
    host.ShowError(Utf8ToAnsi("Chyba při tisku"), &error);
    // An exception whose text the message says already, or begins with, adds only the rest.
    const IoError said(Utf8ToAnsi("Soubor [a.PDF] nelze uložit (Not a directory)"), "/a.PDF");
    // The exception's text is the same as the message, so the line adds no parenthesis.
    host.ShowError(said.what(), &said);
    const IoError headed(Utf8ToAnsi("Tiskárnu [T] nelze otevřít. Tiskárna [T] nepřijala tiskovou úlohu"), "");
    // The message is the start of the exception's text, so only the rest, "Tiskárna [T] nepřijala
    // tiskovou úlohu", is added in parentheses.
    host.ShowError(Utf8ToAnsi("Tiskárnu [T] nelze otevřít."), &headed);

    EXPECT_THAT(logged.lines,
                ElementsAre("Varování: Nenalezena tiskárna [X]", "Otázka: Smazat? -> Ano", "Čekání: Čekejte prosím",
                            "Heslo PDF souboru [A.PDF]: zadáno", "Chyba: Chyba při tisku (nelze zapsat)",
                            "Chyba: Soubor [a.PDF] nelze uložit (Not a directory)",
                            "Chyba: Tiskárnu [T] nelze otevřít. (Tiskárna [T] nepřijala tiskovou úlohu)"));
    for (const std::string& line : logged.lines) {
        EXPECT_THAT(line, Not(HasSubstr("tajne")));
        EXPECT_THAT(line, Not(HasSubstr("navrh")));
    }
}

TEST(HeadlessEngineHost, CancelWithoutCancelButtonReadsAsNo) {
    LoggedHost logged({THostAnswer::Cancel, std::nullopt});
    // The configured Cancel turns into No when the question offers no cancel button, and it stays
    // Cancel when one is offered.
    EXPECT_EQ(logged.host.AskQuestion("?", false), THostAnswer::No);
    EXPECT_EQ(logged.host.AskQuestion("?", true), THostAnswer::Cancel);
    EXPECT_EQ(logged.host.AskPdfPassword("A.PDF", ""), std::nullopt);
}

TEST(ScriptedEngineHost, RecordsCallsInOrderAndAnswersFromScript) {
    test::ScriptedEngineHost host;
    host.ScriptQuestion(THostAnswer::Cancel);
    host.ScriptPdfPassword(std::nullopt);
    int pumped = 0;
    host.OnProcessEvents = [&pumped] { ++pumped; };

    host.ShowWaitWindow("w");
    EXPECT_EQ(host.AskQuestion("q", true), THostAnswer::Cancel);
    EXPECT_EQ(host.AskPdfPassword("B.PDF", "p"), std::nullopt);
    host.ProcessEvents();
    host.ShowError("e", nullptr);
    host.HideWaitWindow();

    using C = test::ScriptedEngineHost::CallKind;
    // The third field of each event is empty here, and the password event records the file name.
    // The proposed password is kept apart and read through LastProposedPassword.
    EXPECT_THAT(host.Events(), ElementsAre(test::ScriptedEngineHost::Event{C::ShowWait, "w", ""},
                                           test::ScriptedEngineHost::Event{C::Question, "q", ""},
                                           test::ScriptedEngineHost::Event{C::PdfPassword, "B.PDF", ""},
                                           test::ScriptedEngineHost::Event{C::ProcessEvents, "", ""},
                                           test::ScriptedEngineHost::Event{C::Error, "e", ""},
                                           test::ScriptedEngineHost::Event{C::HideWait, "", ""}));
    // ProcessEvents calls the OnProcessEvents hook once, besides recording its event.
    EXPECT_EQ(pumped, 1);
    EXPECT_EQ(host.LastProposedPassword(), "p");
    EXPECT_TRUE(host.ScriptsUsed());
}

TEST(ScriptedEngineHost, UnexpectedDialogsFailLoudly) {
    test::ScriptedEngineHost host;
    EXPECT_THROW(host.AskQuestion("q", true), std::logic_error);
    EXPECT_THROW(host.AskPdfPassword("A.PDF", ""), std::logic_error);
    host.ScriptQuestion(THostAnswer::Cancel);
    // A scripted Cancel for a question that offers no cancel button throws as well.
    EXPECT_THROW(host.AskQuestion("q", false), std::logic_error);
}

}  // namespace
}  // namespace sg
