// Shared by pack_delta_fuzz and its seed generator: the fixed old archive the target plans against,
// and the input layout.
//
// Input: byte 0 is the mode (bit value 1: the TOC slice is a plaintext TOC, which the target seals
// with the header's toc_nonce, setting the header's toc_stored_len to the sealed length); bytes 1
// to 8 are a u64 added to toc_offset + toc_stored_len to give the manifest size (0: consistent);
// then the 48 header bytes; the rest is the TOC slice.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

}  // namespace zo::fuzz
