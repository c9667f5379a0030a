// A scheduler that accepts the connection and never answers: the printer layer gives up on it
// instead of hanging, lets the program's events run meanwhile, and says why it failed.
#include "platform/CupsWaiting.h"

#include "base/Ansi.h"
#include "platform/PrinterError.h"
#include "platform/TCupsPrinterSystem.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace sg {
namespace {

// A listening socket that nobody accepts from: the kernel completes the connection, then
// nothing more happens.
class SilentScheduler {
public:
    SilentScheduler() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback socket";
        }
        cupsSetServer(("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str());
    }
    ~SilentScheduler() {
        cupsSetServer(nullptr);
        SetCupsWaitHandler(nullptr);
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};

TEST(CupsWaiting, AHungSchedulerIsGivenUpWhenTheProgramSaysSoWithTheRealCause) {
    SilentScheduler scheduler;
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
    SilentScheduler scheduler;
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

}  // namespace
}  // namespace sg
