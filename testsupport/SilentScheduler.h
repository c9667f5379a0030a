#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace sg::test {

// A CUPS scheduler that has gone silent: it listens on a port of its own on 127.0.0.1, takes every
// connection and never answers on any of them, until it goes. One that hangs up instead closes
// each connection, unanswered, once the request has come.
//
//     SilentScheduler silent;
//     cupsSetServer(silent.Address().c_str());   // or CUPS_SERVER for a program
class SilentScheduler {
public:
    // onConnection runs on the scheduler's own thread as each connection is taken, while its
    // client waits for the answer.
    explicit SilentScheduler(std::function<void()> onConnection = {}, bool hangUp = false);
    ~SilentScheduler();
    SilentScheduler(const SilentScheduler&) = delete;
    SilentScheduler& operator=(const SilentScheduler&) = delete;

    // "127.0.0.1:port".
    std::string Address() const;

private:
    void Hold();

    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::function<void()> onConnection_;
    bool hangUp_;
    std::vector<int> held_;
    std::thread holder_;
};

}  // namespace sg::test
