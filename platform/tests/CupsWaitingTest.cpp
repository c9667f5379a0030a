// A scheduler that accepts the connection and never answers: the printer layer gives up on it
// instead of hanging, lets the program's events run meanwhile, and says why it failed.
#include "platform/printing/CupsWaiting.h"

#include "base/text/Ansi.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TAwaitedCall.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/DroppingScheduler.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/SilentScheduler.h"
#include "testsupport/SkipRules.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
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
        SetCupsCallWaiter(nullptr);
    }

private:
    test::SilentScheduler silent_;
};

TEST(CupsWaiting, AHungSchedulerIsGivenUpWhenTheProgramSaysSoWithTheRealCause) {
    SilentCups scheduler;
    int rounds = 0;
    std::thread::id waitedOn;
    // The program's events run while it waits, on its own thread; a quit is asked for in the third
    // round.
    SetCupsCallWaiter([&rounds, &waitedOn](const TCupsWaitFor& waitFor) {
        waitedOn = std::this_thread::get_id();
        while (!waitFor(std::chrono::milliseconds(100))) {
            if (++rounds == 3) return false;
        }
        return true;
    });
    const auto start = std::chrono::steady_clock::now();
    try {
        (void)TCupsPrinterSystem().Queues();
        ADD_FAILURE() << "a silent scheduler answered";
    } catch (const PrinterError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Nelze zjistit seznam"), std::string::npos) << text;
        EXPECT_EQ(text.find("Success"), std::string::npos) << text;
        EXPECT_NE(text.find(Utf8ToAnsi("přerušeno")), std::string::npos) << text;
        EXPECT_TRUE(e.Unanswered());
    }
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(waitedOn, std::this_thread::get_id());
    // Within a second of the quit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1300));
}

TEST(CupsWaiting, ASilentSchedulerIsGivenUpAfterTheLimit) {
    SilentCups scheduler;
    const test::ScopedEnv limit("SPOOLGATE_CUPS_SILENCE_SECONDS", "3");
    int rounds = 0;
    SetCupsCallWaiter([&rounds](const TCupsWaitFor& waitFor) {
        while (!waitFor(std::chrono::seconds(1))) ++rounds;  // events ran every second, no quit
        return true;
    });
    try {
        (void)TCupsPrinterSystem().Queues();
        ADD_FAILURE() << "a silent scheduler answered";
    } catch (const PrinterError& e) {
        EXPECT_NE(AnsiToUtf8(e.what()).find("neodpověděl do 3 s"), std::string::npos) << e.what();
    }
    EXPECT_GE(rounds, 2);
}

// A host that drops every packet leaves the connect itself without an answer: given up at once when
// the program says so, and at the silence limit otherwise, with the words for each.
TEST(CupsWaiting, AConnectThatGetsNoAnswerIsGivenUpLikeASilentScheduler) {
    test::DroppingScheduler dropping;
    cupsSetServer(dropping.Address().c_str());
    const test::ScopedEnv limit("SPOOLGATE_CUPS_SILENCE_SECONDS", "3");
    struct Case {
        bool quit;
        const char* why;
        std::string where;
    };
    for (const Case& c : {Case{true, "čekání na plánovač tisku bylo přerušeno", ""},
                          Case{false, "neodpověděl do 3 s", dropping.Address()}}) {
        SCOPED_TRACE(c.why);
        SetCupsCallWaiter([&c](const TCupsWaitFor& waitFor) {
            while (!waitFor(std::chrono::milliseconds(100))) {
                if (c.quit) return false;
            }
            return true;
        });
        const auto start = std::chrono::steady_clock::now();
        try {
            (void)TCupsPrinterSystem().Queues();
            ADD_FAILURE() << "a host that drops every packet answered";
        } catch (const PrinterError& e) {
            const std::string text = AnsiToUtf8(e.what());
            EXPECT_NE(text.find(c.where), std::string::npos) << text;
            EXPECT_NE(text.find(c.why), std::string::npos) << text;
        }
        // Loosely: far above the time asked, far below the whole connect time-out of 10 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(c.quit ? 1 : 8));
    }
    cupsSetServer(nullptr);
    SetCupsCallWaiter(nullptr);
}

