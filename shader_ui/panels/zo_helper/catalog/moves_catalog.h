// The process-wide moves catalog: per destination code, the subtitle, level, zen cost and VIP lock
// that the realm may change without a new client. It starts from the built-in moves document and is
// replaced at most once per run by the realm's `moves.json`, fetched over plain HTTP on a detached
// thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/environment.h"
#include "platform/result.h"
#include "platform/tcp_socket.h"

namespace zo {

struct JsonMoveEntry {
    std::string code;
    std::string subtitle;
    uint32_t min_level = 0;
    uint64_t zen_cost = 0;
    bool vip_only = false;
};

// The numbers of an entry without its texts: what the world map reads every frame.
struct JsonMoveNumbers {
    uint32_t min_level = 0;
    uint64_t zen_cost = 0;
    bool vip_only = false;
};

inline constexpr uint16_t kMovesCatalogPort = 55902;
inline constexpr std::string_view kMovesHostEnvPrimary = "VARDOZO_SERVER_HOST";
inline constexpr std::string_view kMovesHostEnvSecondary = "VERUR_EZERAV_AZOV";
inline constexpr std::string_view kMovesLoopbackHost = "127.0.0.1";
// The document is an object, its array and flat entries; anything deeper is not a moves document
// and must not recurse on the fetch thread's small stack.
inline constexpr int kMovesDocumentMaxDepth = 32;
// The built-in document is about 19 kB; a realm's answer fifty times that size is not a catalog.
inline constexpr size_t kMovesResponseMaxBytes = size_t{1} << 20;
inline constexpr size_t kMovesFetchThreadStack = size_t{2} << 20;
inline constexpr std::string_view kMovesFetchThreadName = "zo-moves-fetch";
inline constexpr std::string_view kMovesLogTag = "MovesCatalog";

// Looks codes up by string_view without building a string.
struct MovesCodeHash {
    using is_transparent = void;
    size_t operator()(std::string_view code) const noexcept { return std::hash<std::string_view>{}(code); }
};
using MovesCatalog = std::unordered_map<std::string, JsonMoveEntry, MovesCodeHash, std::equal_to<>>;

// The catalog behind its read-write lock. The process-wide one is never freed.
struct MovesCatalogLock {
    mutable std::shared_mutex mutex;
    MovesCatalog map;
};

// The built-in moves document (43 entries).
std::string_view moves_catalog_builtin_document();

// Parses a moves document: a bare array of entries, or an object whose `moves` holds that array.
// Entries are objects or arrays (code, subtitle, minLevel, zenCost, vipOnly; trailing values may be
// left out); a later entry with the same code replaces an earlier one. A document without entries is
// an error ("no entries").
Result<MovesCatalog> moves_catalog_parse_document(std::span<const uint8_t> bytes);
// The same, none for any error or an empty document.
std::optional<MovesCatalog> moves_catalog_parse(const uint8_t* bytes, size_t length);
std::optional<MovesCatalog> moves_catalog_parse(std::string_view text);

// A copy of the entry for `code` (exact, case-sensitive), taken under the read lock.
std::optional<JsonMoveEntry> moves_catalog_lookup_in(const MovesCatalogLock& catalog, std::string_view code);
// The same entry's numbers, read under the lock without copying a text.
std::optional<JsonMoveNumbers> moves_catalog_numbers_in(const MovesCatalogLock& catalog, std::string_view code);
// Swaps `next` in under the write lock; the old map is freed after the lock is released.
void moves_catalog_replace(MovesCatalogLock& catalog, MovesCatalog next);

// ---- The fetch ----

using MovesResolver = std::function<std::optional<SocketAddress>(std::string_view host_port)>;

struct MovesFetchOptions {
    EnvLookup env;  // empty: the process environment
    // "host:port" texts tried in order; none: the environment host, the built-in realm host and the
    // loopback host, each on `port`.
    std::optional<std::vector<std::string>> candidates;
    uint16_t port = kMovesCatalogPort;
    MovesResolver resolve;  // empty: the system resolver, first address only
    std::chrono::milliseconds connect_timeout{1200};
    std::chrono::milliseconds read_timeout{1500};   // longest pause between two reads
    std::chrono::milliseconds write_timeout{1200};
    std::chrono::milliseconds candidate_time{10000};  // everything for one candidate
    size_t max_response_bytes = kMovesResponseMaxBytes;
};

// The candidate list: the environment host (its port replaced by `port`) when one is set, the
// built-in realm host and the loopback host. The second variable is read only when the first is
// unset or not UTF-8; a value that trims to nothing gives no candidate, and one holding anything but
// host-name characters gives none either (it would go into the request's Host line).
std::vector<std::string> moves_catalog_candidates(const EnvLookup& env, uint16_t port);
// A host name or IPv4 literal: letters, digits, '-', '.' and '_', not empty.
bool moves_host_is_valid(std::string_view host);

// "GET /moves.json HTTP/1.1\r\nHost: <candidate>\r\nConnection: close\r\n\r\n".
std::string moves_catalog_request(std::string_view candidate);
// The body of a whole response: valid UTF-8, a "\r\n\r\n" at byte 12 or later, and a 200 status
// line of HTTP/1.1 or 1.0. No length or chunk decoding: the body is every byte after the header.
Result<std::string_view> moves_http_body(std::string_view response);

// Fetches and parses one candidate's document.
Result<MovesCatalog> moves_catalog_fetch_candidate(std::string_view candidate, const MovesFetchOptions& options);
// Tries every candidate in order until one yields a catalog, swaps it into `target` and returns
// true; each failed candidate logs one line. False when none did (the catalog is left alone).
bool moves_catalog_fetch_into(MovesCatalogLock& target, const MovesFetchOptions& options);

// ---- The process-wide catalog ----

// The process-wide catalog, built on the first call (later calls only check it).
MovesCatalogLock& moves_catalog();
// Builds the catalog from the built-in document (a development build may override it from a local
// file), publishes it, then starts the detached fetch thread. moves_catalog runs it once.
void moves_catalog_build();
// The fetch thread's body: fetches into the process-wide catalog with the configured options.
void moves_catalog_fetch();
// Options for the process-wide fetch (tests give loopback candidates). Only before the catalog is
// built: false afterwards, and the options are not taken.
bool moves_catalog_set_fetch_options(MovesFetchOptions options);

// A copy of the catalog's entry for `code` (exact, case-sensitive), taken under the read lock;
// none when the catalog has no such code. The first call builds the catalog.
std::optional<JsonMoveEntry> moves_catalog_lookup(std::string_view code);
std::optional<JsonMoveNumbers> moves_catalog_numbers(std::string_view code);

}  // namespace zo
