/*
 * Answers the program's printer questions by talking IPP to the CUPS scheduler through the client
 * library that Cups() gives. Each public method runs its work inside RunCupsCall with a failure
 * message and the queue name. It opens a Connection of its own, makes one request or library call,
 * and turns the answer into the program's types. QueueReader looks up a queue's destination and
 * its info once, in its constructor. Read then pairs the supported media and sources with the
 * driver's names and reads the defaults for paper, source, sides, orientation and resolution. Job
 * lookups find a job by id and title, or by uuid among the user's unfinished jobs.
 */
#include "platform/printing/TCupsPrinterSystem.h"

#include "base/text/Ansi.h"
#include "platform/printing/CupsConnection.h"
#include "platform/printing/CupsDriverNames.h"
#include "platform/printing/CupsPrintJob.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TCupsLibrary.h"

#include <cmath>
#include <string_view>

namespace sg {
namespace {

using namespace sg::cups;

// Gives an empty string for a null attribute or for a value the library does not give as text, so
// callers can compare the result without null checks.
std::string StringOf(ipp_attribute_t* attr, int index = 0) {
    const char* text = attr != nullptr ? Cups().ippGetString(attr, index, nullptr) : nullptr;
    return text != nullptr ? text : "";
}

// Collects the values of a multi-valued attribute in order. Values without text are skipped, so
// the result can be shorter than ippGetCount. A null attribute gives an empty vector.
std::vector<std::string> StringsOf(ipp_attribute_t* attr) {
    std::vector<std::string> values;
    for (int i = 0; attr != nullptr && i < Cups().ippGetCount(attr); ++i) {
        if (const char* text = Cups().ippGetString(attr, i, nullptr)) values.emplace_back(text);
    }
    return values;
}

// An attribute whose name matches none of the four leaves the queue unchanged, so extra attributes
// in an answer do no harm.
void Assign(TPrinterQueue& queue, std::string_view name, ipp_attribute_t* attr) {
    if (name == "printer-name") queue.name = StringOf(attr);
    if (name == "printer-info") queue.description = StringOf(attr);
    if (name == "printer-make-and-model") queue.makeAndModel = StringOf(attr);
    if (name == "printer-location") queue.location = StringOf(attr);
}

// Pairs a queue's keywords with the driver's names. The scheduler lists a PPD's choices in the
// PPD's order, so the names pair by position when the counts agree.
std::string DriverText(const std::vector<DriverChoice>& choices, size_t count, size_t index) {
    // Example: with three media and three driver page sizes, index 1 gets the driver's second
    // name. With two driver sizes for three media, every index answers empty and the caller falls
    // back to another source of names.
    return choices.size() == count ? choices[index].text : std::string();
}

// The driver's name of a paper size by the size's standard name, for a driver that lists some
// sizes twice (a size and its transverse form, say), where positions do not pair.
std::string DriverPaperText(const std::vector<DriverChoice>& pageSizes, const std::string& media) {
    // The first match wins, so when two driver keywords map to the same standard name, the earlier
    // keyword's text is used. Keywords the library cannot map to a standard size are skipped.
    for (const auto& choice : pageSizes) {
        const pwg_media_t* pwg = Cups().pwgMediaForPPD(choice.keyword.c_str());
        if (pwg != nullptr && pwg->pwg != nullptr && media == pwg->pwg) return choice.text;
    }
    return {};
}

// Lets unique_ptr free the destination info with the library's own call.
struct DestInfoDeleter {
    void operator()(cups_dinfo_t* info) const { Cups().cupsFreeDestInfo(info); }
};

// Keeps one connection, the queue's destination and its info for every lookup of one Read. The
// constructor calls Fail when the destination or its info cannot be had.
class QueueReader {
public:
    explicit QueueReader(const std::string& queue) : queue_(queue), http_(Connect(queue)) {
        // A null instance asks for the queue itself, not one of its instances. The returned
        // destination holds the options that StringOption reads.
        dest_.reset(Cups().cupsGetNamedDest(http_.get(), queue_.c_str(), nullptr));
        if (dest_ == nullptr) Fail("Nelze zjistit vlastnosti tiskárny [%s]", queue_);
        info_.reset(Cups().cupsCopyDestInfo(http_.get(), dest_.get()));
        if (info_ == nullptr) Fail("Nelze zjistit vlastnosti tiskárny [%s]", queue_);
    }

