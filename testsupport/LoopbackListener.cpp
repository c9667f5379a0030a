#include "testsupport/LoopbackListener.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sg::test {

int ListenOnLoopback(int backlog, sockaddr_in& address, const char* what) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port asks bind for any free port, and getsockname later writes the chosen one
    // into address.
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is saved before close can overwrite it.
        const std::string why = std::strerror(errno);
        if (listener >= 0) ::close(listener);
        throw std::runtime_error(std::string("no loopback socket for ") + what + ": " + why);
    }
    return listener;
}

}  // namespace sg::test
