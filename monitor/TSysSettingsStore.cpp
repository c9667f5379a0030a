#include "monitor/TSysSettingsStore.h"

#include <algorithm>

#include "base/files/PathNames.h"
#include "base/files/UserFolders.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/trust/UntrustedFileError.h"
#include "engine/delivery/SigningPlacement.h"

namespace sg {

TSysSettingsStore::TSysSettingsStore(TPrintObject& engine, const std::string& iniFile) : engine_(engine) {
    // Settings without a printer take the system's default one, which the engine's output knows.
    // It is asked at the first load, not here: the program has neither its single-instance lock
    // nor its messages yet, and a scheduler that never answers would hold up both.
    defaultPrinter_ = engine_.Ini.DefaultPrinter;
    document_.Ini.SetDefaults();
    if (!iniFile.empty()) document_.Ini.IniFileName = iniFile;
    engine_.Ini = document_.Ini;
    engine_.Request.CodeList = &document_.CodeList;
    engine_.Request.PictureList = &document_.PictureList;
    engine_.Request.TextList = &document_.TextList;
    engine_.Request.SigningList = &document_.SigningList;
    engine_.Request.AutoSignPathList = &document_.AutoSignPathList;
}

void TSysSettingsStore::Load(TMonitorSettings& out) {
    if (!document_.Ini.DefaultPrinter) {
        document_.Ini.DefaultPrinter = defaultPrinter_;
        document_.Ini.SetDefaults();
    }
    // With the capture folder, and the codes in descending order (longer codes first).
    try {
        LoadSysSettings(document_, {.CaptureEntry = true, .CodeSortOrder = -1});
        refused_ = false;
    } catch (const UntrustedFileError& error) {
        // Nothing of a file that others may change serves: no print folder, no signing, no mail;
        // the monitor runs idle and says why.
        Refuse(out, error.Message());
        return;
    }
    engine_.Ini = document_.Ini;
    // New settings may mend what kept files waiting: say it again if they do not.
    engine_.Notices().Forget();
    const TIniPrint& ini = document_.Ini;
    out.IniFile = ini.IniFileName.string();
    out.Paths = document_.PathList;
    out.Delay = ini.Delay;
    out.SpyTimeout = ini.SpyTimeout;
    out.ExternalPrint = ini.ExternalPrint;
    out.PrinterName = ini.PrinterName;
    out.PrinterPageFormat = ini.PrinterPageFormat;
    out.PrinterBin = ini.PrinterBin;
    out.PageOrientation = ini.PageOrientation;
    out.AppPriority = ini.AppPriority;
    out.RenameFiles = ini.RenameFiles;
    out.NoPaths = ini.NoPaths;
    out.AutoStart = ini.AutoStart;
    out.ReactiveActiveWindows = ini.ReactiveActiveWindows;
    out.CheckWebUpdates = ini.CheckWebUpdates;
    out.UpdateServer = ini.UpdateServer;
    out.UpdatePublicKey = ini.UpdatePublicKey;
    // The product's own PDF folder as it is named, not made: only a PDF job makes it.
    out.OutputFolders = {ini.PDFFilePath.empty() ? UserDocumentsFolder() + "PDF/" : AnsiToUtf8(ini.PDFFilePath),
                         ExtractFilePath(ini.IniFileName.string())};
    for (const TAutoSignPathRec& folder : document_.AutoSignPathList) {
        if (folder.State != 1 || STrim(folder.Path).empty()) continue;
        const std::string file = NormalDir(folder.Path) + "x";
        out.OutputFolders.push_back(AnsiToUtf8(folder.Path));
        const std::string target =
            STrim(folder.DirectoryAfterSign).empty() ? std::string("podepsane") : folder.DirectoryAfterSign;
        out.OutputFolders.push_back(AnsiToUtf8(ExtractFilePath(CombinePath(file, target))));
    }
    for (const std::string* secret : {&ini.PDFPassword, &ini.SMTPUser, &ini.SMTPPassword}) {
        if (std::string error = ini.DecryptionError(*secret); !error.empty()) out.DecryptionErrors.push_back(error);
    }
    for (const std::string& notice : ini.TrustNotices) out.DecryptionErrors.push_back(notice);
    // Each said once (a password withheld from a file that others may read gives the same text).
    std::vector<std::string>& said = out.DecryptionErrors;
    for (auto it = said.begin(); it != said.end();)
        it = std::find(said.begin(), it, *it) != it ? said.erase(it) : it + 1;
    if (OnLoaded) OnLoaded();
}

void TSysSettingsStore::Refuse(TMonitorSettings& out, const std::string& why) {
    refused_ = true;
    // Without the question for the system's default printer, which nothing will print on; the
    // next load asks it again.
    TSettingsDocument empty;
    empty.Ini.IniFileName = document_.Ini.IniFileName;
    empty.Ini.OwnFile = document_.Ini.OwnFile;
    empty.Ini.SetDefaults();
    document_ = std::move(empty);  // the lists the engine borrows are emptied in place
    engine_.Ini = document_.Ini;
    engine_.Notices().Forget();
    out = TMonitorSettings{};
    out.IniFile = document_.Ini.IniFileName.string();
    out.NoPaths = true;  // no first-run question: the file is there, and is not ours to write
    out.DecryptionErrors.push_back(why);
    if (OnLoaded) OnLoaded();
}

void TSysSettingsStore::SaveNoPaths() {
    if (refused_) return;
    document_.Ini.AutoStart = false;
    document_.Ini.NoPaths = true;
    SaveSysSettings(document_);
    engine_.Ini = document_.Ini;
}

}  // namespace sg
