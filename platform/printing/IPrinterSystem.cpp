#include "platform/printing/IPrinterSystem.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include <cerrno>
#include <fstream>

namespace sg {
namespace {

int SendWhole(IPrintJob& job, const auto& sendDocument) {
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
    if (!in) {
        throw IoError(Format(Utf8ToAnsi("Soubor [%s] nelze otevřít").c_str(), Utf8ToAnsi(file.string())), file.string(),
                      errno);
    }
    auto job = system.StartJob(queue, ticket);
    return SendWhole(*job, [&](IPrintJob& j) {
        std::string block(64 * 1024, '\0');
        while (in) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            const auto got = static_cast<size_t>(in.gcount());
            if (got > 0) j.Write(std::string_view(block.data(), got));
        }
        if (in.bad()) {
            throw IoError(Format(Utf8ToAnsi("Chyba při čtení souboru [%s]").c_str(), Utf8ToAnsi(file.string())),
                          file.string(), errno);
        }
    });
}

TJobFate IPrinterSystem::AskJob(const std::string&, const std::string&, int, const std::string&) {
    return TJobFate::Ended;
}

bool IPrinterSystem::CancelJob(const std::string&, const std::string&, int) noexcept { return false; }

void IPrinterSystem::CancelEmptyJobs(const std::string&, const std::string&, const std::string&) {}

bool IsTextOnlyQueue(const TPrinterQueue& queue) {
    const std::string& model = queue.makeAndModel;
    if (model == kRawQueueModel) return true;
    const auto has = [&](std::string_view part) { return model.find(part) != std::string::npos; };
    return has("Generic") && (has("Text Only") || has("Text-Only"));
}

}  // namespace sg
