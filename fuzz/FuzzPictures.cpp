// The picture readers: the first byte chooses the kind (by the file's extension, as a stamp's
// file name does), the rest is the file.
#include "engine/pictures/PictureFiles.h"
#include "platform/metafile/TDib.h"
#include "testsupport/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const kExtensions[] = {".bmp", ".png", ".gif", ".jpg", ".jp2", ".j2k", ".ico", ".emf", ".wmf"};

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        static const sg::test::ScratchFolder scratch("fuzz-pictures");  // removed at the end of the run
        return scratch.Root();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string extension = kExtensions[data[0] % std::size(kExtensions)];
    const std::string file = (Folder() / ("picture" + extension)).string();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    try {
        if (sg::IsMetafilePicture(file)) {
            int width = 0, height = 0;
            (void)sg::LoadMetafilePicture(file, width, height);
        } else {
            sg::TDib picture;
            std::vector<std::uint8_t> jpeg;
            (void)sg::LoadPicture(picture, file, &jpeg);
        }
    } catch (const std::exception&) {
        // A damaged picture is refused with an error: the stamp reports it.
    }
    return 0;
}
