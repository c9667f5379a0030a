#pragma once

#include "printfile/IJobfeedEngine.h"
#include "printfile/TJobfeedOptions.h"

#include <functional>
#include <string>
#include <vector>

namespace sg {

// Jobfeed's run: read the command line, print the one file, delete it once it is printed. Every
// problem is shown to the user; the exit code is 0 whatever happens, as the programs that call
// Jobfeed expect.
class TJobfeed {
public:
    // show(caption, text): a plain message box (Windows-1250 texts).
    using TShow = std::function<void(const std::string& caption, const std::string& text)>;

    // claimFolder: where the claims on spool files are kept ("" the per-user runtime folder).
    TJobfeed(IJobfeedEngine& engine, TShow show, std::string claimFolder = {});

    int Run(const std::vector<std::string>& arguments);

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

private:
    bool PrintClaimed(const std::string& fileName, const TJobfeedOptions& options);

    IJobfeedEngine& engine_;
    TShow show_;
    std::string claimFolder_;
};

}  // namespace sg
