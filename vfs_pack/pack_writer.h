// Writes .zpak archives: the packing tool, the tests and the fuzz seeds make their packs here.
// Nonces are derived from the content, so the same input always gives the same archive bytes
// (unchanged entries stay byte-identical, which keeps pack updates small).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "vfs_pack/pack_archive.h"

namespace zo {

enum class PackCompression : uint32_t { stored = 0, lz4 = kPackFlagLz4, deflate = kPackFlagDeflate };

std::string_view pack_compression_name(uint32_t flags);
std::optional<PackCompression> parse_pack_compression(std::string_view name);

struct PackSource {
    std::string path;                // stored exactly as given: pass it through normalize_asset_path
    std::vector<uint8_t> data;       // plaintext
    uint32_t flags = 0;              // written as given; the payload is compressed as readers decode it
    std::optional<PackNonce> nonce;  // derived from path and data when absent
};

struct StagedPackEntry {
    PackEntry entry;              // offset is filled in when the archive is assembled
    std::vector<uint8_t> stored;  // the enciphered payload
};

struct PackAssembly {
    std::optional<PackNonce> toc_nonce;  // derived from the TOC when absent
    bool toc_first = false;              // TOC at byte 48, payloads after it (the last one ends at EOF)
    // Called with the laid-out TOC entries before they are written, and the header count
    // afterwards: tests use them to write damaged archives.
    std::function<void(std::vector<PackEntry>&)> edit_toc;
    std::optional<uint64_t> file_count;
    int deflate_level = 6;
};

Result<StagedPackEntry> stage_pack_entry(const PackKey& key, const PackSource& source, int deflate_level = 6);

std::vector<uint8_t> serialize_pack_header(const PackHeader& header);
Result<std::vector<uint8_t>> serialize_pack_toc(std::span<const PackEntry> entries);
// Compresses (LZ4, size-prepended) and enciphers a serialised TOC.
Result<std::vector<uint8_t>> seal_pack_toc(const PackKey& key, const PackNonce& nonce, std::span<const uint8_t> toc);

Result<std::vector<uint8_t>> assemble_pack(const PackKey& key, std::vector<StagedPackEntry> entries,
                                           const PackAssembly& options = {});
Result<std::vector<uint8_t>> build_pack(const PackKey& key, std::span<const PackSource> sources,
                                        const PackAssembly& options = {});

// Writes under a temporary name and moves it over `path`.
Status write_pack_file(const std::filesystem::path& path, std::span<const uint8_t> archive);

}  // namespace zo
