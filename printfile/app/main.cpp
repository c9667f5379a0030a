// Jobfeed: prints the one file named on its command line.
#include "base/ProgramArguments.h"
#include "monitor/desktop/GuardedApplication.h"
#include "monitor/desktop/SystemMessageBox.h"
#include "printfile/Jobfeed.h"
#include "printfile/app/PendingJobEngine.h"

#include <exception>

int main(int argc, char** argv) {
    using namespace sg;
    TGuardedApplication app(argc, argv);
    const auto show = [](const std::string& caption, const std::string& text) {
        ShowMessageBox(caption, text, TMessageIcon::Error);
    };
    try {
        TPendingJobEngine engine([&](const std::string& text) { show(TJobfeed::kCaption, text); });
        TJobfeed(engine, show).Run(ProgramArguments());
    } catch (const std::exception& e) {
        show(TJobfeed::kCaption, e.what());
    }
    return 0;  // always: the callers read no failure from the exit code
}
