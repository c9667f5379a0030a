#pragma once

#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace sg::test {

// A loopback HTTPS server for one test: serves the files of its Root() folder by GET on
// 127.0.0.1, with a certificate of its own made by openssl that only a client given CaFile()
// trusts. Paths below "/stall/" promise a body and never send it. It keeps the path of every
// request it got.
class LoopbackHttps {
public:
    LoopbackHttps();
    ~LoopbackHttps();
    LoopbackHttps(const LoopbackHttps&) = delete;
    LoopbackHttps& operator=(const LoopbackHttps&) = delete;

    // The served folder, ending in "/".
    std::string Root() const { return folder_.Path() + "www/"; }
    std::string CaFile() const { return folder_.Path() + "cert.pem"; }
    // "https://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    // The paths asked for so far, in order.
    std::vector<std::string> Requests() const;

    // A loopback address where nothing listens.
    static std::string DeadUrl(const std::string& path);

private:
    ScratchFolder folder_{"https"};
    std::unique_ptr<ChildProcess> server_;
    int port_ = 0;
};

}  // namespace sg::test
