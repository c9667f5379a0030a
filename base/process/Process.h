#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sg {

// Starting other programs. Arguments go to the program exactly as given, one argv entry each,
// bytes unchanged (Jobfeed receives DOS code-page bytes); no shell ever reads them, so nothing in
// a file name can become a command.

struct TProcessCommand {
    std::string Program;                 // a path, or a name looked up in PATH
    std::vector<std::string> Arguments;  // after the program
    // Its standard error goes nowhere rather than to ours: the desktop's opener (xdg-open) writes a
    // line in English there for every program it tried in vain, which the user's terminal or a
    // service's log would show; its exit code says whether it failed, and the caller says so in
    // Czech.
    bool QuietErrors = false;
};

// Starts the program in workingDir ("" keeps ours). IoError when it cannot be started.
pid_t StartProcess(const TProcessCommand& command, const std::string& workingDir = {});
// Waits until the process ends: its exit code, or 128 + the signal that ended it.
int WaitForProcess(pid_t pid);
// Starts the program and lets it run on its own; its end is collected in the background.
void StartDetachedProcess(const TProcessCommand& command, const std::string& workingDir = {});
// Whether the process has ended, without waiting: its exit code (128 + the signal that ended it)
// once it has, and it is then collected; nothing while it runs (or when it is not our child).
std::optional<int> PollProcess(pid_t pid);
// Collects the process's end in the background, whenever it comes.
void ReapInBackground(pid_t pid);
// Waits at most limit for the process to end, calling pump (when given) between looks: its exit
// code as PollProcess gives it, or nothing when it still runs; its end is then collected in the
// background.
std::optional<int> WaitForProcessAWhile(pid_t pid, std::chrono::milliseconds limit,
                                        const std::function<void()>& pump = {});

// What opening a file means: a program file is started with parameters split as a command line
// (CommandLine.h); any other file is handed to the desktop's opener (xdg-open, its errors quiet),
// which shows it in the user's chosen application.
TProcessCommand OpenFileCommand(const std::string& file, const std::string& parameters);
// Opens the file as above without waiting, in directory ("" keeps ours). False when nothing could
// be started.
bool ExecuteFile(const std::string& file, const std::string& parameters, const std::string& directory);
// The desktop's opener (xdg-open) on a file or address, its errors quiet.
TProcessCommand DesktopOpenerCommand(const std::string& target);

}  // namespace sg
