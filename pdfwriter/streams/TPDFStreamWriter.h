#pragma once

#include <cstddef>
#include <optional>

#include "pdfwriter/streams/IPDFStreamStage.h"
#include "pdfwriter/streams/TOutputFileStage.h"
#include "pdfwriter/streams/TRC4Stage.h"

namespace sg {

class TPDFOutputFile;
class TPDFSecurity;

// The bytes of one stream object after its dictionary, the only way stream data reaches the
// file: "stream", the bytes through the object's cipher when the document is protected, CR LF
// and "endstream". The bytes may come in any number of pieces and are never gathered here; a
// compressed stream comes already deflated (TFlateStage), its length stated in the dictionary.
class TPDFStreamWriter {
public:
    // Writes "stream" and its line end. security: null for an unprotected document.
    TPDFStreamWriter(TPDFOutputFile& file, const TPDFSecurity* security, int objectNumber);
    TPDFStreamWriter(const TPDFStreamWriter&) = delete;
    TPDFStreamWriter& operator=(const TPDFStreamWriter&) = delete;

    void Write(const void* data, std::size_t length);
    // Ends the stage chain, then CR LF and "endstream" with its line end.
    void Close();

private:
    TPDFOutputFile& file_;
    TOutputFileStage fileStage_;
    std::optional<TRC4Stage> cipher_;
    IPDFStreamStage* head_;
    bool closed_ = false;
};

}  // namespace sg