    TQueueAttributes Read() {
        TQueueAttributes result;
        // A raw queue has no driver, so no driver names are read and every name falls back to the
        // library's.
        const bool raw = StringOption("printer-make-and-model") == kRawQueueModel;
        const DriverNames driver = raw ? DriverNames{} : ReadDriverNames(http_.get(), queue_);

        const std::vector<std::string> media = StringsOf(Supported("media"));
        for (size_t i = 0; i < media.size(); ++i) {
            // Pairing by position is tried first. When the counts differ, the lookup by standard
            // name recovers names for sizes the driver lists twice. A name still empty is left for
            // Media to fill.
            std::string text = DriverText(driver.pageSizes, media.size(), i);
            if (text.empty()) text = DriverPaperText(driver.pageSizes, media[i]);
            result.media.push_back(Media(media[i], text));
        }
        const std::vector<std::string> sources = StringsOf(Supported("media-source"));
        for (size_t i = 0; i < sources.size(); ++i) {
            std::string text = DriverText(driver.inputSlots, sources.size(), i);
            if (text.empty()) text = Localized("media-source", sources[i]);
            // The driver's default bin is known only by its driver keyword, so it is matched only
            // when positions pair. Otherwise the media-col default below may fill it.
            if (driver.inputSlots.size() == sources.size() && driver.inputSlots[i].keyword == driver.defaultInputSlot) {
                result.defaultSource = sources[i];
            }
            result.sources.push_back({sources[i], text});
        }
        // Any offered value other than one-sided, such as two-sided-long-edge, marks the queue as
        // able to print on both sides.
        for (const auto& sides : StringsOf(Supported("sides"))) {
            if (sides != "one-sided") result.duplex = true;
        }
        result.defaultMedia = StringOf(Default("media"));
        result.defaultSides = StringOf(Default("sides"));
        // The driver's default bin wins. The source in the default media-col collection is read
        // only when no driver default was found.
        if (ipp_attribute_t* col = Default("media-col"); col != nullptr && result.defaultSource.empty()) {
            result.defaultSource =
                StringOf(Cups().ippFindAttribute(Cups().ippGetCollection(col, 0), "media-source", IPP_TAG_KEYWORD));
        }
        // The value tag is checked first, so ippGetInteger reads an enum and not some other kind
        // of value.
        if (ipp_attribute_t* orientation = Default("orientation-requested");
            orientation != nullptr && Cups().ippGetValueTag(orientation) == IPP_TAG_ENUM) {
            const int value = Cups().ippGetInteger(orientation, 0);
            result.defaultLandscape = value == IPP_ORIENT_LANDSCAPE || value == IPP_ORIENT_REVERSE_LANDSCAPE;
        }
        if (ipp_attribute_t* resolution = Default("printer-resolution");
            resolution != nullptr && Cups().ippGetValueTag(resolution) == IPP_TAG_RESOLUTION) {
            ipp_res_t units = IPP_RES_PER_INCH;
            int y = 0;
            const int x = Cups().ippGetResolution(resolution, 0, &y, &units);
            // Dots per centimetre become dots per inch. For example, 118 × 2.54 = 299.72, which
            // rounds to 300. Only the horizontal resolution is kept.
            result.resolution = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(x * 2.54)) : x;
        }
        return result;
    }

private:
    ipp_attribute_t* Supported(const char* name) {
        return Cups().cupsFindDestSupported(http_.get(), dest_.get(), info_.get(), name);
    }
    ipp_attribute_t* Default(const char* name) {
        return Cups().cupsFindDestDefault(http_.get(), dest_.get(), info_.get(), name);
    }
    std::string StringOption(const char* name) {
        const char* value = Cups().cupsGetOption(name, dest_->num_options, dest_->options);
        return value != nullptr ? value : "";
    }
    std::string Localized(const char* option, const std::string& value) {
        const char* text = Cups().cupsLocalizeDestValue(http_.get(), dest_.get(), info_.get(), option, value.c_str());
        // Falls back to the keyword itself when the library has no localized text for it.
        return text != nullptr ? text : value;
    }

