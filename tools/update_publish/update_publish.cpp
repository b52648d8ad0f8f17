#include "tools/update_publish/update_publish.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr size_t kHashChunk = 1 << 20;

std::string to_hex(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && ascii_iequals(text.substr(text.size() - suffix.size()), suffix);
}

// The names the updater drops from a manifest without a word: listing one would publish a file
// no client ever fetches.
std::optional<std::string> ignored_by_updater(std::string_view path) {
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.front() == '.') return "a name starting with '.'";
        if (segment.find_first_of(":\\") != std::string_view::npos) return "a ':' or '\\' in a name";
        if (ends_with_ignoring_case(segment, ".old") || ends_with_ignoring_case(segment, ".update_part") ||
            ends_with_ignoring_case(segment, ".upload_part")) {
            return "a name ending in .old, .update_part or .upload_part";
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    const std::string lower = to_ascii_lower(path);
    if (lower == "manifest.json" || lower == "settings.json" || lower.starts_with("cache_bc7/") ||
        lower.starts_with("cache_pso/")) {
        return "one of the client's own files";
    }
    return std::nullopt;
}

struct SiteFile {
    std::string path;
    uint64_t size = 0;
    std::string blake3;
};

Result<SiteFile> hash_site_file(const fs::path& file, std::string path) {
    auto opened = open_read_only_file(file);
    if (!opened) return make_error(fmt::format("open {}: {}", file.string(), opened.error().message));
    Blake3Hasher hasher = blake3_new();
    std::vector<uint8_t> chunk(kHashChunk);
    uint64_t size = 0;
    for (;;) {
        auto n = read_file_some(*opened, chunk);
        if (!n) return make_error(fmt::format("read {}: {}", file.string(), n.error().message));
        if (*n == 0) break;
        blake3_update(hasher, std::span(chunk).first(*n));
        size += *n;
    }
    return SiteFile{std::move(path), size, blake3_hex(blake3_finalize(hasher))};
}

Status list_site_files(const fs::path& folder, const std::string& relative, std::vector<SiteFile>& out) {
    auto entries = list_directory(folder);
    if (!entries) return make_error(fmt::format("list {}: {}", folder.string(), entries.error().message));
    std::sort(entries->begin(), entries->end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    for (const DirectoryEntry& e : *entries) {
        const std::string path = relative.empty() ? e.name : relative + "/" + e.name;
        switch (e.kind) {
            case FileKind::Directory:
                if (auto s = list_site_files(folder / e.name, path, out); !s) return s;
                break;
            case FileKind::Regular: {
                if (auto why = ignored_by_updater(path)) {
                    return make_error(fmt::format("'{}': the updater ignores {}", path, *why));
                }
                auto file = hash_site_file(folder / e.name, path);
                if (!file) return forward_error(std::move(file.error()));
                out.push_back(std::move(*file));
                break;
            }
            case FileKind::Symlink:
            case FileKind::Other:
                return make_error(fmt::format("'{}' is not a plain file or folder", path));
        }
    }
    return {};
}

}  // namespace

PublisherKey::PublisherKey(PublisherKey&& other) noexcept
    : public_key(other.public_key), secret_key(other.secret_key) {
    sodium_memzero(other.secret_key.data(), other.secret_key.size());
}

PublisherKey::~PublisherKey() { sodium_memzero(secret_key.data(), secret_key.size()); }

Result<std::string> make_publisher_key(const fs::path& secret_key_file) {
    if (sodium_init() < 0) return make_error("libsodium could not start");
    PublisherKey key;
    crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
    std::array<uint8_t, crypto_sign_SEEDBYTES> seed{};
    crypto_sign_ed25519_sk_to_seed(seed.data(), key.secret_key.data());
    std::string text = to_hex(seed) + "\n";
    sodium_memzero(seed.data(), seed.size());
    const Status written = create_file_exclusive(
        secret_key_file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
    sodium_memzero(text.data(), text.size());
    if (!written) {
        return make_error(fmt::format("write the secret key {}: {}", secret_key_file.string(), written.error().message));
    }
    return public_key_hex(key);
}

Result<PublisherKey> load_publisher_key(const fs::path& secret_key_file) {
    if (sodium_init() < 0) return make_error("libsodium could not start");
    auto text = read_file_text(secret_key_file, 256);
    if (!text) return make_error(fmt::format("read the secret key {}: {}", secret_key_file.string(), text.error().message));
    std::string_view digits = *text;
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r' || digits.back() == ' ')) {
        digits.remove_suffix(1);
    }
    std::array<uint8_t, crypto_sign_SEEDBYTES> seed{};
    bool valid = digits.size() == seed.size() * 2;
    for (size_t i = 0; valid && i < seed.size(); ++i) {
        const int hi = hex_value(digits[2 * i]);
        const int lo = hex_value(digits[2 * i + 1]);
        valid = hi >= 0 && lo >= 0;
        seed[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    sodium_memzero(text->data(), text->size());
    if (!valid) {
        sodium_memzero(seed.data(), seed.size());
        return make_error(fmt::format("{} does not hold a secret key (64 hex digits)", secret_key_file.string()));
    }
    PublisherKey key;
    crypto_sign_seed_keypair(key.public_key.data(), key.secret_key.data(), seed.data());
    sodium_memzero(seed.data(), seed.size());
    return key;
}

std::string public_key_hex(const PublisherKey& key) { return to_hex(key.public_key); }

Result<size_t> sign_update_site(const PublisherKey& key, const fs::path& site, const SiteManifestOptions& options) {
    std::vector<SiteFile> files;
    if (auto s = list_site_files(site / kSiteFilesFolder, "", files); !s) return forward_error(std::move(s.error()));
    // The updater keeps only the first of two names equal but for letter case.
    std::unordered_set<std::string> seen;
    for (const SiteFile& f : files) {
        if (!seen.insert(to_ascii_lower(f.path)).second) {
            return make_error(fmt::format("'{}' differs from another file only in letter case", f.path));
        }
    }

    nlohmann::ordered_json manifest;
    manifest["schemaVersion"] = "1";
    manifest["clientVersion"] = options.client_version;
    manifest["generatedUnixMs"] = options.generated_unix_ms;
    manifest["files"] = nlohmann::ordered_json::array();
    for (const SiteFile& f : files) {
        manifest["files"].push_back({{"path", f.path}, {"size", f.size}, {"blake3", f.blake3}});
    }
    std::string body;
    try {
        body = manifest.dump();
    } catch (const nlohmann::json::exception& e) {
        return make_error(fmt::format("manifest.json: a file name is not valid UTF-8 ({})", e.what()));
    }
    std::array<uint8_t, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const uint8_t*>(body.data()), body.size(),
                         key.secret_key.data());
    if (auto s = write_file_atomic(site / kSiteManifestName, body); !s) {
        return make_error(fmt::format("write {}: {}", (site / kSiteManifestName).string(), s.error().message));
    }
    if (auto s = write_file_atomic(site / kSiteSignatureName, signature); !s) {
        return make_error(fmt::format("write {}: {}", (site / kSiteSignatureName).string(), s.error().message));
    }
    return files.size();
}

}  // namespace zo
