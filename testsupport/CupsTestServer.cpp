/*
 * Runs a private cupsd for tests. The constructor builds a folder tree under a scratch folder,
 * links the system's filter and driver folders, installs a shell capture backend, writes the
 * configuration for a free loopback port and spawns the scheduler, trying a new port when binding
 * fails. Once it listens, the test process's CUPS client and environment point at it until the
 * destructor stops it and restores them. Queue changes run lpadmin and the cups* tools as children
 * with "-h" added, job queries use IPP over a direct connection, and captured jobs are read from
 * the files the backend writes into a folder per queue.
 */
#include "testsupport/CupsTestServer.h"

#include "platform/printing/CupsWaiting.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

// Declared so that Environment() can copy the test process's whole environment for the admin
// tools.
extern char** environ;

namespace sg::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Limits of the polling loops: the start limit bounds the wait for the port to accept, the stop
// limit bounds the waits in Stop and Pause, the job limit bounds WaitForJob and WaitUntilIdle;
// kStartAttempts is how many fresh ports the constructor tries.
constexpr auto kStartTimeout = 20s;
constexpr auto kStopTimeout = 10s;
constexpr auto kJobTimeout = 60s;
constexpr int kStartAttempts = 5;

// The backend: with no arguments it describes itself; otherwise it keeps the job's title,
// options and document (the file named in its sixth argument, or its standard input) in the
// folder of its device URI. The document appears under its final name only when complete.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Spoolgate test capture"'
    exit 0
fi
dir=${DEVICE_URI#capture:}
base="$dir/job-$1"
printf '%s' "$3" > "$base.title" || exit 1
printf '%s' "$5" > "$base.options" || exit 1
if [ -n "$6" ]; then cat -- "$6"; else cat; fi > "$base.part" || exit 1
mv "$base.part" "$base.data" || exit 1
exit 0
)";

// The system's folders that the private scheduler borrows beside its own backend folder.
constexpr const char* kServerBinFolders[] = {"filter", "driver", "daemon", "monitor", "notifier", "cgi-bin"};

// The fixed system folders come first, then each non-empty PATH entry; the first executable match
// wins, and an empty path, which UnavailableReason treats as missing, means none was found.
fs::path FindProgram(const std::string& name) {
    std::vector<fs::path> folders = {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin", "/usr/local/bin"};
    if (const char* path = std::getenv("PATH")) {
        std::stringstream list(path);
        for (std::string folder; std::getline(list, folder, ':');) {
            if (!folder.empty()) folders.emplace_back(folder);
        }
    }
    for (const auto& folder : folders) {
        const fs::path candidate = folder / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// The first candidate that has a "filter" subfolder is taken; the fallback may not exist, in which
// case the constructor's link loop links nothing.
fs::path SystemServerBin() {
    for (const char* folder : {"/usr/lib/cups", "/usr/libexec/cups", "/usr/local/lib/cups"}) {
        if (fs::is_directory(fs::path(folder) / "filter")) return folder;
    }
    return "/usr/lib/cups";
}

// A file that is missing or unreadable gives an empty string, which LogTail relies on before cupsd
// has written its error_log.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const std::string& text, fs::perms perms) {
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    fs::permissions(file, perms);
}

// Each failure message carries the scheduler's recent log, so a failed test shows why cupsd
// misbehaved.
[[noreturn]] void Throw(const std::string& what, const std::string& log) {
    throw std::runtime_error(what + "\n--- scheduler log ---\n" + log);
}

// A port that nothing listens on just now.
int FreePort() {
    // Binding to port 0 lets the kernel pick an unused loopback port, read back with getsockname;
    // once the socket closes, another process may take the port before cupsd binds it, which is
    // why Start reports bind failures and the constructor retries.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        close(fd);
        throw std::runtime_error("no free port: " + std::string(std::strerror(errno)));
    }
    close(fd);
    return ntohs(addr.sin_port);
}

// A completed TCP connect to the loopback port means cupsd is listening; the probe connection is
// closed at once.
bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// The pointers point into the strings themselves, so the strings must stay alive and unchanged
// until execve; the trailing null ends the array as execve needs.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts a program with its output going to a file. With dieWithParent, the program gets
// SIGTERM when the test process dies, so that no scheduler outlives a crashed test.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& output, bool dieWithParent) {
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    // O_APPEND keeps the output of each start in one cupsd.out; O_CLOEXEC closes these descriptors
    // at exec, while the dup2 copies on 0, 1 and 2 stay open.
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("cannot open " + output.string());
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Taken before fork so the child can tell that the parent died before PR_SET_PDEATHSIG took
    // effect: its parent id would then differ.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        if (dieWithParent) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
        }
        // In its own process group, signals sent to the test's group do not reach the child.
        setpgid(0, 0);
        dup2(devNull, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(args[0], args.data(), envp.data());
        // Reached only when execve fails; status 127 makes Admin see a non-zero exit and Start see
        // an exited scheduler.
        _exit(127);
    }
    // The parent closes its copies before checking fork's result, so they do not leak on either
    // path.
    close(out);
    close(devNull);
    if (pid < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    return pid;
}

