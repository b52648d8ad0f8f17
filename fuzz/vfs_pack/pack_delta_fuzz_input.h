// Shared by pack_delta_fuzz and its seed generator: the fixed old archive the target plans against,
// and the input layout.
//
// Input: byte 0 is the mode (bit value 1: the TOC slice is a plaintext TOC, which the target seals
// with the header's toc_nonce, setting the header's toc_stored_len to the sealed length); bytes 1
// to 8 are a u64 added to toc_offset + toc_stored_len to give the manifest size (0: consistent);
// then the 48 header bytes; the rest is the TOC slice.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_writer.h"

namespace zo::fuzz {

inline constexpr size_t kDeltaInputHead = 1 + 8;

inline std::vector<uint8_t> delta_fuzz_bytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 7;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

inline PackSource delta_fuzz_source(std::string path, size_t size, uint32_t seed, uint32_t flags) {
    PackSource s;
    s.path = std::move(path);
    s.data = delta_fuzz_bytes(size, seed);
    s.flags = flags;
    return s;
}

// The old archive: stored, LZ4 and DEFLATE entries of assorted sizes, one of them empty.
inline std::vector<PackSource> delta_fuzz_old_sources() {
    return {
        delta_fuzz_source("a/stored.bin", 3000, 1, 0),      delta_fuzz_source("a/island.bin", 500, 2, 0),
        delta_fuzz_source("b/lz4.bin", 40000, 3, kPackFlagLz4), delta_fuzz_source("b/deflate.bin", 2000, 4, kPackFlagDeflate),
        delta_fuzz_source("c/empty.bin", 0, 5, 0),           delta_fuzz_source("c/big.bin", 70000, 6, 4),
    };
}

inline std::vector<uint8_t> delta_fuzz_input(uint8_t mode, uint64_t manifest_delta, std::span<const uint8_t> header,
                                             std::span<const uint8_t> toc) {
    std::vector<uint8_t> out = {mode};
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(manifest_delta >> (8 * i)));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), toc.begin(), toc.end());
    return out;
}

inline uint64_t delta_fuzz_load_u64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// An input taken apart: the remote header (shorter than a header when the input is), the TOC
// slice (sealed when the mode asks) and the manifest size.
struct DeltaFuzzCase {
    std::vector<uint8_t> header;
    std::vector<uint8_t> toc;
    uint64_t manifest = 0;
};

// Nothing when the input is shorter than its fixed head or the TOC cannot be sealed.
inline std::optional<DeltaFuzzCase> delta_fuzz_decode(const uint8_t* data, size_t size) {
    if (size < kDeltaInputHead) return std::nullopt;
    const bool seal_toc = data[0] & 1;
    DeltaFuzzCase c;
    const size_t header_len = std::min(size - kDeltaInputHead, kPackHeaderSize);
    c.header.assign(data + kDeltaInputHead, data + kDeltaInputHead + header_len);
    c.toc.assign(data + kDeltaInputHead + header_len, data + size);
    const bool whole_header = c.header.size() == kPackHeaderSize;
    if (seal_toc && whole_header) {
        PackNonce nonce{};
        std::memcpy(nonce.data(), c.header.data() + 8, nonce.size());
        const auto& key = active_pack_key();
        if (!key) return std::nullopt;
        auto sealed = seal_pack_toc(*key, nonce, c.toc);
        if (!sealed) return std::nullopt;
        c.toc = std::move(*sealed);
        for (int i = 0; i < 8; ++i) c.header[32 + i] = static_cast<uint8_t>(uint64_t{c.toc.size()} >> (8 * i));
    }
    c.manifest = delta_fuzz_load_u64(data + 1);
    if (whole_header) c.manifest += delta_fuzz_load_u64(c.header.data() + 24) + delta_fuzz_load_u64(c.header.data() + 32);
    return c;
}

}  // namespace zo::fuzz
