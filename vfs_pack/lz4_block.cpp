#include "vfs_pack/lz4_block.h"

#include <climits>
#include <cstring>
#include <new>

#include <fmt/format.h>
#include <lz4.h>

namespace zo {
namespace {
// Each further byte of an LZ4 length field adds 255 output bytes: no block yields more than about
// 255 bytes per input byte.
constexpr uint64_t kLz4MaxExpansion = 255;
constexpr uint64_t kLz4ExpansionSlack = 64;
}  // namespace

namespace {

// The prefixed length and the block, or why the prefix cannot be right.
Result<uint32_t> lz4_checked_prefix(std::span<const uint8_t> input) {
    if (input.size() < 4) return make_error("LZ4 input is shorter than its 4-byte size prefix");
    uint32_t size = 0;
    std::memcpy(&size, input.data(), 4);  // little-endian host
    const size_t block = input.size() - 4;
    if (size > lz4_size_prepended_max_output(input.size())) {
        return make_error(fmt::format("LZ4 size prefix {} exceeds what a {}-byte block can yield", size, block));
    }
    if (size > static_cast<uint32_t>(INT_MAX) || block > static_cast<size_t>(INT_MAX)) {
        return make_error(fmt::format("LZ4 block of {} bytes is too large to decode", size));
    }
    return size;
}

Status lz4_decode_exact(std::span<const uint8_t> block, std::span<uint8_t> out) {
    // A zero-length output still needs a valid pointer for the decoder.
    char empty = 0;
    char* dst = out.empty() ? &empty : reinterpret_cast<char*>(out.data());
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), dst, static_cast<int>(block.size()),
                                      static_cast<int>(out.size()));
    if (n < 0) return make_error(fmt::format("Corrupt LZ4 block at input byte {}", -n - 1));
    if (static_cast<size_t>(n) != out.size()) {
        return make_error(fmt::format("LZ4 block decoded to {} bytes, its prefix says {}", n, out.size()));
    }
    return {};
}

}  // namespace

uint64_t lz4_size_prepended_max_output(uint64_t input_size) {
    return input_size < 4 ? 0 : (input_size - 4) * kLz4MaxExpansion + kLz4ExpansionSlack;
}

Result<std::vector<uint8_t>> lz4_decompress_size_prepended(std::span<const uint8_t> input) {
    auto size = lz4_checked_prefix(input);
    if (!size) return forward_error(std::move(size.error()));
    std::vector<uint8_t> out;
    try {
        out.resize(*size);
    } catch (const std::bad_alloc&) {
        return make_error(fmt::format("Out of memory for a {}-byte LZ4 block", *size));
    }
    if (auto ok = lz4_decode_exact(input.subspan(4), out); !ok) return forward_error(std::move(ok.error()));
    return out;
}

Result<size_t> lz4_decompress_size_prepended_into(std::span<const uint8_t> input, std::span<uint8_t> out) {
    auto size = lz4_checked_prefix(input);
    if (!size) return forward_error(std::move(size.error()));
    if (*size != out.size()) return size_t{*size};
    if (auto ok = lz4_decode_exact(input.subspan(4), out); !ok) return forward_error(std::move(ok.error()));
    return out.size();
}

Result<std::vector<uint8_t>> lz4_compress_size_prepended(std::span<const uint8_t> input) {
    if (input.size() > static_cast<size_t>(LZ4_MAX_INPUT_SIZE)) {
        return make_error(fmt::format("{} bytes are too many for one LZ4 block", input.size()));
    }
    const int n = static_cast<int>(input.size());
    const int bound = LZ4_compressBound(n);
    std::vector<uint8_t> out;
    try {
        out.resize(4 + static_cast<size_t>(bound));
    } catch (const std::bad_alloc&) {
        return make_error("Out of memory for LZ4 compression");
    }
    const uint32_t size = static_cast<uint32_t>(n);
    std::memcpy(out.data(), &size, 4);
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(input.data()),
                                             reinterpret_cast<char*>(out.data() + 4), n, bound);
    if (written <= 0) return make_error("LZ4 compression failed");
    out.resize(4 + static_cast<size_t>(written));
    return out;
}

}  // namespace zo
