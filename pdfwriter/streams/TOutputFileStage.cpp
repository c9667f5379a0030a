/*
 * Passes each piece unchanged to the output file's buffered Write.
 */
#include "pdfwriter/streams/TOutputFileStage.h"

#include "pdfwriter/streams/TPDFOutputFile.h"

namespace sg {

void TOutputFileStage::Write(const void* data, std::size_t length) { file_.Write(data, length); }

}  // namespace sg
