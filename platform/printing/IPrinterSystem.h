#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The print scheduler as the programs see it: its queues, what each queue offers, and jobs.
// TCupsPrinterSystem talks to CUPS; tests use a fake. Texts at this level are UTF-8, as the
// scheduler has them; Printer turns them into the system's Windows-1250 text.
//
// Every failure is a PrinterError.

// A queue as the scheduler lists it.
struct TPrinterQueue {
    std::string name;          // the queue name: how the scheduler knows the printer
    std::string description;   // what people call it ("printer-info"); may be empty
    std::string makeAndModel;  // the driver's name for the device
    std::string location;
};

// One paper size of a queue. Sizes and unprintable margins are in hundredths of a millimetre.
struct TQueueMedia {
    std::string media;  // self-describing media name: "iso_a4_210x297mm"
    std::string name;   // the driver's name for it: "A4"
    int width = 0;
    int length = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

// One paper source (bin, tray) of a queue.
struct TQueueSource {
    std::string keyword;  // "auto", "top", "tray-3" ...
    std::string name;     // the driver's name for it: "Upper Tray"
};

// What a queue offers, in the driver's order, and what it does for a job that asks for nothing.
struct TQueueAttributes {
    std::vector<TQueueMedia> media;
    std::vector<TQueueSource> sources;
    bool duplex = false;
    std::string defaultMedia;   // empty when the queue names none
    std::string defaultSource;  // empty when the queue names none
    std::string defaultSides;   // "one-sided", "two-sided-long-edge", "two-sided-short-edge" or empty
    bool defaultLandscape = false;
    int resolution = 0;  // dots per inch; 0 when the queue does not say
};

// Document formats of jobs.
inline constexpr std::string_view kPdfDocument = "application/pdf";
inline constexpr std::string_view kRawDocument = "application/vnd.cups-raw";

struct TJobOption {
    std::string name;
    std::string value;

    bool operator==(const TJobOption&) const = default;
};

// What a new job is: its title in the queue, the format of its document and its options.
struct TJobTicket {
    std::string title;
    std::string format{kPdfDocument};
    std::vector<TJobOption> options;
};

// One job being sent. Nothing prints until Finish has succeeded; a job destroyed before that is
// withdrawn.
class IPrintJob {
public:
    virtual ~IPrintJob() = default;

    virtual int Id() const = 0;
    // Sends bytes of the document; a job may hold them back to send with later ones, at the
    // latest in Finish. Throws PrinterError unless the scheduler took every byte sent so far; the
    // job is then withdrawn and takes no more data.
    virtual void Write(std::string_view data) = 0;
    // Ends the document; the job is complete and prints. Throws PrinterError (the job is then
    // withdrawn).
    virtual void Finish() = 0;
    // Withdraws the job, before or after Finish (as long as the scheduler still holds it), and
    // answers whether the scheduler confirmed it withdrawn: false when the scheduler could not be
    // reached or would not (a job it has printed), so that the job may still print. A job that
    // withdrew itself (a Write or Finish that failed) answers how that went. Never throws.
    virtual bool Cancel() noexcept = 0;
};

// What the scheduler says of a job that a program sent before it ended.
enum class TJobFate {
    Received,  // the scheduler holds its document (waiting, printing or printed): it counts
    Empty,     // still waiting for its document, which never comes: withdrawn, to be sent again
    Ended,     // withdrawn or given up without printing (cancelled, aborted): to be sent again
    Unknown,   // the scheduler no longer knows it (gone from its history): it may have printed or not
};

class IPrinterSystem {
public:
    virtual ~IPrinterSystem() = default;

    // The installed queues in the scheduler's order.
    virtual std::vector<TPrinterQueue> Queues() = 0;
    // The name of the default queue; empty when none is set.
    virtual std::string DefaultQueue() = 0;
    // What the queue offers. A queue that does not exist is an error.
    virtual TQueueAttributes Attributes(const std::string& queue) = 0;
    // Creates a job on the queue, ready for its document's bytes.
    virtual std::unique_ptr<IPrintJob> StartJob(const std::string& queue, const TJobTicket& ticket) = 0;

    // Where jobs go: the scheduler's address, so that a job can be asked after later. Empty when
    // jobs cannot be asked after (they then count as sent only when Finish succeeded).
    virtual std::string Scheduler() { return {}; }
    // What became of the job of that scheduler, which was titled so on the queue. A job the
    // scheduler no longer knows, or whose number now belongs to a job of another title, is
    // Unknown: it left the history, printed or not, and only the scheduler knew which. A
    // PrinterError when the scheduler cannot be asked.
    virtual TJobFate AskJob(const std::string& scheduler, const std::string& queue, int id, const std::string& title);
    // Withdraws a job of that scheduler and answers whether the scheduler confirmed it (never
    // throws).
    virtual bool CancelJob(const std::string& scheduler, const std::string& queue, int id) noexcept;
    // The number of this user's job on the queue of that scheduler that was made with the mark
    // uuid (the ticket's option "job-uuid", NewJobUuid) and has not ended yet: what a program left
    // that ended between the job's making and learning its number. 0 when the scheduler holds no
    // such job. A PrinterError when the scheduler cannot be asked.
    virtual int FindJob(const std::string& scheduler, const std::string& queue, const std::string& uuid);
};

// A new mark for a job ("urn:uuid:" and a random UUID), which no other job has: given with the
// ticket as the option "job-uuid", it lets FindJob find the job without its number. Other jobs of
// the same title (another program of the user printing the same file) are never taken for it.
std::string NewJobUuid();

// Sends a whole document as one job and answers its id. The job prints only when every byte was
// taken; otherwise it is withdrawn and a PrinterError says why.
int SubmitDocument(IPrinterSystem& system, const std::string& queue, const TJobTicket& ticket, std::string_view data);
// The same with the document read from a file (an IoError when the file cannot be read).
int SubmitFile(IPrinterSystem& system, const std::string& queue, const TJobTicket& ticket,
               const std::filesystem::path& file);

// The driver name of a queue that has no driver: it passes its jobs to the device as they are.
inline constexpr std::string_view kRawQueueModel = "Local Raw Printer";

// Whether a queue passes data to the device unchanged: a raw queue, or one whose driver is the
// generic text-only one ("Generic" and "Text Only" or "Text-Only" in its name).
bool IsTextOnlyQueue(const TPrinterQueue& queue);

}  // namespace sg
