#include "testsupport/LoopbackHttps.h"

#include "testsupport/TestFiles.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace sg::test {

LoopbackHttps::LoopbackHttps() {
    const std::string dir = folder_.Path();
    // The served folder exists before the server starts, so a test can fill Root() at any time.
    std::filesystem::create_directories(dir + "www");
    const int made = ChildProcess::Run(
        "/usr/bin/openssl",
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", dir + "key.pem",
         "-out", CaFile(), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
        {}, dir + "openssl");
    // The server needs the key and the certificate, so it is not started without them.
    if (made != 0) throw std::runtime_error("openssl could not make the server's certificate");
    server_ = std::make_unique<ChildProcess>("/usr/bin/python3",
                                             std::vector<std::string>{SG_TESTSUPPORT_DIR "/loopback_https.py", Root(),
                                                                      CaFile(), dir + "key.pem", dir + "requests.log"},
                                             std::vector<std::pair<std::string, std::string>>{}, dir + "server");
    WaitUntil(
        [&] {
            // atoi gives 0 while the output is empty or has no digits yet, so the poll keeps
            // waiting for up to 10 seconds.
            port_ = std::atoi(server_->Stdout().c_str());
            return port_ > 0;
        },
        std::chrono::seconds(10));
    // On a timeout, the server's error output explains why it did not start.
    if (port_ <= 0) throw std::runtime_error("the loopback HTTPS server did not start: " + server_->Stderr());
}

LoopbackHttps::~LoopbackHttps() = default;

std::string LoopbackHttps::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttps::Requests() const {
    std::vector<std::string> paths;
    std::istringstream in(ReadAll(folder_.Path() + "requests.log"));
    for (std::string line; std::getline(in, line);) paths.push_back(line);
    return paths;
}

std::string LoopbackHttps::DeadUrl(const std::string& path) {
    // A port the system just gave out and that nobody listens on once the socket is closed.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0, so bind lets the system pick a free port, and getsockname reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
}

}  // namespace sg::test
