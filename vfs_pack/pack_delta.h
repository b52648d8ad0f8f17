// Pack updates by delta: from the new archive's header and stored TOC and the old local archive,
// plan which byte ranges of the new file are copied from the old one and which are downloaded;
// then write the new header, TOC and copied ranges into the output file. Payloads are matched by
// their TOC identity alone, never read or compared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/positional_file.h"
#include "platform/result.h"
#include "vfs_pack/pack_archive.h"

namespace zo {

// One payload of the new archive.
struct PackSpan {
    uint64_t offset = 0;
    uint64_t stored_len = 0;
    PackNonce nonce{};
    PackMac mac{};
    uint64_t uncompressed_len = 0;
    uint32_t flags = 0;
};

// What makes an old payload stand in for a new one.
struct PackReuseKey {
    PackNonce nonce{};
    PackMac mac{};
    uint64_t stored_len = 0;
    uint64_t uncompressed_len = 0;
    uint32_t flags = 0;

    bool operator==(const PackReuseKey&) const = default;
};

struct PackReuseKeyHash {
    size_t operator()(const PackReuseKey& key) const noexcept;
};

struct PackCopyRange {
    uint64_t local_offset = 0;   // in the old file
    uint64_t remote_offset = 0;  // in the new file
    uint64_t length = 0;

    bool operator==(const PackCopyRange&) const = default;
};

struct PackDownloadRange {
    uint64_t offset = 0;  // in the new file
    uint64_t length = 0;

    bool operator==(const PackDownloadRange&) const = default;
};

// Together the ranges cover the new payload area [48, toc_offset) exactly once, and
// 48 + toc_stored_len + copy_bytes + download_bytes = total_size.
struct PackDeltaPlan {
    std::vector<PackCopyRange> copy_ranges;          // ascending by remote_offset
    std::vector<PackDownloadRange> download_ranges;  // ascending by offset
    uint64_t total_size = 0;                         // the manifest size
    uint64_t copy_bytes = 0;
    uint64_t download_bytes = 0;
};

// A run of copies this short between two downloads is downloaded with them: one range instead of
// three requests.
inline constexpr uint64_t kPackDeltaIslandMax = 32'768;
// Copies are written straight from the old file's map in pieces of at most this size.
inline constexpr size_t kPackCopyPiece = size_t{4} << 20;

// Plans the update of `old_archive` to the new archive described by its 48-byte header, its stored
// TOC and its size from the update manifest. Reads only the two TOCs; no partial plan on error.
Result<PackDeltaPlan> plan_pack_delta(const std::filesystem::path& old_archive, uint64_t manifest_size,
                                      std::span<const uint8_t> header, std::span<const uint8_t> stored_toc);

// Writes the header at 0, the stored TOC at `toc_offset` and every copy range from the old archive
// into `output` (the caller's file). The first write error ends it; what was written stays.
Status write_pack_local_spans(const std::filesystem::path& old_archive, const PositionalFile& output,
                              std::span<const uint8_t> header, uint64_t toc_offset,
                              std::span<const uint8_t> stored_toc, std::span<const PackCopyRange> copy_ranges);

// One positional write; tests stand in for the device with their own.
using PositionalWriteFn = Result<size_t> (*)(const PositionalFile& file, std::span<const uint8_t> bytes,
                                             uint64_t offset);

// Writes all of `bytes` at `offset` with positional writes, resuming short ones.
Status pack_write_all_at(const PositionalFile& file, std::span<const uint8_t> bytes, uint64_t offset,
                         PositionalWriteFn write = positional_write);

}  // namespace zo
