// A scheduler that accepts the connection and never answers: the printer layer gives up on it
// instead of hanging, lets the program's events run meanwhile, and says why it failed.
#include "platform/printing/CupsWaiting.h"

#include "base/text/Ansi.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/DroppingScheduler.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/SilentScheduler.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace sg {
namespace {

// The client library pointed at a scheduler that never answers.
class SilentCups {
public:
    explicit SilentCups(bool hangUp = false) : silent_({}, hangUp) { cupsSetServer(silent_.Address().c_str()); }
    ~SilentCups() {
        cupsSetServer(nullptr);
        SetCupsWaitHandler(nullptr);
    }

private:
    test::SilentScheduler silent_;
};

TEST(CupsWaiting, AHungSchedulerIsGivenUpWhenTheProgramSaysSoWithTheRealCause) {
    SilentCups scheduler;
    int calls = 0;
    SetCupsWaitHandler([&calls] { return ++calls < 3; });  // a quit asked for during the third second
    const auto start = std::chrono::steady_clock::now();
    try {
        (void)TCupsPrinterSystem().Queues();
        ADD_FAILURE() << "a silent scheduler answered";
    } catch (const PrinterError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Nelze zjistit seznam"), std::string::npos) << text;
        EXPECT_EQ(text.find("Success"), std::string::npos) << text;
        EXPECT_NE(text.find(Utf8ToAnsi("přerušeno")), std::string::npos) << text;
    }
    EXPECT_EQ(calls, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kCupsSilenceLimitSeconds));
}

TEST(CupsWaiting, ASilentSchedulerIsGivenUpAfterTheLimit) {
    SilentCups scheduler;
    int calls = 0;
    SetCupsWaitHandler([&calls] { return ++calls > 0; });  // events ran every second, no quit
    try {
        (void)TCupsPrinterSystem().Queues();
        ADD_FAILURE() << "a silent scheduler answered";
    } catch (const PrinterError& e) {
        EXPECT_NE(std::string(e.what()).find(Utf8ToAnsi("neodpověděl")), std::string::npos) << e.what();
    }
    EXPECT_GE(calls, kCupsSilenceLimitSeconds - 1);
}

// A host that drops every packet leaves the connect itself without an answer. It is asked about
// once a second, as a silent scheduler is: given up a second after the program says so, and at the
// silence limit otherwise, with the words for each.
TEST(CupsWaiting, AConnectThatGetsNoAnswerIsGivenUpLikeASilentScheduler) {
    test::DroppingScheduler dropping;
    cupsSetServer(dropping.Address().c_str());
    const test::ScopedEnv limit("SPOOLGATE_CUPS_SILENCE_SECONDS", "3");
    struct Case {
        bool quit;
        int asked;
        const char* why;
    };
    for (const Case& c :
         {Case{true, 1, "čekání na plánovač tisku bylo přerušeno"}, Case{false, 3, "neodpověděl do 3 s"}}) {
        SCOPED_TRACE(c.why);
        int asked = 0;
        SetCupsWaitHandler([&asked, &c] {
            ++asked;
            return !c.quit;
        });
        const auto start = std::chrono::steady_clock::now();
        try {
            (void)TCupsPrinterSystem().Queues();
            ADD_FAILURE() << "a host that drops every packet answered";
        } catch (const PrinterError& e) {
            const std::string text = AnsiToUtf8(e.what());
            EXPECT_NE(text.find(dropping.Address()), std::string::npos) << text;
            EXPECT_NE(text.find(c.why), std::string::npos) << text;
        }
        EXPECT_EQ(asked, c.asked);
        // Loosely: far above the seconds asked, far below the whole connect time-out of 10 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    }
    cupsSetServer(nullptr);
    SetCupsWaitHandler(nullptr);
}

// A program that runs the printer layer's calls aside (the monitor, on a thread of their own): each
// call goes through its runner, the wait is asked on the thread that waits, and what failed there
// comes back to the caller with its cause.
TEST(CupsWaiting, CallsGoThroughTheProgramsRunnerAndTheirFailuresComeBack) {
    test::SilentScheduler silent;
    const test::ScopedEnv server("CUPS_SERVER", silent.Address());  // the client library of every thread
    int runs = 0;
    std::thread::id waitedOn;
    SetCupsCallRunner([&runs](const std::function<void()>& work) {
        ++runs;
        std::thread(work).join();
    });
    SetCupsWaitHandler([&waitedOn] {
        waitedOn = std::this_thread::get_id();
        return false;  // the program ends
    });
    try {
        (void)TCupsPrinterSystem().Queues();
        ADD_FAILURE() << "a silent scheduler answered";
    } catch (const PrinterError& e) {
        EXPECT_NE(std::string(e.what()).find(Utf8ToAnsi("přerušeno")), std::string::npos) << e.what();
    }
    SetCupsCallRunner(nullptr);
    SetCupsWaitHandler(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_NE(waitedOn, std::thread::id());
    EXPECT_NE(waitedOn, std::this_thread::get_id());
}

// A scheduler that hangs up without an answer is reported so, once, not with the C library's text
// of whatever errno held ("Success").
TEST(CupsWaiting, ASchedulerThatHangsUpIsReportedSo) {
    SilentCups scheduler(true);
    const std::string why = ": spojení s plánovačem tisku se přerušilo bez odpovědi";
    const std::pair<std::function<void()>, std::string> calls[] = {
        {[] {
             (void)TCupsPrinterSystem().StartJob("Kasa", {"x", std::string(kRawDocument), {}});
         },
         "Tiskárna [Kasa] nepřijala tiskovou úlohu" + why},
        {[] { (void)TCupsPrinterSystem().Queues(); }, "Nelze zjistit seznam tiskáren" + why},
    };
    for (const auto& [call, message] : calls) {
        errno = ENOENT;  // left over from earlier work
        try {
            call();
            ADD_FAILURE() << "answered: " << message;
        } catch (const PrinterError& e) {
            EXPECT_EQ(AnsiToUtf8(e.what()), message);
            EXPECT_TRUE(e.Unanswered());  // whatever was asked may have happened
        }
    }
}

}  // namespace
}  // namespace sg
