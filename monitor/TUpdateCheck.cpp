/*
 * Runs the update check: CheckForUpdate blocks re-entry and makes a private temporary folder,
 * DueToday records the day's check in the state file, Run fetches and compares the version file
 * and asks the user, and Download fetches the archive and its signature, checks size and
 * signature, then unpacks. The RAII helpers remove the folder and close the progress window on
 * every return or exception. Host events keep running during each fetch through the download pump
 * callbacks.
 */
#include "monitor/TUpdateCheck.h"

#include "base/Format.h"
#include "base/VersionNumbers.h"
#include "base/files/FileErrors.h"
#include "base/files/FileOperations.h"
#include "base/files/TempFiles.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "monitor/UpdateArchive.h"
#include "monitor/UpdateSignature.h"
#include "platform/mail/HttpDownload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sg {
namespace {

std::string T(const char* utf8) { return Utf8ToAnsi(utf8); }

// tm_year counts years from 1900 and tm_mon counts months from 0, hence the +1900 and +1.
std::chrono::year_month_day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// The private folder of one check: made by mkdtemp (mode 0700), removed with all it holds.
struct TPrivateFolder {
    std::string path;
    explicit TPrivateFolder(const std::string& parent) {
        // mkdtemp replaces the six trailing X's in place, and parent must end in "/" for the
        // folder to land inside it.
        std::string pattern = parent + "update-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw detail::FileError("Nelze založit adresář [%s]!", parent, errno);
        // Ends in "/" so callers can append file names directly.
        path = pattern + "/";
    }
    ~TPrivateFolder() {
        // The error_code overload keeps the destructor from throwing, and a failed removal is
        // ignored.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The progress window, closed on every way out.
class TProgressWindow {
public:
    TProgressWindow(IUpdateHost& host, const std::string& text) : host_(host) { host_.ShowProgress(text); }
    ~TProgressWindow() { Close(); }
    // Can be called more than once: Download closes the window before its last message, and the
    // destructor's second call does nothing.
    void Close() {
        if (open_) host_.CloseProgress();
        open_ = false;
    }

private:
    IUpdateHost& host_;
    bool open_ = true;
};

std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty string, which parses as having no version.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::int64_t SizeOf(const std::string& file) {
    struct stat st {};
    // lstat reports a symbolic link's own size, not its target's, and a failure gives -1, which
    // never equals a positive expected size.
    return ::lstat(file.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

// Whether the address is fetched over HTTPS: nothing else is ever asked for an update.
bool IsHttpsAddress(const std::string& url) {
    static const std::string scheme = "https://";
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
    }
    return true;
}

}  // namespace

TUpdateCheck::TUpdateCheck(IUpdateHost& host, TOptions options) : host_(host), options_(std::move(options)) {
    // The system clock is used unless the caller supplies its own date source.
    if (!options_.Today) options_.Today = LocalToday;
}

std::string TUpdateCheck::FileUrl(const std::string& name) const {
    std::string base = AnsiToUtf8(options_.UpdateServer);
    if (base.empty() || base.back() != '/') base += '/';
    return base + name;
}

bool TUpdateCheck::CheckForUpdate(bool manual) {
    // The host's events run during downloads, so a second request can arrive mid-check, and this
    // flag turns it away.
    if (running_ || (!manual && !options_.CheckWebUpdates)) return false;
    running_ = true;
    try {
        bool started = false;
        if (DueToday(manual)) {
            // Scoped to this block, so the folder is removed before returning, and also while an
            // exception unwinds.
            const TPrivateFolder folder(options_.TempFolder);
            started = Run(manual, folder.path);
        }
        running_ = false;
        return started;
    } catch (const std::exception& e) {
        running_ = false;
        host_.ReportError(T("Chyba při kontrole nové verze na webu.") + " :: " + e.what());
        return false;
    }
}

bool TUpdateCheck::DueToday(bool manual) {
    // A failure is only reported, and the check goes on.
    if (!ForceDirectories(options_.StateFolder, 0700)) {
        host_.ReportError(Format(T("Nelze založit adresář [%s]!").c_str(), Utf8ToAnsi(options_.StateFolder)));
    }
    // A manual check neither reads nor writes the last check date.
    if (manual) return true;
    // Written before anything is fetched: a check that fails is not tried again the same day. A
    // date after today (a clock that was wrong) does not stop the checks until then.
    const std::chrono::year_month_day today = options_.Today();
    bool due = true;
    // The date is compared and rewritten in one locked update. A missing entry reads as the fixed
    // default, which differs from today and so makes the check due.
    TGIniFile::UpdateLocked(options_.StateFolder + kStateFileName, [&](TGIniFile& state) {
        const auto never =
            std::chrono::year_month_day{std::chrono::year{1900}, std::chrono::January, std::chrono::day{1}};
        due = state.ReadDate("System", "LastCheckDate", never) != today;
        if (due) state.WriteDate("System", "LastCheckDate", today);
    });
    return due;
}

bool TUpdateCheck::Run(bool manual, const std::string& folder) {
    if (!IsHttpsAddress(options_.UpdateServer)) {
        // Said as it is: no connection is tried, so "cannot connect" would send the user looking
        // for a network fault.
        const std::string text = Format(T("Aktualizaci nelze provést: adresa serveru [%s] nezačíná \"https://\". "
                                          "Nové verze se stahují jen zabezpečeným spojením (HTTPS).")
                                            .c_str(),
                                        options_.UpdateServer);
        if (manual) {
            host_.ShowMessage(text);
        } else {
            host_.ReportError(text);
        }
        return false;
    }
    const std::string url = FileUrl(kVersionFileName);
    const std::string versionFile = GetTempFileName(folder, "VER", "INF");
    THttpDownloadOptions fetch;
    fetch.CaFile = options_.CaFile;
    fetch.ConnectTimeoutMs = options_.ConnectTimeoutMs;
    fetch.StallTimeoutMs = options_.StallTimeoutMs;
    // With the defaults this gives 5000 + 10000 = 15000 ms for the whole version file.
    fetch.TotalTimeoutMs = options_.ConnectTimeoutMs + options_.StallTimeoutMs;
    fetch.MaxBytes = kMaxVersionFile;
    // Keeps the host responsive, and by always returning false never cancels the version fetch.
    fetch.Pump = [this](int) {
        host_.ProcessMessages();
        return false;
    };
    const THttpDownloadResult got = FTPFileReceive(url, versionFile, fetch);
    TVersionInfo info;
    // A failed fetch leaves info empty, which the comparison below treats as no newer version.
    if (got.Ok()) info = TVersionInfo::Parse(ReadFile(versionFile));
    ::unlink(versionFile.c_str());
    // A missing file is said only to a manual check; other failures fall through with an empty
    // version.
    if (got.Status == THttpDownloadResult::TStatus::NotFound) {
        if (manual) {
            host_.ShowMessage(
                Format(T("Na internetu není k dispozici soubor [%s].\r\nAktualizaci nelze provést!").c_str(),
                       Utf8ToAnsi(url)));
        }
        return false;
    }

    const std::string& installed = options_.InstalledVersion;
    const int order = info.Version.empty() ? -1 : VersionCompare(info.Version, installed, 3);
    // An automatic check needs a strictly newer version, while a manual one also offers the
    // installed version again. With equal versions, order 0, the automatic check returns silently
    // and the manual one asks.
    if (!(order > 0 || (manual && order == 0))) {
        if (!manual) return false;
        if (info.Version.empty()) {
            // An empty version covers both a failed connection and an unreadable version file,
            // hence one message for both.
            host_.ShowMessage(T("Nelze se připojit k internetu nebo není žádná aktualizace k dispozici!"));
        } else {
            host_.ShowMessage(Format(T("Na internetu je k dispozici pouze starší verze programu [%s] a není nutné "
                                       "program aktualizovat.\r\n(stávající verze je [%s])")
                                         .c_str(),
                                     info.Version, installed));
        }
        return false;
    }
    if (!host_.AskUpdate(Format(T("Chcete Spoolgate aktualizovat na verzi [%s] ?\r\n(stávající verze je [%s])").c_str(),
                                info.Version, installed),
                         info.History)) {
        return false;
    }
    Download(info, folder);
    return false;  // nothing was started: the new version waits beside the installation
}

void TUpdateCheck::Download(const TVersionInfo& info, const std::string& folder) {
    const std::string wrongSize =
        T("Aktualizační soubor stažení z webu je zřejmě poškozený (soubor má nesprávnou velikost).");
    // Without a positive size there is no limit for the download and nothing to compare it with.
    if (info.UpdFileSize <= 0) {
        host_.ReportError(wrongSize);  // nothing to check the download against
        return;
    }
    TProgressWindow progress(host_, T("Aktualizace programu z webu - stahuji novou verzi"));
    const std::string archiveUrl = FileUrl(kArchiveName);
    const std::string archive = folder + kArchiveName;
    THttpDownloadOptions fetch;
    fetch.CaFile = options_.CaFile;
    fetch.ConnectTimeoutMs = options_.ConnectTimeoutMs;
    fetch.StallTimeoutMs = options_.StallTimeoutMs;
    fetch.MaxBytes = info.UpdFileSize;  // one byte more is already the wrong file
    // Returning true from the host's progress callback cancels the download, which then ends
    // silently at the next check.
    fetch.Pump = [this](int percent) { return host_.UpdateDownloadProgress(percent); };
    const THttpDownloadResult got = FTPFileReceive(archiveUrl, archive, fetch);
    if (got.Status == THttpDownloadResult::TStatus::Cancelled) return;
    if (got.Status == THttpDownloadResult::TStatus::TooLarge) {
        host_.ReportError(wrongSize);
        return;
    }
    if (!got.Ok()) {
        host_.ReportError(
            Format(T("Aktualizační soubor [%s] nelze stáhnout z webu: %s").c_str(), Utf8ToAnsi(archiveUrl), got.Error));
        return;
    }

    host_.ProcessMessages();
    host_.SetProgressText(T("Aktualizace programu z webu - ověřuji novou verzi"));
    // The exact comparison also catches a short download, since a longer one already stopped as
    // TooLarge.
    if (SizeOf(archive) != info.UpdFileSize) {
        host_.ReportError(wrongSize);
        return;
    }
    if (host_.StopPressed()) return;

    const std::string signatureUrl = archiveUrl + kSignatureSuffix;
    const std::string signature = archive + kSignatureSuffix;
    fetch.MaxBytes = 64 * 1024;
    // From here the stop button alone cancels the fetch, as there is no percentage to show.
    fetch.Pump = [this](int) {
        host_.ProcessMessages();
        return host_.StopPressed();
    };
    const THttpDownloadResult signed_ = FTPFileReceive(signatureUrl, signature, fetch);
    if (signed_.Status == THttpDownloadResult::TStatus::Cancelled) return;
    if (!signed_.Ok()) {
        host_.ReportError(Format(T("Aktualizační soubor stažený z webu nemá podpis (soubor [%s] nelze stáhnout: %s); "
                                   "nová verze nebyla použita.")
                                     .c_str(),
                                 Utf8ToAnsi(signatureUrl), signed_.Error));
        return;
    }
    // The signature is checked before unpacking, so an archive that fails verification is never
    // unpacked.
    if (!VerifyUpdateSignature(archive, signature, UpdatePublicKey(AnsiToUtf8(options_.UpdatePublicKey)))) {
        host_.ReportError(T("Podpis aktualizačního souboru staženého z webu neplatí; nová verze nebyla použita."));
        return;
    }
    if (host_.StopPressed()) return;

    const std::string fallback = options_.StateFolder + "Aktualizace/";
    unpackedFolder_ = UnpackUpdateArchive(archive, options_.ProgramFolder, info.Version, fallback);
    // Closed before the final message so the progress window does not stay open behind it.
    progress.Close();
    host_.ShowMessage(Format(T("Nová verze programu [%s] je připravena v adresáři [%s].\r\nProgram se tím nezměnil: "
                               "pro přechod na novou verzi ukončete Spoolgate, přeneste do nového adresáře soubor "
                               "SPOOLGATE.INI, nahraďte jím adresář [%s] a Spoolgate spusťte znovu.")
                                 .c_str(),
                             info.Version, Utf8ToAnsi(unpackedFolder_), Utf8ToAnsi(options_.ProgramFolder)));
}

}  // namespace sg
