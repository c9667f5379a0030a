/*
 * Sends a stream's bytes to the file directly, or through an RC4 stage keyed for the object when
 * security is given; Close finishes that chain before writing the trailer.
 */
#include "pdfwriter/streams/TPDFStreamWriter.h"

#include "pdfwriter/TPDFException.h"
#include "pdfwriter/streams/TPDFOutputFile.h"
#include "pdfwriter/streams/TPDFSecurity.h"

namespace sg {

TPDFStreamWriter::TPDFStreamWriter(TPDFOutputFile& file, const TPDFSecurity* security, int objectNumber)
    : file_(file), fileStage_(file), head_(&fileStage_) {
    if (security != nullptr) {
        cipher_.emplace(fileStage_, security->ObjectCipher(objectNumber));
        head_ = &*cipher_;
    }
    file_.Write("stream\r\n");
}

void TPDFStreamWriter::Write(const void* data, std::size_t length) {
    if (closed_) throw TPDFException("Stream already finished");
    head_->Write(data, length);
}

void TPDFStreamWriter::Close() {
    // A second Close does nothing, so the trailer is written only once.
    if (closed_) return;
    closed_ = true;
    head_->Finish();
    file_.Write("\r\nendstream\r\n");
}

}  // namespace sg
