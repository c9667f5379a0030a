#include "printfile/TJobfeed.h"

#include "base/files/TFileIdentity.h"
#include "base/trust/TrustedLinks.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/FileOperations.h"
#include "base/files/PathNames.h"
#include "base/process/ProcessPriority.h"
#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "base/text/FileNameText.h"
#include "base/text/GStrUtils.h"
#include "platform/spool/TJobJournal.h"
#include "platform/spool/TSpoolClaim.h"
#include "printfile/TJobfeedArguments.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

namespace sg {

namespace {

bool EntryExists(const std::string& name) {
    struct stat st {};
    return !name.empty() && ::lstat(name.c_str(), &st) == 0;
}

std::string TakePasswordFromEnvironment() {
    const char* value = std::getenv(TJobfeed::kPasswordVariable);
    std::string password = value != nullptr ? value : "";
    ::unsetenv(TJobfeed::kPasswordVariable);
    return password;
}

std::string FromCodePage(const std::string& text, int codePage) {
    if (codePage <= 0 || text.empty()) return text;
    try {
        return ConvertToWinCodePage(text, codePage);
    } catch (const SpoolgateError&) { return text; }
}

}  // namespace

TJobfeed::TJobfeed(IJobfeedEngine& engine, TShow show, std::string claimFolder)
    : engine_(engine), show_(std::move(show)), claimFolder_(std::move(claimFolder)) {}

std::string TJobfeed::ResolveFileName(const std::string& name, int codePage) {
    if (EntryExists(name)) return name;
    const std::string converted = AnsiToUtf8(FromCodePage(name, codePage));
    return EntryExists(converted) ? converted : std::string();
}

std::string TJobfeed::ResolveFileArgument(const TJobfeedOptions& options) {
    if (!options.FileNameAsGiven.empty() && options.FileNameAsGiven != options.FileName) {
        std::string file = ResolveFileName(options.FileNameAsGiven, options.CodePage);
        if (!file.empty()) return file;
    }
    return ResolveFileName(options.FileName, options.CodePage);
}

TJobfeedOptions TJobfeed::ToWindowsText(const TJobfeedOptions& options) {
    TJobfeedOptions out = options;
    out.Port = FromCodePage(options.Port, options.CodePage);
    out.Password = FromCodePage(options.Password, options.CodePage);
    out.PrinterName = FromCodePage(options.PrinterName, options.CodePage);
    const std::string defaultPrinter = Utf8ToAnsi("Výchozí tiskárna");
    const std::string upper = SUpperCase(out.PrinterName);
    if (upper == "DEFAULT" || upper == "VYCHOZI" || upper == SUpperCase(Utf8ToAnsi("VÝCHOZÍ")) ||
        upper == SUpperCase(defaultPrinter)) {
        out.PrinterName = defaultPrinter;
    }
    return out;
}

TJobfeedExit TJobfeed::Run(const std::vector<std::string>& arguments) {
    const std::string error = Utf8ToAnsi("Chyba");
    const std::string passwordGiven = TakePasswordFromEnvironment();
    TJobfeedArguments decoder;
    const bool go = decoder.Decode(arguments);
    if (decoder.Options.Password.empty()) decoder.Options.Password = passwordGiven;
    for (const TJobfeedArguments::TMessage& m : decoder.Messages) {
        show_(error, m.Text);
        // Whoever typed it learns how the command line goes.
        if (m.WithUsage && Note) Note(Utf8ToAnsi(TJobfeedArguments::kUsage));
    }
    if (!go) return TJobfeedExit::CommandLine;
    if (decoder.Options.FileName.empty()) {
        show_(error, Utf8ToAnsi(std::string("Není zadán soubor k tisku.\r\n") + TJobfeedArguments::kUsage));
        return TJobfeedExit::CommandLine;
    }

    const TJobfeedOptions options = ToWindowsText(decoder.Options);
    nameCodePage_ = options.CodePage;
    if (options.Priority >= 0) SetProcessPriorityClass(options.Priority);
    // A PDF with a signing setting is signed, not printed, and needs no printer.
    const bool sign = !options.SignSetting.empty() && SUpperCase(ExtractFileExt(options.FileName)) == ".PDF";
    // A file that is not there is said first: it needs no printer, and a scheduler that cannot be
    // asked is then no cause to report.
    const std::string file = ResolveFileArgument(options);
    if (file.empty()) {
        // Nothing to print: no box for the programs that call us, a line for whoever reads one.
        if (Note)
            Note(Format(Utf8ToAnsi("Soubor [%s] neexistuje, nic nebylo vytištěno.").c_str(), Shown(options.FileName)));
        return TJobfeedExit::NoFile;
    }
    try {
        if (!sign && !engine_.CanPrint(options)) {
            show_(kCaption, Utf8ToAnsi("Není instalovaná žádná tiskárna!"));
            return TJobfeedExit::Failed;
        }
    } catch (const SpoolgateError& e) {
        // Settings that cannot be read, or that others may change: nothing is printed.
        show_(error, e.what());
        return TJobfeedExit::Failed;
    }
    TJobfeedExit refused = TJobfeedExit::Failed;
    const detail::UniqueFd folder = OpenFolderOf(file, sign, refused);
    if (!folder.Valid()) return refused;
    try {
        if (sign) return engine_.SignFile(file, options) ? TJobfeedExit::Done : TJobfeedExit::Failed;
        return PrintClaimed(file, folder.Get(), options);
    } catch (const std::exception& e) {
        show_(error, e.what());
        return TJobfeedExit::Failed;
    }
}

detail::UniqueFd TJobfeed::OpenFolderOf(const std::string& fileName, bool sign, TJobfeedExit& exit) const {
    const std::string error = Utf8ToAnsi("Chyba");
    std::string refused;
    detail::UniqueFd folder = OpenTrustedFolder(ExtractFilePath(fileName), refused);
    if (!folder.Valid() && refused.empty()) {
        const int reason = errno;
        if (reason == ENOENT || reason == ENOTDIR) {
            Tell("Soubor [%s] neexistuje, nic nebylo vytištěno.", fileName);  // gone meanwhile
            exit = TJobfeedExit::NoFile;
        } else {
            show_(error,
                  Format(Utf8ToAnsi("Soubor [%s] nelze otevřít (%s)").c_str(), Shown(fileName), ErrnoText(reason)));
            exit = TJobfeedExit::Failed;
        }
        return {};
    }
    // The file itself may be a link as well: followed only when it may be trusted, and printed
    // never, as the monitor never prints through a link named as its spool file.
    const std::string name = ExtractFileName(fileName);
    struct stat entry {};
    struct stat holder {};
    struct stat target {};
    const bool link = refused.empty() && ::fstatat(folder.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(entry.st_mode);
    if (link && ::fstat(folder.Get(), &holder) == 0 && ::fstatat(folder.Get(), name.c_str(), &target, 0) == 0 &&
        !IsTrustedLink(entry, holder, target)) {
        refused = fileName;
    }
    exit = TJobfeedExit::Failed;
    if (!refused.empty()) {
        show_(error, Format(Utf8ToAnsi(sign ? "PDF soubor [%s] nebyl podepsán: cesta k němu vede přes symbolický "
                                              "odkaz [%s] jiného uživatele."
                                            : "Soubor [%s] nebyl vytištěn: cesta k němu vede přes symbolický odkaz "
                                              "[%s] jiného uživatele.")
                                .c_str(),
                            Shown(fileName), Shown(refused)));
        return {};
    }
    if (link && !sign) {
        show_(error, Format(Utf8ToAnsi("Tiskový soubor [%s] je symbolický odkaz").c_str(), Shown(fileName)));
        return {};
    }
    // A FIFO or a device under the name would hold the program up for ever, or be acted on.
    struct stat file {};
    if (::fstatat(folder.Get(), name.c_str(), &file, 0) == 0 && !S_ISREG(file.st_mode)) {
        show_(error, Format(Utf8ToAnsi(sign ? "PDF soubor [%s] nebyl podepsán: není to obyčejný soubor."
                                            : "Tiskový soubor [%s] není obyčejný soubor")
                                .c_str(),
                            Shown(fileName)));
        return {};
    }
    return folder;
}

void TJobfeed::Tell(const char* utf8Format, const std::string& fileName) const {
    if (Note) Note(Format(Utf8ToAnsi(utf8Format).c_str(), Shown(fileName)));
}

std::string TJobfeed::Shown(const std::string& fileName) const { return ShownFileName(fileName, nameCodePage_); }

TJobfeedExit TJobfeed::PrintClaimed(const std::string& fileName, int folder, const TJobfeedOptions& options) {
    const std::unique_ptr<TSpoolClaim> claim = TSpoolClaim::Take(fileName, claimFolder_);
    // The file of the checked folder: the engine prints that one or nothing, and only that one
    // is deleted, wherever the name leads meanwhile.
    const std::string name = ExtractFileName(fileName);
    const TFileIdentity read = TFileIdentity::In(folder, name);
    if (!claim || read.Empty()) {
        // The monitor or another Jobfeed prints it now, or it has just gone.
        if (read.Empty() || !EntryExists(fileName)) {
            Tell("Soubor [%s] neexistuje, nic nebylo vytištěno.", fileName);
            return TJobfeedExit::NoFile;
        }
        Tell("Soubor [%s] právě tiskne jiný program, zde nebyl vytištěn.", fileName);
        return TJobfeedExit::InUse;
    }
    // Without the journal (no runtime folder) the file is still printed; a kill between the job
    // and the deletion may then print it twice, never lose it.
    std::unique_ptr<TJobJournal> journal;
    try {
        journal = std::make_unique<TJobJournal>(claimFolder_);
    } catch (const IoError& e) {
        if (Note) Note(e.Message());
    }
    std::optional<TJobJournal::TEntry> done = journal ? journal->Find(read) : std::nullopt;
    if (done && !TJobJournal::JobFinished(*done)) {
        // Its job ended before its PDF had its name, or sent only some of its printer jobs: printed
        // now, all but the printer jobs the scheduler took.
        if (done->Done) journal->Reopen({read});
        done.reset();
    }
    if (done) {
        // Printed by a program that ended before it deleted the file: deleted, not printed again,
        // once what that job stored is on the disk.
        if (done->Output == TJobJournal::TOutput::Pending) TJobJournal::SyncPendingOutput();
    } else {
        switch (engine_.PrintFile(fileName, options, read)) {
        case TPrintResult::Printed:
            break;
        case TPrintResult::InUse:
            Tell("Soubor [%s] má otevřený k zápisu jiný program, nebyl vytištěn a zůstává k tisku.", fileName);
            return TJobfeedExit::InUse;
        case TPrintResult::StillWritten:
            Tell(
                "Soubor [%s] před chvílí vznikl nebo se změnil a zápis do něj možná ještě neskončil, "
                "nebyl vytištěn a zůstává k tisku.",
                fileName);
            return TJobfeedExit::InUse;
        case TPrintResult::Failed:
            Tell("Soubor [%s] nebyl vytištěn a zůstává k tisku.", fileName);
            return TJobfeedExit::Failed;
        }
        // The engine syncs each PDF as it stores it.
        if (journal) journal->Finished(fileName, read, TJobJournal::TOutput::Durable);
    }
    // A report appended, or a new file put in its place, while it printed stays for later.
    const TDeleteResult deleted = DeleteIfUnchanged(folder, name, read);
    if (deleted == TDeleteResult::Changed) Tell("Soubor [%s] se během tisku změnil, nebyl smazán.", fileName);
    // Printed all the same; its journal entry stays, so that a later run deletes it unprinted.
    if (deleted == TDeleteResult::Failed && Note) {
        const int reason = errno;
        Note(Format(Utf8ToAnsi("Soubor [%s] byl vytištěn, ale nelze ho smazat (%s).").c_str(), Shown(fileName),
                    ErrnoText(reason)));
    }
    if (journal && deleted != TDeleteResult::Failed) journal->Drop({read});
    return TJobfeedExit::Done;
}

}  // namespace sg
