#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

namespace sg::test {

// Until the end of the scope, this process writes no file beyond `bytes` (RLIMIT_FSIZE, with
// SIGXFSZ ignored): a write that crosses the limit stops there and the next one fails with EFBIG,
// as on a disk that has just filled.
class FileSizeLimit {
public:
    explicit FileSizeLimit(off_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t handler_ = SIG_DFL;
};

}  // namespace sg::test
