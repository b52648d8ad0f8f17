// The update server's manifest.json and the client's .installed_manifest.json: their records, the
// strict reader shared by all four, the exact writer of the local record and where it lives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "render_engine/app/settings/settings_store.h"

namespace zo {

inline constexpr std::string_view kInstalledManifestFileName = ".installed_manifest.json";

struct ManifestFileEntry {
    std::string path;  // relative, either slash; sanitised by normalize_manifest_path before use
    uint64_t size = 0;
    std::string blake3;  // 64 hex digits, any letter case
};

struct ClientUpdateManifest {
    std::string schemaVersion;
    std::string clientVersion;
    uint64_t generatedUnixMs = 0;
    std::vector<ManifestFileEntry> files;
};

struct CachedFileHash {
    std::string path;  // normalised
    uint64_t size = 0;
    unsigned __int128 mtimeUnixNs = 0;
    std::string blake3;

    bool operator==(const CachedFileHash&) const = default;
};

struct InstalledManifestRecord {
    uint64_t generatedUnixMs = 0;
    std::vector<std::string> trackedPaths;
    std::vector<CachedFileHash> cachedHashes;

    bool operator==(const InstalledManifestRecord&) const = default;
};

// Each record may be a JSON object or an array of its members' values in declaration order.
// Unknown members are skipped; a repeated or missing required member, null, a negative number, a
// fraction, an exponent or nesting deeper than 128 fails.
Result<ClientUpdateManifest> parse_client_update_manifest(std::string_view text);
Result<ManifestFileEntry> parse_manifest_file_entry(std::string_view text);
Result<InstalledManifestRecord> parse_installed_manifest(std::string_view text);
Result<CachedFileHash> parse_cached_file_hash(std::string_view text);

// Two-space indents, one member or element per line, "[]" for an empty array, no final line break.
std::string installed_manifest_to_json(const InstalledManifestRecord& record);

// The standard 64-bit FNV-1a hash.
uint64_t fnv1a_64(std::string_view bytes);

// "installed_manifest_<16 hex>.json" in the per-user settings folder (created when missing), the
// digits hashing the install folder's path with ASCII letters folded to lower case.
std::filesystem::path installed_manifest_fallback_path(const std::filesystem::path& root,
                                                       const SettingsHost& host = system_settings_host());

// The record beside the install folder, else the per-user fallback, else none; never reports.
std::optional<InstalledManifestRecord> load_installed_manifest(const std::filesystem::path& root,
                                                               const SettingsHost& host = system_settings_host());

// Writes the record straight over .installed_manifest.json (a torn file only costs a re-hash on
// the next run), or over the fallback when that fails; failures are not reported.
void save_installed_manifest(const std::filesystem::path& root, const InstalledManifestRecord& record,
                             const SettingsHost& host = system_settings_host());

}  // namespace zo
