#include "render_engine/app/auto_updater/update_manifest.h"

#include <fmt/format.h>

#include <array>
#include <span>

#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/text_bytes.h"
#include "platform/utf8.h"
#include "render_engine/app/settings/settings_json.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

// One listed member of a record: its name, whether it must be present, and how its value is read.
template <typename T>
struct Member {
    std::string_view name;
    bool required = true;
    Status (*read)(JsonReader&, T&) = nullptr;
};

template <typename T>
Result<T> read_record(JsonReader& r, std::span<const Member<T>> members);

template <typename T>
std::unexpected<Error> member_error(const Member<T>& m, Error e) {
    return std::unexpected(error_with_context(fmt::format("member `{}`", m.name), std::move(e)));
}

template <typename T>
Result<T> read_record_object(JsonReader& r, std::span<const Member<T>> members) {
    if (auto s = json_open(r, '{'); !s) return forward_error(std::move(s.error()));
    T out{};
    uint32_t seen = 0;  // bit i: members[i] was read
    std::string name;
    for (bool first = true;; first = false) {
        auto more = json_object_next(r, first, name);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) break;
        size_t i = 0;
        while (i < members.size() && members[i].name != name) ++i;
        if (i == members.size()) {
            if (auto s = json_skip_value(r); !s) return forward_error(std::move(s.error()));
            continue;
        }
        if (seen & (1u << i)) return make_error(fmt::format("duplicate member `{}`", name));
        seen |= 1u << i;
        if (auto s = members[i].read(r, out); !s) return member_error(members[i], std::move(s.error()));
    }
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].required && !(seen & (1u << i))) {
            return make_error(fmt::format("missing member `{}`", members[i].name));
        }
    }
    return out;
}

// The array form: the members' values in declaration order; missing trailing optional ones keep
// their defaults.
template <typename T>
Result<T> read_record_array(JsonReader& r, std::span<const Member<T>> members) {
    if (auto s = json_open(r, '['); !s) return forward_error(std::move(s.error()));
    T out{};
    size_t n = 0;
    for (bool first = true;; first = false) {
        auto more = json_array_next(r, first);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) break;
        if (n == members.size()) return make_error(fmt::format("more than {} values in the array form", members.size()));
        if (auto s = members[n].read(r, out); !s) return member_error(members[n], std::move(s.error()));
        ++n;
    }
    for (size_t i = n; i < members.size(); ++i) {
        if (members[i].required) return make_error(fmt::format("missing member `{}`", members[i].name));
    }
    return out;
}

template <typename T>
Result<T> read_record(JsonReader& r, std::span<const Member<T>> members) {
    switch (json_peek(r)) {
        case JsonKind::Object: return read_record_object(r, members);
        case JsonKind::Array: return read_record_array(r, members);
        case JsonKind::End: return make_error(fmt::format("unexpected end of input at byte {}", r.pos));
        default: return make_error(fmt::format("expected an object or an array at byte {}", r.pos));
    }
}

Status read_string(JsonReader& r, std::string& out) {
    auto s = json_read_string(r);
    if (!s) return forward_error(std::move(s.error()));
    out = std::move(*s);
    return {};
}

Status read_u64(JsonReader& r, uint64_t& out) {
    auto v = json_read_uint(r, UINT64_MAX);
    if (!v) return forward_error(std::move(v.error()));
    out = *v;
    return {};
}

template <typename T>
Status read_array(JsonReader& r, std::vector<T>& out, Status (*read_element)(JsonReader&, T&)) {
    if (auto s = json_open(r, '['); !s) return s;
    out.clear();
    for (bool first = true;; first = false) {
        auto more = json_array_next(r, first);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) return {};
        T element{};
        if (auto s = read_element(r, element); !s) {
            return forward_error(error_with_context(fmt::format("element {}", out.size()), std::move(s.error())));
        }
        out.push_back(std::move(element));
    }
}

constexpr std::array<Member<ManifestFileEntry>, 3> kFileEntryMembers{{
    {"path", true, [](JsonReader& r, ManifestFileEntry& e) { return read_string(r, e.path); }},
    {"size", true, [](JsonReader& r, ManifestFileEntry& e) { return read_u64(r, e.size); }},
    {"blake3", true, [](JsonReader& r, ManifestFileEntry& e) { return read_string(r, e.blake3); }},
}};

Status read_file_entry(JsonReader& r, ManifestFileEntry& out) {
    auto e = read_record<ManifestFileEntry>(r, kFileEntryMembers);
    if (!e) return forward_error(std::move(e.error()));
    out = std::move(*e);
    return {};
}

constexpr std::array<Member<ClientUpdateManifest>, 4> kManifestMembers{{
    {"schemaVersion", true, [](JsonReader& r, ClientUpdateManifest& m) { return read_string(r, m.schemaVersion); }},
    {"clientVersion", false, [](JsonReader& r, ClientUpdateManifest& m) { return read_string(r, m.clientVersion); }},
    {"generatedUnixMs", true, [](JsonReader& r, ClientUpdateManifest& m) { return read_u64(r, m.generatedUnixMs); }},
    {"files", true, [](JsonReader& r, ClientUpdateManifest& m) { return read_array(r, m.files, read_file_entry); }},
}};

