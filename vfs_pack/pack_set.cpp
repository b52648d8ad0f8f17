#include "vfs_pack/pack_set.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <fmt/format.h>

#include "vfs_pack/asset_path.h"
#include "vfs_pack/path_quote.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace zo {
namespace {

constexpr std::string_view kErrMissingDir = "Missing asset packs directory {}";
constexpr std::string_view kErrNoArchives = "No .zpak archives found in {}";
constexpr std::string_view kErrAssetNotFound = "Asset not found in .zpak archives: '{}'";
constexpr std::string_view kErrReadAsset = "Failed to read asset '{}'";
constexpr std::string_view kErrWrongKeyOrDamaged = "wrong pack key or damaged file {}";
constexpr std::string_view kLogTag = "Packs";

bool has_pack_extension(const std::filesystem::path& path) {
    const std::filesystem::path file_name = path.filename();
    const std::string& name = file_name.native();
    const size_t dot = name.rfind('.');
    // A name whose only dot is its first character (".zpak") has no extension.
    if (dot == std::string::npos || dot == 0) return false;
    const std::string_view ext = std::string_view(name).substr(dot + 1);
    if (ext.size() != 4) return false;
    constexpr std::string_view kExt = "zpak";
    for (size_t i = 0; i < 4; ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        if (c != kExt[i]) return false;
    }
    return true;
}

const PackEntry* indexed_entry(const PackSet& set, const std::string& normalized) {
    const auto it = set.index.find(normalized);
    if (it == set.index.end() || it->second >= set.archives.size()) return nullptr;
    const auto& entries = set.archives[it->second].entries;
    const auto e = entries.find(normalized);
    return e == entries.end() ? nullptr : &e->second;
}

}  // namespace

std::optional<std::filesystem::path> next_pack_file(DirectoryListing& listing) {
    for (;;) {
        auto entry = listing.next();
        if (!entry) {
            log_line(kLogTag, fmt::format("skipping an entry of {} that cannot be listed: {}", quote_path(listing.dir),
                                          error_text(entry.error())));
            continue;
        }
        if (!*entry) return std::nullopt;
        if (has_pack_extension(**entry)) return std::move(**entry);
    }
}

void index_pack_paths(PathMap<size_t>& index, std::string_view path, size_t archive) {
    const auto it = index.find(path);
    if (it != index.end()) {
        it->second = archive;
    } else {
        index.emplace(std::string(path), archive);
    }
}

Result<PackSet> open_pack_set(const std::filesystem::path& dir) {
    auto listing = open_directory_listing(dir);
    if (!listing) return std::unexpected(error_with_context(fmt::format(kErrMissingDir, quote_path(dir)), std::move(listing.error())));
    std::vector<std::filesystem::path> paths;
    while (auto p = next_pack_file(*listing)) paths.push_back(std::move(*p));
    // All lie in one folder, so path order is the byte order of the file names.
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
        return a.filename().native() < b.filename().native();
    });
    if (paths.empty()) return make_error(fmt::format(kErrNoArchives, quote_path(dir)));

    PackSet set;
    set.archives.reserve(paths.size());
    for (const auto& path : paths) {
        auto archive = open_pack_archive(path);
        if (!archive && archive.error().code == kPackErrorUnreadableToc) {
            return forward_error(error_with_context(fmt::format(kErrWrongKeyOrDamaged, quote_path(path)),
                                                    std::move(archive.error())));
        }
        if (!archive) return forward_error(std::move(archive.error()));
        const size_t position = set.archives.size();
        try {
            set.index.reserve(set.index.size() + archive->entries.size());
            for (const auto& [entry_path, entry] : archive->entries) index_pack_paths(set.index, entry_path, position);
            set.archives.push_back(std::move(*archive));
        } catch (const std::bad_alloc&) {
            return make_error(fmt::format("Out of memory indexing {}", quote_path(path)));
        }
    }
    return set;
}

Result<std::vector<uint8_t>> read_asset(const PackSet& set, std::string_view path) {
    const std::string normalized = normalize_asset_path(path);
    const auto it = set.index.find(normalized);
    if (it == set.index.end() || it->second >= set.archives.size()) {
        return make_error(fmt::format(kErrAssetNotFound, normalized));
    }
    auto bytes = read_pack_entry(set.archives[it->second], normalized);
    if (!bytes) return forward_error(std::move(bytes.error()));
    if (!*bytes) return make_error(fmt::format(kErrReadAsset, normalized));
    return std::move(**bytes);
}

Status read_asset_into(const PackSet& set, std::string_view path, std::vector<uint8_t>& out) {
    const std::string normalized = normalize_asset_path(path);
    const auto it = set.index.find(normalized);
    if (it == set.index.end() || it->second >= set.archives.size()) {
        out.clear();
        return make_error(fmt::format(kErrAssetNotFound, normalized));
    }
    auto found = read_pack_entry_into(set.archives[it->second], normalized, out);
    if (!found) return forward_error(std::move(found.error()));
    if (!*found) return make_error(fmt::format(kErrReadAsset, normalized));
    return {};
}

Result<std::string> read_asset_string(const PackSet& set, std::string_view path) {
    auto bytes = read_asset(set, path);
    if (!bytes) return forward_error(std::move(bytes.error()));
    const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto ok = validate_utf8(view); !ok) return forward_error(ok.error());
    return std::string(view);
}

bool asset_exists(const PackSet& set, std::string_view path) {
    return set.index.contains(normalize_asset_path(path));
}

AssetLocation locate_asset(const PackSet& set, std::string_view path) {
    const std::string normalized = normalize_asset_path(path);
    const auto it = set.index.find(normalized);
    if (it == set.index.end()) return {};
    AssetLocation loc{static_cast<int64_t>(it->second), -1};
    // Compared before any conversion: a damaged offset must not turn into a negative one.
    const PackEntry* e = indexed_entry(set, normalized);
    if (e && e->offset <= static_cast<uint64_t>(INT64_MAX)) loc.offset = static_cast<int64_t>(e->offset);
    return loc;
}

std::optional<AssetSizeAndFingerprint> asset_size_and_fingerprint(const PackSet& set, std::string_view path) {
    const PackEntry* e = indexed_entry(set, normalize_asset_path(path));
    if (!e) return std::nullopt;
    AssetSizeAndFingerprint out{e->uncompressed_len, 0};
    std::memcpy(&out.fingerprint, e->mac.data(), 8);  // little-endian host
    std::memcpy(out.mac.data(), e->mac.data(), out.mac.size());
    return out;
}

std::vector<std::string> list_assets_with_prefix(const PackSet& set, std::string_view prefix) {
    const std::string normalized = normalize_asset_path(prefix);
    std::vector<std::string> out;
    for (const auto& [path, archive] : set.index) {
        if (path.starts_with(normalized)) out.push_back(path);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace zo
