#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace sg::test {

// A CUPS scheduler host that drops every packet, as one behind a firewall or gone from the
// network: a connect to it gets no answer at all and waits until its client gives up. It is a
// loopback listener whose listen queue is kept full, so that the kernel drops each new connection
// request (unlike SilentScheduler, whose connections are taken and then never answered).
//
//     DroppingScheduler dropping;
//     cupsSetServer(dropping.Address().c_str());   // or CUPS_SERVER for a program
class DroppingScheduler {
public:
    DroppingScheduler();
    ~DroppingScheduler();
    DroppingScheduler(const DroppingScheduler&) = delete;
    DroppingScheduler& operator=(const DroppingScheduler&) = delete;

    // "127.0.0.1:port".
    std::string Address() const;
    // Whether the process waits for a connect to this host now.
    bool Connecting(pid_t pid) const;

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> queued_;  // the connections that fill the queue
};

}  // namespace sg::test
