#pragma once

#include <cups/cups.h>
// The PPD functions are marked as deprecated, but CUPS 2 still serves and reads PPD files.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace sg {

// The functions of the CUPS client library that the printer layer calls, under their own names:
// Cups().cupsGetDests2(...). The library's headers still give their types; the library itself is
// opened the first time a program talks to CUPS, so that one that never does starts without it
// and the dozens of libraries it pulls in.
// clang-format off
#define SG_CUPS_FUNCTIONS(X)                                                                               \
    X(cupsAddOption) X(cupsGetOption) X(cupsFreeOptions) X(cupsServer) X(cupsEncryption) X(cupsSetServer)  \
    X(cupsSetEncryption)                                                                                   \
    X(cupsGetDests2) X(cupsGetNamedDest) X(cupsFreeDests) X(cupsCopyDestInfo) X(cupsFreeDestInfo)          \
    X(cupsFindDestDefault) X(cupsFindDestSupported) X(cupsGetDestMediaByName)                              \
    X(cupsLocalizeDestMedia) X(cupsLocalizeDestValue)                                                      \
    X(cupsCreateJob) X(cupsStartDocument) X(cupsWriteRequestData) X(cupsFinishDocument) X(cupsCancelJob2)  \
    X(cupsDoRequest) X(cupsLastError) X(cupsLastErrorString) X(cupsGetPPD3)                                \
    X(httpAddrGetList) X(httpAddrFreeList) X(httpConnect2) X(httpSetTimeout) X(httpClose)                  \
    X(ippNewRequest) X(ippAddString) X(ippAddStrings) X(ippDelete) X(ippPort) X(cupsUser) X(ippAddBoolean)   \
    X(ippFindAttribute) X(ippFirstAttribute) X(ippNextAttribute) X(ippGetCollection) X(ippGetCount)        \
    X(ippGetGroupTag) X(ippGetValueTag) X(ippGetName) X(ippGetInteger) X(ippGetResolution) X(ippGetString) \
    X(ppdOpenFile) X(ppdFindOption) X(ppdClose) X(pwgMediaForPPD) X(pwgMediaForPWG)
// clang-format on

struct TCupsLibrary {
#define SG_CUPS_FIELD(name) decltype(&::name) name = nullptr;
    SG_CUPS_FUNCTIONS(SG_CUPS_FIELD)
#undef SG_CUPS_FIELD
};
#pragma GCC diagnostic pop

// The library's file name.
inline constexpr const char* kCupsLibraryFile = "libcups.so.2";

// The CUPS client library, opened on the first call, safely from any thread. Raises
// SpoolgateError when the library or one of its functions cannot be found; the next call tries
// again.
const TCupsLibrary& Cups();

}  // namespace sg
