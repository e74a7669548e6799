// Inflating a compressed text with zlib. The output grows by doubling, from
// a few times the stored size, and never beyond one byte past the limit:
// that byte is how a stream that inflates too far is told from one that
// ends exactly at the limit.
#include "db/compressed_text.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace tovra {
namespace {

enum class TStreamResult { Ended, Failed, TooLarge };

// One zlib stream, ended on every way out.
class TInflater {
  public:
    TInflater() {
        const int rc = inflateInit(&stream_);
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        initialised_ = rc == Z_OK;
    }
    ~TInflater() {
        if (initialised_) inflateEnd(&stream_);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    TStreamResult Inflate(std::string_view in, std::string& out, size_t limit) {
        if (!initialised_) return TStreamResult::Failed;
        const size_t cap = limit + 1;  // one byte past the limit tells "too large"
        size_t produced = 0;
        size_t consumed = 0;
        out.resize(std::min(cap, std::max<size_t>(4096, in.size() * 4)));
        for (;;) {
            if (stream_.avail_in == 0 && consumed < in.size()) {
                const size_t piece = std::min<size_t>(in.size() - consumed, UINT_MAX);
                stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + consumed));
                stream_.avail_in = static_cast<uInt>(piece);
                consumed += piece;
            }
            if (produced == out.size()) {
                if (out.size() == cap) return TStreamResult::TooLarge;
                out.resize(std::min(cap, out.size() * 2));
            }
            const size_t room = std::min<size_t>(out.size() - produced, UINT_MAX);
            stream_.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            stream_.avail_out = static_cast<uInt>(room);
            const bool inputLeft = stream_.avail_in > 0 || consumed < in.size();
            const int rc = inflate(&stream_, Z_NO_FLUSH);
            produced += room - stream_.avail_out;
            if (produced > limit) return TStreamResult::TooLarge;
            if (rc == Z_STREAM_END) {
                out.resize(produced);
                return TStreamResult::Ended;
            }
            if (rc == Z_MEM_ERROR) throw std::bad_alloc();
            // A stream cut short stops making progress once its input is
            // used up; any other error is a value that is no stream.
            if (rc == Z_BUF_ERROR && !inputLeft && stream_.avail_out > 0)
                return TStreamResult::Failed;
            if (rc != Z_OK && rc != Z_BUF_ERROR) return TStreamResult::Failed;
        }
    }

  private:
    z_stream stream_{};
    bool initialised_ = false;
};

bool StartsStream(std::string_view value, size_t at) {
    if (at + 1 >= value.size()) return false;
    const auto first = static_cast<unsigned char>(value[at]);
    const auto second = static_cast<unsigned char>(value[at + 1]);
    return first == 0x78 && (second == 0x9C || second == 0xDA);
}

}  // namespace

TInflateResult InflateCompressedText(std::string_view value, std::string& text, size_t limit) {
    text.clear();
    for (size_t at = 0; at < kCompressedStreamReach && at < value.size(); ++at) {
        if (!StartsStream(value, at)) continue;
        TInflater inflater;
        switch (inflater.Inflate(value.substr(at), text, limit)) {
            case TStreamResult::Ended: return TInflateResult::Inflated;
            case TStreamResult::TooLarge: text.clear(); return TInflateResult::TooLarge;
            case TStreamResult::Failed: break;
        }
    }
    std::string().swap(text);
    return TInflateResult::NotCompressed;
}

}  // namespace tovra
