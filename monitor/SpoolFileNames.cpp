/*
 * Finds where a print folder's spool files arrive and gives the ready ones fresh names
 * "___<counter>.<ext>", so that the writing program can reuse its own name for its next job. The
 * new extension comes from the last mask through MaskExtension and NormalExt, and each file must
 * pass the readiness check before it is moved.
 */
#include "monitor/SpoolFileNames.h"

#include "base/files/FileAttributes.h"
#include "base/files/TempFiles.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/FileList.h"

#include <cstdio>
#include <exception>

namespace sg {

std::string SpoolFolderOf(const TPathRec& path) {
    std::string folder = AnsiToUtf8(path.Path);
    // A trailing slash is added when the setting lacks one, so "KTISKU/" always lands inside the
    // folder.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + "KTISKU/";
}

std::string NormalExt(std::string_view maskExtension) {
    if (maskExtension.empty()) return {};
    // Worked example: ".*" loses its dot to give "*", then loses the star to give "", and the
    // empty result becomes "TXT".
    std::string ext = SStrTran(maskExtension, ".", "");
    if (!ext.empty()) ext = SStrTran(SStrTran(ext, "?", "T"), "*", "");
    return ext.empty() ? "TXT" : ext;
}

std::string MaskExtension(std::string_view masks) {
    const std::size_t slash = masks.find_last_of("/\\");
    const std::size_t dot = masks.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return std::string(masks.substr(dot));
}

int RenameSpoolFiles(const std::string& folder, const std::string& masks, ISpoolFileCheck& check) {
    const std::string ext = NormalExt(MaskExtension(masks));
    TFileList files;
    BuildFileList(folder, masks.empty() ? std::string("*.*") : masks, faAnyFile, files, false);
    int moved = 0;
    for (const TFileEntry& entry : files) {
        // Names this function gave (starting with "___" in any letter case) are skipped, so a pass
        // never renames its own output again.
        if (SUpperCase(entry.Name.substr(0, 3)) == "___") continue;
        const std::string from = folder + entry.Name;
        if (check.Check(from).State != TSpoolReadiness::Ready) continue;
        try {
            // The new name is made (empty) first, so that nobody else takes it, then replaced.
            const std::string to = GetTempFileName(folder, "___", ext);
            // When the move fails, the empty placeholder is removed so no stray "___" file is
            // left, and the spool file keeps its name.
            if (std::rename(from.c_str(), to.c_str()) == 0)
                ++moved;
            else
                std::remove(to.c_str());
        } catch (const std::exception&) {
            // the file keeps its name and is printed under it
        }
    }
    return moved;
}

}  // namespace sg