    // Size and margins come from the destination's media list, in hundredths of a millimetre. When
    // the queue does not know the name, the standard PWG table gives only the size, and the
    // margins stay zero. The display name is the driver's text, else the library's localized name,
    // else the keyword.
    TQueueMedia Media(const std::string& keyword, std::string driverText) {
        TQueueMedia media;
        media.media = keyword;
        cups_size_t size{};
        if (Cups().cupsGetDestMediaByName(http_.get(), dest_.get(), info_.get(), keyword.c_str(),
                                          CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
            media.width = size.width;
            media.length = size.length;
            media.left = size.left;
            media.bottom = size.bottom;
            media.right = size.right;
            media.top = size.top;
            if (driverText.empty()) {
                const char* text = Cups().cupsLocalizeDestMedia(http_.get(), dest_.get(), info_.get(),
                                                                CUPS_MEDIA_FLAGS_DEFAULT, &size);
                if (text != nullptr) driverText = text;
            }
        } else if (const pwg_media_t* pwg = Cups().pwgMediaForPWG(keyword.c_str())) {
            media.width = pwg->width;
            media.length = pwg->length;
        }
        media.name = driverText.empty() ? keyword : driverText;
        return media;
    }

    // The members are declared in the order they must be built: the connection before the
    // destination, and the destination before its info. They are destroyed in reverse, so the info
    // is freed first and the connection last.
    std::string queue_;
    Connection http_;
    Dest dest_;
    std::unique_ptr<cups_dinfo_t, DestInfoDeleter> info_;
};

}  // namespace

// Sends one CUPS-Get-Printers request that asks for only the four attributes Assign knows.
std::vector<TPrinterQueue> TCupsPrinterSystem::Queues() {
    return RunCupsCall({.Failure = "Nelze zjistit seznam tiskáren"}, [] {
        Connection http = Connect();
        static const char* const kAttributes[] = {"printer-name", "printer-info", "printer-make-and-model",
                                                  "printer-location"};
        ipp_t* request = Cups().ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
        Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                             static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
        IppMessage response(Cups().cupsDoRequest(http.get(), request, "/"));
        std::vector<TPrinterQueue> queues;
        if (Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return queues;  // no printers at all
        if (response == nullptr || !Succeeded(Cups().cupsLastError())) {
            throw PrinterError(Utf8ToAnsi("Nelze zjistit seznam tiskáren: ") + LastError(), {}, Unanswered());
        }
        // Each printer comes as a group of printer attributes. A separator (a nameless attribute)
        // or an attribute of another group closes the current queue. A group without a
        // printer-name is dropped.
        TPrinterQueue queue;
        for (ipp_attribute_t* attr = Cups().ippFirstAttribute(response.get()); attr != nullptr;
             attr = Cups().ippNextAttribute(response.get())) {
            const char* name = Cups().ippGetName(attr);
            if (name == nullptr || Cups().ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
                if (!queue.name.empty()) queues.push_back(std::move(queue));
                queue = {};
                continue;
            }
            Assign(queue, name, attr);
        }
        // The last group has no separator after it, so it is flushed here.
        if (!queue.name.empty()) queues.push_back(std::move(queue));
        return queues;
    });
}

std::string TCupsPrinterSystem::DefaultQueue() {
    return RunCupsCall({.Failure = "Nelze zjistit výchozí tiskárnu"}, [] {
        Connection http = Connect();
        // A null name asks the library for the default destination. When there is none, the result
        // is null.
        Dest dest(Cups().cupsGetNamedDest(http.get(), nullptr, nullptr));
        // A scheduler that did not answer has not said that there is no default printer.
        if (dest == nullptr && Unanswered()) {
            throw PrinterError(Utf8ToAnsi("Nelze zjistit výchozí tiskárnu: ") + LastError(), {}, true);
        }
        // An empty string means that there is no default printer, which is not an error.
        return dest != nullptr ? std::string(dest->name) : std::string();
    });
}

TQueueAttributes TCupsPrinterSystem::Attributes(const std::string& queue) {
    // The queue is captured by value. QueueReader is built inside RunCupsCall, so a failure in its
    // constructor also gets this failure message.
    return RunCupsCall({.Failure = "Nelze zjistit vlastnosti tiskárny [%s]", .Queue = queue},
                       [queue] { return QueueReader(queue).Read(); });
}

std::string TCupsPrinterSystem::Scheduler() { return SchedulerAddress(); }

// Sends Get-Job-Attributes for the job's state, document count and name. The answer is Unknown
// when the job is gone or its title differs, Ended when it was cancelled or aborted, and Empty
// when it is held with no document. Any other state gives Received.
TJobFate TCupsPrinterSystem::AskJob(const std::string& scheduler, const std::string& queue, int id,
                                    const std::string& title) {
    return RunCupsCall(
        {.Scheduler = scheduler, .Failure = "Nelze zjistit stav tiskové úlohy na tiskárně [%s]", .Queue = queue},
        [scheduler, queue, id, title] {
            Connection http = Connect(queue, scheduler);
            static const char* const kAttributes[] = {"job-state", "number-of-documents", "job-name"};
            ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
            // The request goes over this connection, so the connection decides which scheduler is
            // asked, not the host named in the URI.
            const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
            Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
            Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                                Cups().cupsUser());
            Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                                 static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
            IppMessage response(Cups().cupsDoRequest(http.get(), request, "/"));
            // Gone from the history: printed, or cancelled and purged, nobody can tell now.
            if (Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return TJobFate::Unknown;
            if (response == nullptr || !Succeeded(Cups().cupsLastError())) {
                Fail("Nelze zjistit stav tiskové úlohy na tiskárně [%s]", queue);
            }
            const auto integer = [&](const char* name) {
                ipp_attribute_t* attr = Cups().ippFindAttribute(response.get(), name, IPP_TAG_INTEGER);
                // Gives -1 when the attribute is missing, so a held job without a
                // number-of-documents counts as Empty.
                return attr != nullptr ? Cups().ippGetInteger(attr, 0) : -1;
            };
            ipp_attribute_t* state = Cups().ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
            // A missing job-state reads as 0, which matches none of the cases below, so once the
            // title matches such a job counts as Received.
            const int value = state != nullptr ? Cups().ippGetInteger(state, 0) : 0;
            // A job of that number but not of that title: the scheduler started its numbers again, and
            // ours is gone from its history.
            if (StringOf(Cups().ippFindAttribute(response.get(), "job-name", IPP_TAG_NAME)) != title)
                return TJobFate::Unknown;
            switch (value) {
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED:
                return TJobFate::Ended;
            case IPP_JSTATE_HELD:
                // Held for its document, or held by someone once it had one.
                return integer("number-of-documents") > 0 ? TJobFate::Received : TJobFate::Empty;
            default:
                return TJobFate::Received;
            }
        });
}

// Declared noexcept, so every failure, thrown or returned, ends as false. The answer is true only
// when the scheduler accepted the cancel and WaitGivenUp() is false.
bool TCupsPrinterSystem::CancelJob(const std::string& scheduler, const std::string& queue, int id) noexcept {
    try {
        return RunCupsCall(
            {.Scheduler = scheduler, .Failure = "Nelze zrušit tiskovou úlohu na tiskárně [%s]", .Queue = queue},
            [scheduler, queue, id] {
                Connection http = Connect(queue, scheduler);
                // A purge argument of 0 keeps the job in the scheduler's history, so a later
                // AskJob can still see it as cancelled and answer Ended.
                return Succeeded(Cups().cupsCancelJob2(http.get(), queue.c_str(), id, 0)) && !WaitGivenUp();
            });
    } catch (...) {
        return false;  // not reachable: not known to be withdrawn
    }
}

// Looks for the job with this uuid among the current user's not-completed jobs on the queue.
// Answers its id, or 0 when there are no jobs or none matches.
int TCupsPrinterSystem::FindJob(const std::string& scheduler, const std::string& queue, const std::string& uuid) {
    return RunCupsCall(
        {.Scheduler = scheduler, .Failure = "Nelze zjistit stav tiskové úlohy na tiskárně [%s]", .Queue = queue},
        [scheduler, queue, uuid] {
            Connection http = Connect(queue, scheduler);
            static const char* const kAttributes[] = {"job-id", "job-uuid"};
            ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_JOBS);
            const std::string uri = "ipp://localhost/printers/" + queue;
            Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
            Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                                Cups().cupsUser());
            Cups().ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
            Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
            Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                                 static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
            IppMessage response(Cups().cupsDoRequest(http.get(), request, "/"));
            if (Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return 0;  // no jobs at all
            if (response == nullptr || !Succeeded(Cups().cupsLastError())) {
                Fail("Nelze zjistit stav tiskové úlohy na tiskárně [%s]", queue);
            }
            // The jobs come a group of attributes each.
            int id = 0;
            std::string mark;
            // The loop has no condition. A null attribute is handled inside, so the last group is
            // still checked before 0 is returned.
            for (ipp_attribute_t* attr = Cups().ippFirstAttribute(response.get());;
                 attr = Cups().ippNextAttribute(response.get())) {
                const char* name = attr != nullptr ? Cups().ippGetName(attr) : nullptr;
                if (name == nullptr || Cups().ippGetGroupTag(attr) != IPP_TAG_JOB) {
                    // A group matches only when it has both a non-zero id and the same uuid. For
                    // example, a group with job-id 42 and a matching job-uuid returns 42.
                    if (id != 0 && mark == uuid) return id;
                    id = 0;
                    mark.clear();
                    if (attr == nullptr) return 0;
                    continue;
                }
                const std::string_view which = name;
                if (which == "job-id") id = Cups().ippGetInteger(attr, 0);
                if (which == "job-uuid") mark = StringOf(attr);
            }
        });
}

std::unique_ptr<IPrintJob> TCupsPrinterSystem::StartJob(const std::string& queue, const TJobTicket& ticket) {
    // The job object is built inside RunCupsCall, so a failure in CupsPrintJob's constructor gets
    // this failure message and the queue name.
    return RunCupsCall(
        {.Failure = "Tiskárna [%s] nepřijala tiskovou úlohu", .Queue = queue},
        [queue, ticket]() -> std::unique_ptr<IPrintJob> { return std::make_unique<CupsPrintJob>(queue, ticket); });
}

}  // namespace sg