// Copied at each call, so the admin tools see the CUPS_SERVER and CUPS_SERVERROOT that
// PointClientHere set.
std::vector<std::string> Environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

// Pairs of (file name, job id) in a capture folder.
std::vector<int> JobIdsIn(const fs::path& folder) {
    // Only finished ".data" files count, never the ".part" a running backend is still writing;
    // atoi reads the digits after "job-" and stops at the dot, so "job-12.data" gives 12. A folder
    // that cannot be read gives an empty list, since the error code keeps the iterator from
    // throwing.
    std::vector<int> ids;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("job-") && name.ends_with(".data")) { ids.push_back(std::atoi(name.c_str() + 4)); }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

// The one-line option string is parsed into an array, the value is copied into the result before
// cupsFreeOptions releases that array; for "copies=2 sides=one-sided", Option("copies") answers
// "2".
std::optional<std::string> CapturedJob::Option(std::string_view name) const {
    cups_option_t* parsed = nullptr;
    const int count = cupsParseOptions(options.c_str(), 0, &parsed);
    const char* value = cupsGetOption(std::string(name).c_str(), count, parsed);
    std::optional<std::string> result;
    if (value != nullptr) result = value;
    cupsFreeOptions(count, parsed);
    return result;
}

// Only cupsd and lpadmin are checked here; the other tools are looked up when a method needs them.
std::string CupsTestServer::UnavailableReason() {
    if (FindProgram("cupsd").empty()) return "cupsd is not installed (Debian package cups-daemon)";
    if (FindProgram("lpadmin").empty()) return "lpadmin is not installed (Debian package cups-client)";
    return {};
}

CupsTestServer::CupsTestServer() {
    // Checked before anything is created, so a missing tool leaves no folder or process behind.
    if (const std::string why = UnavailableReason(); !why.empty()) throw std::runtime_error(why);
    root_ = folder_.Root();
    try {
        // The scheduler's own user must be able to reach its spool and the filters.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        for (const char* folder : {"etc", "etc/ppd", "etc/ssl", "client", "spool", "spool/tmp", "cache", "state", "log",
                                   "bin", "bin/backend", "capture"}) {
            fs::create_directories(root_ / folder);
        }
        const fs::path serverBin = SystemServerBin();
        // The scheduler's ServerBin is the private bin folder: the system's filters and helpers
        // are reached through these links, while the backend folder holds only backends written
        // here.
        for (const char* folder : kServerBinFolders) {
            if (fs::exists(serverBin / folder))
                fs::create_directory_symlink(serverBin / folder, root_ / "bin" / folder);
        }
        WriteFile(root_ / "bin/backend/capture", kCaptureBackend, fs::perms::owner_all);
        bool started = false;
        // Each attempt writes the configuration for a new port, because Start answers false only
        // when the port was taken.
        for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
            port_ = FreePort();
            WriteConfiguration();
            started = Start();
        }
        if (!started) Throw("the private scheduler did not start", LogTail());
        PointClientHere();
    } catch (...) {
        Stop();
        throw;
    }
}

// Stopping first and waiting for the client's pending calls comes before restoring the
// environment, so those calls still see this scheduler's address.
CupsTestServer::~CupsTestServer() {
    Stop();
    // The calls a stopped scheduler left end now that it is gone, before the test goes on (or its
    // process ends under them).
    WaitForCupsCalls(std::chrono::seconds(kCupsSilenceLimitSeconds + 2));
    RestoreClient();
    // Any value of SPOOLGATE_KEEP_CUPSD, even an empty one, keeps the folder.
    if (std::getenv("SPOOLGATE_KEEP_CUPSD") != nullptr) folder_.Keep();
}

std::string CupsTestServer::Address() const { return "127.0.0.1:" + std::to_string(port_); }