constexpr std::array<Member<CachedFileHash>, 4> kCachedHashMembers{{
    {"path", true, [](JsonReader& r, CachedFileHash& c) { return read_string(r, c.path); }},
    {"size", true, [](JsonReader& r, CachedFileHash& c) { return read_u64(r, c.size); }},
    {"mtimeUnixNs", true,
     [](JsonReader& r, CachedFileHash& c) -> Status {
         auto v = json_read_uint128(r);
         if (!v) return forward_error(std::move(v.error()));
         c.mtimeUnixNs = *v;
         return {};
     }},
    {"blake3", true, [](JsonReader& r, CachedFileHash& c) { return read_string(r, c.blake3); }},
}};

Status read_cached_hash(JsonReader& r, CachedFileHash& out) {
    auto c = read_record<CachedFileHash>(r, kCachedHashMembers);
    if (!c) return forward_error(std::move(c.error()));
    out = std::move(*c);
    return {};
}

constexpr std::array<Member<InstalledManifestRecord>, 3> kInstalledMembers{{
    {"generatedUnixMs", false,
     [](JsonReader& r, InstalledManifestRecord& m) { return read_u64(r, m.generatedUnixMs); }},
    {"trackedPaths", false,
     [](JsonReader& r, InstalledManifestRecord& m) { return read_array(r, m.trackedPaths, read_string); }},
    {"cachedHashes", false,
     [](JsonReader& r, InstalledManifestRecord& m) { return read_array(r, m.cachedHashes, read_cached_hash); }},
}};

template <typename T, size_t N>
Result<T> parse_document(std::string_view text, const std::array<Member<T>, N>& members) {
    JsonReader reader{text};
    auto record = read_record<T>(reader, members);
    if (!record) return record;
    if (auto s = json_expect_end(reader); !s) return forward_error(std::move(s.error()));
    return record;
}

fs::path primary_path(const fs::path& root) { return root / kInstalledManifestFileName; }

std::optional<InstalledManifestRecord> read_record_file(const fs::path& path) {
    auto text = read_file_text(path);
    if (!text) return std::nullopt;
    auto record = parse_installed_manifest(*text);
    if (!record) return std::nullopt;
    return std::move(*record);
}

}  // namespace

Result<ClientUpdateManifest> parse_client_update_manifest(std::string_view text) {
    return parse_document(text, kManifestMembers);
}

Result<ManifestFileEntry> parse_manifest_file_entry(std::string_view text) {
    return parse_document(text, kFileEntryMembers);
}

Result<InstalledManifestRecord> parse_installed_manifest(std::string_view text) {
    return parse_document(text, kInstalledMembers);
}

Result<CachedFileHash> parse_cached_file_hash(std::string_view text) { return parse_document(text, kCachedHashMembers); }

std::string installed_manifest_to_json(const InstalledManifestRecord& record) {
    JsonWriter w;
    json_write_open(w, '{');
    json_write_key(w, "generatedUnixMs");
    json_write_uint(w, record.generatedUnixMs);
    json_write_key(w, "trackedPaths");
    json_write_open(w, '[');
    for (const auto& path : record.trackedPaths) {
        json_write_element(w);
        json_write_string(w, path);
    }
    json_write_close(w, ']');
    json_write_key(w, "cachedHashes");
    json_write_open(w, '[');
    for (const auto& hash : record.cachedHashes) {
        json_write_element(w);
        json_write_open(w, '{');
        json_write_key(w, "path");
        json_write_string(w, hash.path);
        json_write_key(w, "size");
        json_write_uint(w, hash.size);
        json_write_key(w, "mtimeUnixNs");
        json_write_uint128(w, hash.mtimeUnixNs);
        json_write_key(w, "blake3");
        json_write_string(w, hash.blake3);
        json_write_close(w, '}');
    }
    json_write_close(w, ']');
    json_write_close(w, '}');
    return std::move(w.out);
}

uint64_t fnv1a_64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        h ^= static_cast<uint8_t>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

fs::path installed_manifest_fallback_path(const fs::path& root, const SettingsHost& host) {
    // user_settings_dir creates the folder and its parents; a failure there leaves a path that
    // the read or write then fails on, which both callers tolerate.
    const fs::path dir = user_settings_dir(host);
    const std::string key = to_ascii_lower(utf8_lossy(root.string()));
    return dir / fmt::format("installed_manifest_{:016x}.json", fnv1a_64(key));
}

std::optional<InstalledManifestRecord> load_installed_manifest(const fs::path& root, const SettingsHost& host) {
    if (auto record = read_record_file(primary_path(root))) return record;
    return read_record_file(installed_manifest_fallback_path(root, host));
}

void save_installed_manifest(const fs::path& root, const InstalledManifestRecord& record, const SettingsHost& host) {
    const std::string text = installed_manifest_to_json(record);
    if (write_file_in_place(primary_path(root), as_bytes(text))) return;
    // A failed fallback write only means the next run hashes its files again.
    (void)write_file_in_place(installed_manifest_fallback_path(root, host), as_bytes(text));
}

}  // namespace zo
