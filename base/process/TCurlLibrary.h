#pragma once

#include <curl/curl.h>

namespace sg {

// The functions of libcurl that the system calls (mail over SMTP, downloads, time stamps), each
// named without its "curl_" prefix: Curl().easy_perform(handle). libcurl's header still gives
// their types; the library itself is opened the first time a program needs it, so that one that
// never sends anything starts without it and the dozens of libraries it pulls in.
// clang-format off
#define SG_CURL_FUNCTIONS(X)                                                                     \
    X(global_init)                                                                               \
    X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_perform) X(easy_getinfo) X(easy_strerror) \
    X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform)   \
    X(multi_poll) X(multi_info_read)                                                             \
    X(slist_append) X(slist_free_all)                                                            \
    X(url) X(url_cleanup) X(url_set)
// clang-format on

struct TCurlLibrary {
#define SG_CURL_FIELD(name) decltype(&::curl_##name) name = nullptr;
    SG_CURL_FUNCTIONS(SG_CURL_FIELD)
#undef SG_CURL_FIELD
};

// The library's file name.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// libcurl, opened and set up (curl_global_init) on the first call, safely from any thread.
// Raises SpoolgateError when the library or one of its functions cannot be found; the next call
// tries again.
const TCurlLibrary& Curl();

}  // namespace sg