// Writes cups-files.conf (folders, log files and users) and cupsd.conf (port and access policy)
// for the current port_; the constructor rewrites both for each new port.
void CupsTestServer::WriteConfiguration() {
    const std::string r = root_.string();
    std::string files;
    if (geteuid() == 0) {
        // As root, cupsd refuses to run its filters and backends as root.
        if (getpwnam("lp") == nullptr || getgrnam("lp") == nullptr) {
            throw std::runtime_error("the user and group \"lp\" are needed to run cupsd as root");
        }
        files += "User lp\nGroup lp\nSystemGroup root\n";
    } else if (const group* own = getgrgid(getegid())) {
        files += "SystemGroup " + std::string(own->gr_name) + "\n";
    }
    files += "ServerRoot " + r +
             "/etc\n"
             "ServerBin " +
             r +
             "/bin\n"
             "RequestRoot " +
             r +
             "/spool\n"
             "TempDir " +
             r +
             "/spool/tmp\n"
             "CacheDir " +
             r +
             "/cache\n"
             "StateDir " +
             r +
             "/state\n"
             "AccessLog " +
             r +
             "/log/access_log\n"
             "ErrorLog " +
             r +
             "/log/error_log\n"
             "PageLog " +
             r +
             "/log/page_log\n"
             "Printcap " +
             r +
             "/state/printcap\n"
             "FileDevice No\n";
    WriteFile(root_ / "etc/cups-files.conf", files,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Listening only on loopback, no browsing, no authentication or encryption, and a policy that
    // allows every operation and shows every job's values to anyone, so tests may act on and read
    // any job.
    const std::string conf =
        "LogLevel info\n"
        "MaxLogSize 0\n"
        "Listen 127.0.0.1:" +
        std::to_string(port_) +
        "\n"
        "Browsing No\n"
        "BrowseLocalProtocols none\n"
        "DefaultAuthType None\n"
        "DefaultEncryption Never\n"
        "WebInterface No\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n"
        "  JobPrivateAccess all\n  JobPrivateValues none\n"
        "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
        "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
        "</Policy>\n";
    WriteFile(root_ / "etc/cupsd.conf", conf,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

bool CupsTestServer::Start() {
    const fs::path logs = root_ / "log";
    std::error_code ignored;
    // The old error_log is removed so the bind check below reads only messages from this attempt.
    fs::remove(logs / "error_log", ignored);
    // A small fixed environment, so the scheduler does not inherit the test's CUPS settings or
    // locale.
    std::vector<std::string> env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C"};
    // "-f" keeps cupsd in the foreground, so pid_ is the scheduler itself and can be waited for;
    // "-c" and "-s" name the two private configuration files.
    pid_ = Spawn({FindProgram("cupsd").string(), "-f", "-c", (root_ / "etc/cupsd.conf").string(), "-s",
                  (root_ / "etc/cups-files.conf").string()},
                 env, logs / "cupsd.out", true);
    const auto deadline = Clock::now() + kStartTimeout;
    while (Clock::now() < deadline) {
        if (Accepts(port_)) return true;
        int status = 0;
        // WNOHANG reaps a scheduler that already exited without blocking the loop; pid_ is cleared
        // since the process is gone.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            const std::string log = LogTail();
            if (log.find("Unable to bind") != std::string::npos ||
                log.find("Address already in use") != std::string::npos) {
                return false;  // someone took the port: try another
            }
            Throw("cupsd stopped while starting", log);
        }
        std::this_thread::sleep_for(5ms);
    }
    Throw("cupsd did not listen within " + std::to_string(kStartTimeout.count()) + " s", LogTail());
}

void CupsTestServer::PointClientHere() {
    const std::string client = (root_ / "client").string();
    const std::pair<const char*, const char*> settings[] = {
        {"CUPS_SERVER", nullptr}, {"CUPS_SERVERROOT", nullptr}, {"LPDEST", nullptr}, {"PRINTER", nullptr}};
    for (const auto& [name, unused] : settings) {
        const char* old = std::getenv(name);
        savedEnvironment_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    }
    const std::string address = Address();
    setenv("CUPS_SERVER", address.c_str(), 1);
    setenv("CUPS_SERVERROOT", client.c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // The library is told directly as well, since it may already hold a server from an earlier
    // call.
    cupsSetServer(address.c_str());
    cupsSetEncryption(HTTP_ENCRYPTION_IF_REQUESTED);
    clientPointed_ = true;
}

// The flag makes repeated calls do nothing; cupsSetServer(nullptr) returns the library to its
// default server lookup.
void CupsTestServer::RestoreClient() {
    if (!clientPointed_) return;
    for (const auto& [name, value] : savedEnvironment_) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    savedEnvironment_.clear();
    cupsSetServer(nullptr);
    clientPointed_ = false;
}

void CupsTestServer::Pause() {
    if (pid_ <= 0) throw std::runtime_error("the private scheduler is not running");
    kill(pid_, SIGSTOP);
    // Stopped once /proc says so ("T"), so that nothing the test does next is answered.
    const auto deadline = Clock::now() + kStopTimeout;
    while (Clock::now() < deadline) {
        // The name in parentheses may hold spaces or ')', so the last ')' is searched; the state
        // is two characters after it: in "1234 (cupsd) T ...", ')' is at 11 and 'T' at 13.
        const std::string stat = ReadFile("/proc/" + std::to_string(pid_) + "/stat");
        const std::size_t end = stat.rfind(')');
        if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T') return;
        std::this_thread::sleep_for(1ms);
    }
    throw std::runtime_error("the private scheduler did not stop");
}

void CupsTestServer::Resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

void CupsTestServer::Stop() {
    if (pid_ <= 0) return;
    // A hung scheduler ends too.
    kill(pid_, SIGTERM);
    // A paused scheduler acts on SIGTERM only once continued, so SIGCONT follows; past the limit
    // SIGKILL and a blocking wait end it.
    kill(pid_, SIGCONT);
    const auto deadline = Clock::now() + kStopTimeout;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    // Cleared so repeated calls do nothing and Restart can start it again.
    pid_ = -1;
}

std::string CupsTestServer::LogTail(size_t lines) const {
    std::string text = ReadFile(root_ / "log/cupsd.out") + ReadFile(root_ / "log/error_log");
    size_t start = text.size();
    for (size_t n = 0; n <= lines && start > 0;) {
        --start;
        if (text[start] == '\n') ++n;
    }
    return text.substr(start);
}

void CupsTestServer::Admin(std::vector<std::string> arguments) {
    if (pid_ <= 0) throw std::runtime_error("the private scheduler is not running");
    // "-h" with the private address goes right after the program name, so each tool talks to this
    // scheduler whatever its environment says.
    arguments.insert(arguments.begin() + 1, {"-h", Address()});
    const fs::path output = root_ / "log/admin.out";
    std::error_code ignored;
    // Removed first, so a failure message shows only this command's output.
    fs::remove(output, ignored);
    const pid_t pid = Spawn(arguments, Environment(), output, false);
    int status = 0;
    // Retried when a signal interrupts the wait, so the status is always the tool's own.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const auto& a : arguments) command += a + " ";
        Throw("failed: " + command + "\n" + ReadFile(output), LogTail());
    }
}

std::filesystem::path CupsTestServer::CaptureFolder(const std::string& queue) const {
    return root_ / "capture" / queue;
}

// The folder exists before the queue does, so the backend can write there; "capture:" plus the
// folder is the device URI the backend strips to find it, "-E" enables the queue and makes it
// accept jobs, and "-m raw" passes documents unfiltered.
void CupsTestServer::AddRawQueue(const std::string& name, const std::string& description) {
    fs::create_directories(CaptureFolder(name));
    std::vector<std::string> args = {FindProgram("lpadmin").string(),           "-p", name, "-E", "-v",
                                     "capture:" + CaptureFolder(name).string(), "-m", "raw"};
    if (!description.empty()) args.insert(args.end(), {"-D", description});
    Admin(args);
}

// With a PPD the system's filters run before the backend, so the captured data is their output.
void CupsTestServer::AddPpdQueue(const std::string& name, const fs::path& ppd, const std::string& description) {
    fs::create_directories(CaptureFolder(name));
    std::vector<std::string> args = {FindProgram("lpadmin").string(),           "-p", name,        "-E", "-v",
                                     "capture:" + CaptureFolder(name).string(), "-P", ppd.string()};
    if (!description.empty()) args.insert(args.end(), {"-D", description});
    Admin(args);
}

void CupsTestServer::AddDeviceQueue(const std::string& name, const std::string& deviceUri) {
    const std::string scheme = deviceUri.substr(0, deviceUri.find(':'));
    const fs::path backend = root_ / "bin/backend" / scheme;
    if (!scheme.empty() && !fs::exists(backend)) WriteFile(backend, kCaptureBackend, fs::perms::owner_all);
    Admin({FindProgram("lpadmin").string(), "-p", name, "-E", "-v", deviceUri, "-m", "raw"});
}

void CupsTestServer::SetDefaultQueue(const std::string& name) { Admin({FindProgram("lpadmin").string(), "-d", name}); }

void CupsTestServer::RejectJobs(const std::string& name) {
    // This tool alone is checked, with its own message when missing.
    fs::path reject = FindProgram("cupsreject");
    if (reject.empty()) throw std::runtime_error("cupsreject is not installed");
    Admin({reject.string(), name});
}

void CupsTestServer::AcceptJobs(const std::string& name) { Admin({FindProgram("cupsaccept").string(), name}); }

void CupsTestServer::DisableQueue(const std::string& name) { Admin({FindProgram("cupsdisable").string(), name}); }

void CupsTestServer::EnableQueue(const std::string& name) { Admin({FindProgram("cupsenable").string(), name}); }

std::vector<int> CupsTestServer::ActiveJobIds(const std::string& name) {
    // A connection of its own, unencrypted and blocking with a 5000 ms timeout, so the answer
    // comes from this scheduler whatever the client library is set to.
    http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (http == nullptr) throw std::runtime_error("the private scheduler is not reachable");
    cups_job_t* jobs = nullptr;
    // All users' jobs (myjobs 0) that are still active; a failed request answers a count below
    // one, which gives an empty list.
    const int count = cupsGetJobs2(http, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
    cupsFreeJobs(count, jobs);
    httpClose(http);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Polls every 20 ms until the queue holds no active job, false once the job limit has passed.
bool CupsTestServer::WaitUntilIdle(const std::string& name) {
    const auto deadline = Clock::now() + kJobTimeout;
    while (!ActiveJobIds(name).empty()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void CupsTestServer::Restart() {
    // Does nothing while running; Start reuses port_ and the configuration already written, and
    // the spool and state folders still hold the queues and jobs.
    if (pid_ > 0) return;
    if (!Start()) Throw("the private scheduler did not start again on its port", LogTail());
}

std::string CupsTestServer::JobState(int jobId) {
    http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (http == nullptr) return "scheduler not reachable";
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ipp_t* response = cupsDoRequest(http, request, "/");
    std::string state;
    if (response != nullptr) {
        if (ipp_attribute_t* attr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            const int value = ippGetInteger(attr, 0);
            // IPP's end states canceled, aborted and completed are the only ones at or above this
            // value, so a pending, held or printing job leaves the answer empty; an ended job may
            // read "aborted: " followed by the scheduler's message.
            if (value >= IPP_JSTATE_CANCELED) {
                state = ippEnumString("job-state", value);
                if (ipp_attribute_t* message = ippFindAttribute(response, "job-state-message", IPP_TAG_TEXT)) {
                    state += std::string(": ") + ippGetString(message, 0, nullptr);
                }
            }
        }
        ippDelete(response);
    }
    httpClose(http);
    return state;
}

// Polls every 5 ms for the job's ".data" file and asks the job's state every 100 ms; a non-empty
// state means the scheduler ended the job, which only fails once the file has been checked again.
CapturedJob CupsTestServer::WaitForJob(const std::string& queue, int jobId) {
    const fs::path base = CaptureFolder(queue) / ("job-" + std::to_string(jobId));
    const auto deadline = Clock::now() + kJobTimeout;
    auto nextStateCheck = Clock::now() + 100ms;
    std::string finalState;
    while (!fs::exists(base.string() + ".data")) {
        if (!finalState.empty()) {
            Throw("job " + std::to_string(jobId) + " on " + queue + " ended without reaching the backend (" +
                      finalState + ")",
                  LogTail());
        }
        if (Clock::now() > deadline) {
            Throw("job " + std::to_string(jobId) + " on " + queue + " did not reach the backend", LogTail());
        }
        if (Clock::now() > nextStateCheck) {
            finalState = JobState(jobId);  // looked at once more before giving up
            nextStateCheck = Clock::now() + 100ms;
        }
        std::this_thread::sleep_for(5ms);
    }
    // The title and options were written before the backend renamed the data, so all three are
    // complete here.
    CapturedJob job;
    job.id = jobId;
    job.title = ReadFile(base.string() + ".title");
    job.options = ReadFile(base.string() + ".options");
    job.data = ReadFile(base.string() + ".data");
    return job;
}

// Only documents the backend finished count, in ascending order.
std::vector<int> CupsTestServer::CapturedJobIds(const std::string& queue) const {
    return JobIdsIn(CaptureFolder(queue));
}

}  // namespace sg::test