// A program with other work (the monitor) waits only so long: the call goes on by itself, the
// scheduler is asked nothing more until it ends, and its end is told, unanswered at the limit or
// answered once the scheduler answers again.
TEST(CupsWaiting, ACallThatOutlastsTheProgramsPatienceGoesOnByItself) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    const test::ScopedEnv limit("SPOOLGATE_CUPS_SILENCE_SECONDS", "2");
    test::CupsTestServer cups;
    cups.AddPpdQueue("Office_Laser", std::string(SG_TEST_DATA_DIR) + "/office-laser.ppd");
    SetCupsCallPatience(std::chrono::milliseconds(300));
    struct TReset {
        ~TReset() { SetCupsCallPatience(std::chrono::milliseconds(0)); }
    } reset;
    TCupsPrinterSystem system;
    const auto awaitedCall = [&system](std::chrono::milliseconds within) {
        const auto start = std::chrono::steady_clock::now();
        try {
            (void)system.Attributes("Office_Laser");
        } catch (const PrinterError& e) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, within);
            EXPECT_TRUE(e.Unanswered());
            return e.Awaited();
        }
        ADD_FAILURE() << "a hung scheduler answered";
        return std::shared_ptr<const TAwaitedCall>();
    };
    const auto endOf = [](const std::shared_ptr<const TAwaitedCall>& call) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (call->End() == TAwaitedCall::TEnd::Waiting && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return call->End();
    };
    cups.Pause();
    const std::shared_ptr<const TAwaitedCall> first = awaitedCall(std::chrono::seconds(2));
    ASSERT_NE(first, nullptr);
    // Meanwhile every call fails at once, with the same call to wait for.
    EXPECT_EQ(awaitedCall(std::chrono::milliseconds(200)), first);
    ASSERT_EQ(endOf(first), TAwaitedCall::TEnd::Unanswered);
    EXPECT_NE(AnsiToUtf8(first->Error().what()).find("neodpověděl do 2 s"), std::string::npos) << first->Error().what();
    // Asked again: the scheduler answers in the meantime.
    const std::shared_ptr<const TAwaitedCall> second = awaitedCall(std::chrono::seconds(2));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    cups.Resume();
    EXPECT_EQ(endOf(second), TAwaitedCall::TEnd::Answered);
    EXPECT_FALSE(system.Attributes("Office_Laser").media.empty());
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

// A real scheduler with a queue that has a driver (a PPD), hung (stopped, as a scheduler that took
// the connection and never answers): every call of the printer layer gives up within the silence
// limit, says that the scheduler did not answer, and never that the installed printer is missing.
TEST(CupsWaiting, EveryCallGivesUpOnAHungSchedulerWithinTheLimit) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    const test::ScopedEnv limit("SPOOLGATE_CUPS_SILENCE_SECONDS", "2");
    test::CupsTestServer cups;
    cups.AddPpdQueue("Office_Laser", std::string(SG_TEST_DATA_DIR) + "/office-laser.ppd");
    TCupsPrinterSystem system;
    const std::string scheduler = system.Scheduler();
    const TJobTicket ticket{"FAKTURA.TXT", std::string(kPdfDocument), {}};
    // Made while the scheduler answered, its document sent once it hangs.
    const std::unique_ptr<IPrintJob> job = system.StartJob("Office_Laser", ticket);
    const int id = job->Id();
    cups.Pause();
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Queues", [&] { (void)system.Queues(); }},
        {"DefaultQueue", [&] { (void)system.DefaultQueue(); }},
        {"Attributes", [&] { (void)system.Attributes("Office_Laser"); }},
        {"StartJob", [&] { (void)system.StartJob("Office_Laser", ticket); }},
        {"Finish",
         [&] {
             job->Write(std::string(256 * 1024, 'x'));
             job->Finish();
         }},
        {"AskJob", [&] { (void)system.AskJob(scheduler, "Office_Laser", id, ticket.title); }},
        {"FindJob", [&] { (void)system.FindJob(scheduler, "Office_Laser", "urn:uuid:0"); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const auto start = std::chrono::steady_clock::now();
        try {
            call();
            ADD_FAILURE() << "a hung scheduler answered";
        } catch (const PrinterError& e) {
            const std::string text = AnsiToUtf8(e.what());
            EXPECT_NE(text.find("neodpověděl do 2 s"), std::string::npos) << text;
            EXPECT_EQ(text.find("není nainstalována"), std::string::npos) << text;
            EXPECT_TRUE(e.Unanswered()) << text;
        }
        // The limit, a second of grace, and more for a loaded machine: far below what the client
        // library's own waits would take.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(system.CancelJob(scheduler, "Office_Laser", id));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    cups.Resume();
}

}  // namespace
}  // namespace sg
