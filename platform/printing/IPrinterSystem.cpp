/*
 * Sends whole documents as jobs and makes the marks that let a job be found again. SubmitDocument
 * and SubmitFile start a job and give SendWhole a sender, which writes the bytes; SendWhole then
 * finishes the job, or cancels it on any exception and rethrows. The IPrinterSystem defaults
 * answer as a system that cannot ask after its jobs. IsTextOnlyQueue judges a queue by its driver
 * name alone.
 */
#include "platform/printing/IPrinterSystem.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace sg {
namespace {

int SendWhole(IPrintJob& job, const auto& sendDocument) {
    // Any exception from the sender or from Finish cancels the job before it is rethrown, so a job
    // that failed partway is withdrawn; the id is read only after Finish returned.
    try {
        sendDocument(job);
        job.Finish();
    } catch (...) {
        job.Cancel();
        throw;
    }
    return job.Id();
}

}  // namespace

int SubmitDocument(IPrinterSystem& system, const std::string& queue, const TJobTicket& ticket, std::string_view data) {
    auto job = system.StartJob(queue, ticket);
    return SendWhole(*job, [&](IPrintJob& j) { j.Write(data); });
}

int SubmitFile(IPrinterSystem& system, const std::string& queue, const TJobTicket& ticket,
               const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The file is opened before the job starts, so a file that cannot be opened makes no job at
    // all.
    if (!in) {
        throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze otevřít").c_str(), Utf8ToAnsi(file.string())), file.string(),
                      errno);
    }
    auto job = system.StartJob(queue, ticket);
    return SendWhole(*job, [&](IPrintJob& j) {
        std::string block(64 * 1024, '\0');
        // The last read is short: gcount gives its size, and the stream then fails at the end of
        // the file, which ends the loop.
        while (in) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            const auto got = static_cast<size_t>(in.gcount());
            if (got > 0) j.Write(std::string_view(block.data(), got));
        }
        // Reaching the end also sets failbit, so only badbit marks a read error; thrown inside the
        // sender, it cancels the job.
        if (in.bad()) {
            throw IoError(Format(Utf8ToAnsi("Chyba při čtení souboru [%s]").c_str(), Utf8ToAnsi(file.string())),
                          file.string(), errno);
        }
    });
}

// Without a scheduler to ask, a job counts as Ended and so is sent again.
TJobFate IPrinterSystem::AskJob(const std::string&, const std::string&, int, const std::string&) {
    return TJobFate::Ended;
}

bool IPrinterSystem::CancelJob(const std::string&, const std::string&, int) noexcept { return false; }

int IPrinterSystem::FindJob(const std::string&, const std::string&, const std::string&) { return 0; }

std::string NewJobUuid() {
    std::uint8_t bytes[16] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, GRND_NONBLOCK);
        // With GRND_NONBLOCK the call fails instead of blocking while the kernel has no random
        // bytes yet.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof bytes) {
        // No random bytes this early after the boot: the process, the moment and a count tell
        // one job from another all the same.
        static std::atomic<std::uint64_t> count{0};
        const std::uint64_t parts[2] = {
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(::getpid()) << 40),
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) + ++count};
        // The two 64-bit values fill all 16 bytes, in the machine's byte order.
        std::memcpy(bytes, parts, sizeof bytes);
    }
    // The high four bits become 0100: a byte 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the variant of RFC 4122
    // 32 hex digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string("urn:uuid:") + text;
}

bool IsTextOnlyQueue(const TPrinterQueue& queue) {
    const std::string& model = queue.makeAndModel;
    if (model == kRawQueueModel) return true;
    const auto has = [&](std::string_view part) { return model.find(part) != std::string::npos; };
    // "Generic Text-Only" counts; "Generic PostScript" does not.
    return has("Generic") && (has("Text Only") || has("Text-Only"));
}

}  // namespace sg
