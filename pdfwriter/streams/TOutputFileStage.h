#pragma once

#include <cstddef>

#include "pdfwriter/streams/IPDFStreamStage.h"

namespace sg {

class TPDFOutputFile;

// The last stage of a stream on its way into the file: writes the bytes at the file's current
// position. Finish leaves the file open; the rest of the document follows.
class TOutputFileStage final : public IPDFStreamStage {
public:
    explicit TOutputFileStage(TPDFOutputFile& file) : file_(file) {}

    void Write(const void* data, std::size_t length) override;
    void Finish() override {}

private:
    TPDFOutputFile& file_;
};

}  // namespace sg
