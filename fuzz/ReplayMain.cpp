// Runs a fuzz target once on each input named, as libFuzzer runs it on its corpus without looking
// for new inputs: an empty input first, then every file named and every file of every folder
// named, in the order of their names, each from a buffer of its exact size (so that a read past
// the end is seen). The sanitizer build links the targets with this main and runs them as tests on
// the inputs that once failed and on their seeds; new walks need clang's libFuzzer (scripts/fuzz).
//
// An input that takes more than 30 seconds fails the run, as libFuzzer's -timeout=30 does; a crash
// is the sanitizers' to report.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

constexpr unsigned kInputSeconds = 30;

// The input being run, for the alarm's message (a signal handler may only write).
char current_input[4096] = "";

void OnAlarm(int) {
    constexpr char head[] = "an input ran for more than 30 s: ";
    (void)!write(STDERR_FILENO, head, sizeof head - 1);
    (void)!write(STDERR_FILENO, current_input, std::strlen(current_input));
    (void)!write(STDERR_FILENO, "\n", 1);
    _exit(1);
}

bool Inputs(const char* argument, std::vector<fs::path>& out) {
    std::error_code error;
    const fs::path path(argument);
    if (!fs::is_directory(path, error)) {
        out.push_back(path);
        return true;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored)) files.push_back(entry.path());
    }
    if (error) {
        std::fprintf(stderr, "cannot read the folder %s: %s\n", argument, error.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    out.insert(out.end(), files.begin(), files.end());
    return true;
}

// Runs the target once on the bytes, from a copy of their exact size, under the alarm.
void RunOnce(const std::string& bytes, const char* name) {
    const auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    std::snprintf(current_input, sizeof current_input, "%s", name);
    alarm(kInputSeconds);
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    alarm(0);
}

bool Run(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read the input %s\n", file.c_str());
        return false;
    }
    RunOnce(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!Inputs(argv[i], inputs)) return 1;
    }
    std::signal(SIGALRM, OnAlarm);
    RunOnce("", "(the empty input)");
    for (const fs::path& input : inputs) {
        if (!Run(input)) return 1;
    }
    std::printf("%zu inputs and the empty one ran\n", inputs.size());
    return 0;
}
