/*
 * Deflates through a z_stream borrowed from a process-wide pool keyed by compression level. Write
 * feeds input in bounded chunks to Pump, and Pump hands every piece of output to the next stage.
 * Finish drains the stream with Z_FINISH, then finishes the next stage. The destructor resets the
 * stream and returns it to the pool, which holds at most kPooled streams; any stream past that, or
 * one that fails to reset, is ended and freed.
 */
#include "pdfwriter/streams/TFlateStage.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <utility>

#include "pdfwriter/TPDFException.h"

namespace sg {

namespace {

constexpr std::size_t kOutputPiece = 64 * 1024;
constexpr std::size_t kPooled = 4;

// Deflate states at rest, each reset and with its level.
struct TPool {
    std::mutex Mutex;
    std::vector<std::pair<int, z_stream*>> Free;
};

TPool& Pool() {
    static TPool* pool = new TPool;  // never destroyed: stages may end during shutdown
    return *pool;
}

z_stream* TakeStream(int level) {
    {
        TPool& pool = Pool();
        const std::lock_guard lock(pool.Mutex);
        // Takes the first pooled stream with a matching level. Pooled streams were reset in
        // GiveBack, so none carries earlier output.
        for (auto it = pool.Free.begin(); it != pool.Free.end(); ++it) {
            if (it->first == level) {
                z_stream* stream = it->second;
                pool.Free.erase(it);
                return stream;
            }
        }
    }
    auto* stream = new z_stream{};
    // Only a new stream needs deflateInit; on failure it is freed before the exception.
    if (deflateInit(stream, level) != Z_OK) {
        delete stream;
        throw TPDFException("Cannot start zlib compression");
    }
    return stream;
}

void GiveBack(int level, z_stream* stream) {
    // A stream that cannot be reset is never pooled and is ended instead.
    if (deflateReset(stream) == Z_OK) {
        TPool& pool = Pool();
        const std::lock_guard lock(pool.Mutex);
        if (pool.Free.size() < kPooled) {
            pool.Free.emplace_back(level, stream);
            return;
        }
    }
    deflateEnd(stream);
    delete stream;
}

}  // namespace

TFlateStage::TFlateStage(IPDFStreamStage& next, int level) : next_(next), level_(level), stream_(TakeStream(level)) {
    out_.resize(kOutputPiece);
}

TFlateStage::~TFlateStage() { GiveBack(level_, stream_); }

void TFlateStage::Write(const void* data, std::size_t length) {
    if (finished_) throw TPDFException("Stream already finished");
    const auto* bytes = static_cast<const Bytef*>(data);
    while (length > 0) {
        // avail_in is a uInt, so very large inputs go in pieces of at most UINT_MAX/2 bytes.
        const std::size_t take = std::min<std::size_t>(length, UINT_MAX / 2);
        stream_->next_in = const_cast<Bytef*>(bytes);
        stream_->avail_in = static_cast<uInt>(take);
        Pump(Z_NO_FLUSH);
        bytes += take;
        length -= take;
    }
}

void TFlateStage::Finish() {
    // A second Finish does nothing, so the next stage is finished only once.
    if (finished_) return;
    finished_ = true;
    stream_->next_in = nullptr;
    stream_->avail_in = 0;
    Pump(Z_FINISH);
    next_.Finish();
}

void TFlateStage::Pump(int flush) {
    for (;;) {
        stream_->next_out = out_.data();
        stream_->avail_out = static_cast<uInt>(out_.size());
        const int result = deflate(stream_, flush);
        if (result == Z_STREAM_ERROR) throw TPDFException("zlib compression failed");
        const std::size_t produced = out_.size() - stream_->avail_out;
        if (produced > 0) next_.Write(out_.data(), produced);
        // Without Z_FINISH, the loop stops once all input is consumed and the output piece was not
        // filled; a full piece may mean more output is pending. With Z_FINISH, the loop runs until
        // deflate reports the end of the stream.
        if (flush == Z_FINISH ? result == Z_STREAM_END : (stream_->avail_in == 0 && stream_->avail_out != 0)) return;
    }
}

}  // namespace sg
