// The pack set: every archive of the packs folder, with one index from asset path to the archive
// that serves it. Immutable once opened; any number of threads may query it at once.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/result.h"
#include "vfs_pack/pack_archive.h"

namespace zo {

struct PackSet {
    std::vector<PackArchive> archives;  // ascending by file name bytes
    PathMap<size_t> index;              // asset path -> position in `archives` (the last holder wins)
};

struct AssetSizeAndFingerprint {
    uint64_t size = 0;         // the plaintext length
    uint64_t fingerprint = 0;  // the first 8 tag bytes, little-endian
    std::array<uint8_t, 16> mac{};  // the first 16 tag bytes, as stored
};

struct AssetLocation {
    int64_t archive = -1;
    int64_t offset = -1;
    bool operator==(const AssetLocation&) const = default;
};

Result<PackSet> open_pack_set(const std::filesystem::path& dir);

// The next listing entry whose extension is "zpak" in any letter case; nullopt at the end.
// An entry the listing cannot read is skipped with one log line, and the listing goes on.
std::optional<std::filesystem::path> next_pack_file(DirectoryListing& listing);

void index_pack_paths(PathMap<size_t>& index, std::string_view path, size_t archive);

Result<std::vector<uint8_t>> read_asset(const PackSet& set, std::string_view path);
// read_asset into the caller's buffer, reused from call to call (see read_pack_entry_into): `out`
// holds exactly the asset after a read and nothing after a failure.
Status read_asset_into(const PackSet& set, std::string_view path, std::vector<uint8_t>& out);
Result<std::string> read_asset_string(const PackSet& set, std::string_view path);
bool asset_exists(const PackSet& set, std::string_view path);
// An entry offset past the signed 64-bit range (only a damaged TOC holds one) gives offset -1.
AssetLocation locate_asset(const PackSet& set, std::string_view path);
std::optional<AssetSizeAndFingerprint> asset_size_and_fingerprint(const PackSet& set, std::string_view path);
std::vector<std::string> list_assets_with_prefix(const PackSet& set, std::string_view prefix);

}  // namespace zo
