#pragma once

#include "base/UniqueFd.h"
#include "printfile/IJobfeedEngine.h"
#include "printfile/TJobfeedOptions.h"

#include <functional>
#include <string>
#include <vector>

namespace sg {

// How a run of Jobfeed ended: the program's exit code. Anything but Done leaves the file where it
// was, for a later try.
enum class TJobfeedExit : int {
    Done = 0,         // printed (the file deleted), or the PDF signed
    Failed = 1,       // the job failed or was cancelled, or the file was refused; it was shown why
    CommandLine = 2,  // a switch that stops the tool, or no file named: nothing was tried
    NoFile = 3,       // the file does not exist
    InUse = 4,        // another program has the file open, keeps writing it, or prints it now
};

// Jobfeed's run: read the command line, print the one file, delete it once it is printed. Every
// problem is told: in a box, or for what the monitor may hand over as a matter of course (a file
// gone or still in use) in a line for the log; the exit code says how the run ended.
class TJobfeed {
public:
    // show(caption, text): a plain message box (Windows-1250 texts).
    using TShow = std::function<void(const std::string& caption, const std::string& text)>;

    // claimFolder: where the claims on spool files are kept ("" the per-user runtime folder).
    TJobfeed(IJobfeedEngine& engine, TShow show, std::string claimFolder = {});

    TJobfeedExit Run(const std::vector<std::string>& arguments);

    // A line for the log or standard error only, never a box (Windows-1250): a spool file that is
    // not there is no error for the monitor, which may hand over a file another Jobfeed has just
    // printed, but a person or script that named a wrong file needs to be told.
    std::function<void(const std::string& text)> Note;

    // The spool file as it lies on the disk: the name as given when such an entry exists, else the
    // name read in the code page (a DOS program's name for the file) as a file-system name; "" when
    // neither exists.
    static std::string ResolveFileName(const std::string& name, int codePage);
    // The same for the file argument: its bytes as given first (a name that really holds a byte
    // 255), then with the bytes 255 read as the blanks a caller stands them in for.
    static std::string ResolveFileArgument(const TJobfeedOptions& options);
    // Printer name, port and password from the code page into Windows text; the names of the
    // default printer ("DEFAULT", "VYCHOZI", "VÝCHOZÍ", any case) become "Výchozí tiskárna".
    static TJobfeedOptions ToWindowsText(const TJobfeedOptions& options);

    static constexpr const char* kCaption = "Spoolgate - JOBFEED.EXE";
    // The PDF password as a caller may hand it over instead of "-H=<password>": every local user
    // can read a program's command line (ps, /proc/<pid>/cmdline), only its own user its
    // environment. Read as -H is, in the code page of -K; "-H=<password>" wins over it. Run takes
    // it out of the environment, so that no program started from here inherits it.
    static constexpr const char* kPasswordVariable = "SPOOLGATE_PDF_PASSWORD";

private:
    // The folder of the file, reached through trusted links only and held open for the run (see
    // OpenTrustedFolder): a shared folder may hold another user's link into a private folder of
    // ours. Invalid when the file may not be used; exit then says how the run ends, and whoever
    // runs it was told why.
    detail::UniqueFd OpenFolderOf(const std::string& fileName, bool sign, TJobfeedExit& exit) const;
    TJobfeedExit PrintClaimed(const std::string& fileName, int folder, const TJobfeedOptions& options);
    void Tell(const char* utf8Format, const std::string& fileName) const;
    // A file (a file-system name) as the messages name it, in its letters, its control characters
    // escaped.
    std::string Shown(const std::string& fileName) const;

    IJobfeedEngine& engine_;
    TShow show_;
    std::string claimFolder_;
    int nameCodePage_ = 852;  // the code page a file name that is not UTF-8 is read in
};

}  // namespace sg
