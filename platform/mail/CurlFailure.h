#pragma once

#include <curl/curl.h>

#include <string>

namespace sg {

// Why a transfer of libcurl (a mail, a download) failed, in Czech and UTF-8, for the failures a
// user can act on: an address that is no address, no server under the name, none listening, no answer in time, no encryption
// offered, a certificate that does not verify, a connection that broke. Any other failure gives
// the library's own text (its error buffer, else its text for the code).
std::string CurlFailureText(CURLcode code, const char* errorBuffer);

}  // namespace sg
