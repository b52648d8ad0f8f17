// The publisher's side of the updater: an Ed25519 key pair kept in a private file, and the signed
// manifest of an update site (manifest.json and manifest.json.sig over the files below files/).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/result.h"

namespace zo {

inline constexpr std::string_view kSiteFilesFolder = "files";
inline constexpr std::string_view kSiteManifestName = "manifest.json";
inline constexpr std::string_view kSiteSignatureName = "manifest.json.sig";

// The key pair, wiped when it goes away.
struct PublisherKey {
    std::array<uint8_t, 32> public_key{};
    std::array<uint8_t, 64> secret_key{};
    PublisherKey() = default;
    PublisherKey(const PublisherKey&) = delete;
    PublisherKey& operator=(const PublisherKey&) = delete;
    PublisherKey(PublisherKey&& other) noexcept;
    PublisherKey& operator=(PublisherKey&&) = delete;
    ~PublisherKey();
};

// Makes a new key pair and writes its 32-byte seed as 64 hex digits to `secret_key_file`, created
// exclusively with mode 0600 (an existing file is never replaced); returns the public key.
Result<std::string> make_publisher_key(const std::filesystem::path& secret_key_file);
Result<PublisherKey> load_publisher_key(const std::filesystem::path& secret_key_file);
// 64 lower-case hex digits: the value of VARDOZO_UPDATE_KEY or of ZO_UPDATE_PUBLIC_KEY.
std::string public_key_hex(const PublisherKey& key);

struct SiteManifestOptions {
    std::string client_version;
    uint64_t generated_unix_ms = 0;
};

// Lists every file below <site>/files (manifest paths with "/"; links, names the updater would
// ignore and names equal but for letter case are errors), hashes each with BLAKE3, and writes
// <site>/manifest.json and its detached signature <site>/manifest.json.sig (64 bytes). Returns
// the number of files listed.
Result<size_t> sign_update_site(const PublisherKey& key, const std::filesystem::path& site,
                                const SiteManifestOptions& options);

}  // namespace zo
