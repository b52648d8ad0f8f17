#include "vfs_pack/raw_deflate.h"

#include <algorithm>
#include <memory>
#include <new>

#include <fmt/format.h>
#include <libdeflate.h>

namespace zo {
namespace {

// Two bits can code a 258-byte match: 1032 output bytes per input byte at most.
constexpr uint64_t kDeflateMaxExpansion = 1032;
constexpr uint64_t kDeflateExpansionSlack = 1024;

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* thread_decompressor() {
    // One per thread: allocating it costs more than inflating a small asset.
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    return d.get();
}

}  // namespace

uint64_t raw_deflate_max_output(uint64_t input_size) {
    return input_size * kDeflateMaxExpansion + kDeflateExpansionSlack;
}

Result<std::vector<uint8_t>> raw_deflate_decompress(std::span<const uint8_t> input, uint64_t expected_size) {
    if (input.empty()) return std::vector<uint8_t>{};
    libdeflate_decompressor* d = thread_decompressor();
    if (!d) return make_error("Out of memory for the DEFLATE decoder");
    const uint64_t limit = raw_deflate_max_output(input.size());
    uint64_t capacity = std::min(expected_size, limit);
    std::vector<uint8_t> out;
    for (;;) {
        try {
            out.resize(static_cast<size_t>(std::max<uint64_t>(capacity, 1)));
        } catch (const std::bad_alloc&) {
            return make_error(fmt::format("Out of memory for {} bytes of DEFLATE output", capacity));
        }
        size_t produced = 0;
        const auto r = libdeflate_deflate_decompress_ex(d, input.data(), input.size(), out.data(), out.size(),
                                                         nullptr, &produced);
        if (r == LIBDEFLATE_SUCCESS) {
            out.resize(produced);
            return out;
        }
        if (r != LIBDEFLATE_INSUFFICIENT_SPACE) return make_error("Corrupt DEFLATE stream");
        if (out.size() >= limit) return make_error("DEFLATE stream expands beyond any valid stream");
        // The stream is longer than announced: grow and decode again.
        capacity = std::min<uint64_t>(limit, std::max<uint64_t>(out.size() * 2, 4096));
    }
}

Result<size_t> raw_deflate_decompress_into(std::span<const uint8_t> input, std::span<uint8_t> out) {
    if (input.empty()) return size_t{0};
    libdeflate_decompressor* d = thread_decompressor();
    if (!d) return make_error("Out of memory for the DEFLATE decoder");
    // The decoder wants somewhere to write even when nothing is expected.
    uint8_t spare = 0;
    uint8_t* dst = out.empty() ? &spare : out.data();
    size_t produced = 0;
    const auto r = libdeflate_deflate_decompress_ex(d, input.data(), input.size(), dst, out.size(), nullptr, &produced);
    if (r == LIBDEFLATE_SUCCESS) return produced;
    if (r == LIBDEFLATE_INSUFFICIENT_SPACE) return out.size() + 1;
    return make_error("Corrupt DEFLATE stream");
}

Result<std::vector<uint8_t>> raw_deflate_compress(std::span<const uint8_t> input, int level) {
    struct Deleter {
        void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
    };
    std::unique_ptr<libdeflate_compressor, Deleter> c(libdeflate_alloc_compressor(std::clamp(level, 0, 12)));
    if (!c) return make_error("Out of memory for the DEFLATE encoder");
    std::vector<uint8_t> out;
    try {
        out.resize(libdeflate_deflate_compress_bound(c.get(), input.size()));
    } catch (const std::bad_alloc&) {
        return make_error("Out of memory for DEFLATE compression");
    }
    const size_t n = libdeflate_deflate_compress(c.get(), input.data(), input.size(), out.data(), out.size());
    if (n == 0) return make_error("DEFLATE compression failed");
    out.resize(n);
    return out;
}

}  // namespace zo
