// Feeds an HTTP response head to the head scanner in random splits (the first bytes choose the
// piece sizes) and checks that the split never changes what is parsed.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "render_engine/app/auto_updater/http_client.h"

namespace {

zo::HttpHeadScan feed_all(zo::HttpHeadScanner& scanner, std::span<const uint8_t> data, std::span<const uint8_t> sizes) {
    size_t at = 0;
    size_t k = 0;
    zo::HttpHeadScan scan = zo::HttpHeadScan::NeedMore;
    while (at < data.size() && scan == zo::HttpHeadScan::NeedMore) {
        // Pieces of 1 to 256 bytes, as reads of any size would give them.
        const size_t piece = sizes.empty() ? data.size() : size_t{sizes[k++ % sizes.size()]} + 1;
        const size_t n = std::min(piece, data.size() - at);
        scan = zo::http_head_feed(scanner, data.subspan(at, n));
        at += n;
    }
    return scan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t split_bytes = std::min<size_t>(data[0] % 8, size - 1);
    const auto sizes = std::span(data + 1, split_bytes);
    const auto input = std::span(data + 1 + split_bytes, size - 1 - split_bytes);

    zo::HttpHeadScanner whole;
    const auto whole_scan = feed_all(whole, input, {});
    zo::HttpHeadScanner split;
    const auto split_scan = feed_all(split, input, sizes);
    if (whole_scan != zo::HttpHeadScan::Complete || split_scan != zo::HttpHeadScan::Complete) {
        // Only a blank line past 64 KiB can be found by one but not the other.
        if (whole_scan == zo::HttpHeadScan::Complete && whole.head_end + 4 < zo::kHttpHeadLimitBytes) std::abort();
        return 0;
    }
    if (whole.head_end != split.head_end) std::abort();
    const auto a = zo::http_head_parse(whole);
    const auto b = zo::http_head_parse(split);
    if (a.has_value() != b.has_value()) std::abort();
    if (!a) return a.error().message == b.error().message ? 0 : (std::abort(), 0);
    if (a->status != b->status || a->content_length != b->content_length || a->connection_close != b->connection_close) {
        std::abort();
    }
    // What a split leaves in body_prefix is the start of what follows the head.
    const auto rest = input.subspan(whole.head_end + 4);
    if (b->body_prefix.size() > rest.size() || !std::equal(b->body_prefix.begin(), b->body_prefix.end(), rest.begin())) {
        std::abort();
    }
    return 0;
}
