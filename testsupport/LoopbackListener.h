#pragma once

#include <netinet/in.h>

namespace sg::test {

// A TCP socket listening on 127.0.0.1 at a port the system chose, with a queue of backlog
// connections; address gets its address and port. Throws std::runtime_error ("no loopback socket
// for <what>: <why>").
int ListenOnLoopback(int backlog, sockaddr_in& address, const char* what);

}  // namespace sg::test
