// The pack set: every archive of the packs folder, with one index from asset path to the archive
// that serves it. Immutable once opened; any number of threads may query it at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
};

struct AssetLocation {
    int64_t archive = -1;
    int64_t offset = -1;
    bool operator==(const AssetLocation&) const = default;
};

Result<PackSet> open_pack_set(const std::filesystem::path& dir);

// The next listing entry whose extension is "zpak" in any letter case; nullopt at the end.
// Entries the listing cannot read are skipped.
std::optional<std::filesystem::path> next_pack_file(std::filesystem::directory_iterator& it);

void index_pack_paths(PathMap<size_t>& index, std::string_view path, size_t archive);

Result<std::vector<uint8_t>> read_asset(const PackSet& set, std::string_view path);
Result<std::string> read_asset_string(const PackSet& set, std::string_view path);
bool asset_exists(const PackSet& set, std::string_view path);
AssetLocation locate_asset(const PackSet& set, std::string_view path);
std::optional<AssetSizeAndFingerprint> asset_size_and_fingerprint(const PackSet& set, std::string_view path);
std::vector<std::string> list_assets_with_prefix(const PackSet& set, std::string_view prefix);

}  // namespace zo
