// The moves catalog: the strict document parser, the process-wide catalog and its one-time fetch.
#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "net_protocol/transport_constants.h"
#include "ox_formats/ox_json_reader.h"
#include "platform/embedded.h"
#include "platform/fault.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/tcp_wait.h"
#include "platform/thread.h"
#include "platform/utf8.h"

ZO_DECLARE_EMBEDDED(zo_moves_catalog_json)

namespace zo {

namespace {

constexpr std::string_view kStatusOk11 = "HTTP/1.1 200";
constexpr std::string_view kStatusOk10 = "HTTP/1.0 200";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

constexpr OxJsonField<JsonMoveEntry> kMoveFields[] = {
    ox_json_field<&JsonMoveEntry::code>("code"),
    ox_json_field<&JsonMoveEntry::subtitle>("subtitle", OxJsonRule::Default),
    ox_json_field<&JsonMoveEntry::min_level>("minLevel", OxJsonRule::Default),
    ox_json_field<&JsonMoveEntry::zen_cost>("zenCost", OxJsonRule::Default),
    ox_json_field<&JsonMoveEntry::vip_only>("vipOnly", OxJsonRule::Default),
};
constexpr OxJsonRecordDesc<JsonMoveEntry> kMoveDesc{"JsonMoveEntry", kMoveFields};

bool read_moves(OxJsonReader& r, MovesCatalog& out) {
    if (!ox_json_array_begin(r, "a sequence")) return false;
    bool first = true;
    for (;;) {
        bool has = false;
        if (!ox_json_array_next(r, first, has)) return false;
        if (!has) return true;
        JsonMoveEntry entry;
        if (!ox_json_read_record(r, kMoveDesc, entry)) return false;
        std::string code = entry.code;
        out.insert_or_assign(std::move(code), std::move(entry));  // the later entry wins
    }
}

bool read_moves_file(OxJsonReader& r, MovesCatalog& out) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    if (c == '[') {
        if (!read_moves(r, out)) return false;
    } else {
        if (!ox_json_object_begin(r, "a moves document")) return false;
        bool first = true, have_moves = false;
        for (;;) {
            bool has = false;
            std::string_view key;
            if (!ox_json_object_next(r, first, has, key)) return false;
            if (!has) break;
            if (key == "moves") {
                if (have_moves) return ox_json_fail_duplicate_field(r, "moves");
                have_moves = true;
                if (!read_moves(r, out)) return false;
            } else if (!ox_json_skip_value(r)) {
                return false;
            }
        }
    }
    return ox_json_expect_end(r);
}

struct ProcessCatalog {
    std::once_flag once;
    std::atomic<MovesCatalogLock*> catalog{nullptr};
    std::mutex options_mutex;
    MovesFetchOptions options;
    bool options_taken = false;
};

ProcessCatalog& process_catalog() {
    static ProcessCatalog* const state = new ProcessCatalog;  // lives as long as the fetch thread may
    return *state;
}

// The developer's override file: only a development build configured with a server-data folder
// reads one (anyone who can create a fixed path could otherwise change a release build's prices).
std::optional<MovesCatalog> dev_override_catalog() {
#if defined(ZO_DEV_BUILD) && defined(ZO_DEV_MOVES_FILE)
    auto bytes = read_file_bytes(ZO_DEV_MOVES_FILE, kMovesResponseMaxBytes);
    if (!bytes) return std::nullopt;  // a missing or unreadable override changes nothing, silently
    return moves_catalog_parse(bytes->data(), bytes->size());
#else
    return std::nullopt;
#endif
}

std::string_view host_part(std::string_view value) {
    const size_t colon = value.find(':');
    return colon == std::string_view::npos ? value : value.substr(0, colon);
}

std::optional<std::string> unicode_env(const EnvLookup& env, std::string_view name) {
    auto value = env(name);
    if (value && !is_valid_utf8(*value)) return std::nullopt;
    return value;
}

}  // namespace

std::string_view moves_catalog_builtin_document() {
    const auto bytes = embedded_bytes(zo_moves_catalog_json, zo_moves_catalog_json_size);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Result<MovesCatalog> moves_catalog_parse_document(std::span<const uint8_t> bytes) {
    OxJsonReader r = ox_json_reader(bytes);
    r.max_depth = kMovesDocumentMaxDepth;
    MovesCatalog out;
    if (!read_moves_file(r, out)) return std::unexpected(ox_json_error(r));
    if (out.empty()) return make_error("no entries");
    return out;
}

std::optional<MovesCatalog> moves_catalog_parse(const uint8_t* bytes, size_t length) {
    auto parsed = moves_catalog_parse_document({bytes, length});
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

std::optional<MovesCatalog> moves_catalog_parse(std::string_view text) {
    return moves_catalog_parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::optional<JsonMoveEntry> moves_catalog_lookup_in(const MovesCatalogLock& catalog, std::string_view code) {
    std::shared_lock lock(catalog.mutex);
    const auto it = catalog.map.find(code);
    if (it == catalog.map.end()) return std::nullopt;
    return it->second;
}

std::optional<JsonMoveNumbers> moves_catalog_numbers_in(const MovesCatalogLock& catalog, std::string_view code) {
    std::shared_lock lock(catalog.mutex);
    const auto it = catalog.map.find(code);
    if (it == catalog.map.end()) return std::nullopt;
    return JsonMoveNumbers{it->second.min_level, it->second.zen_cost, it->second.vip_only};
}

void moves_catalog_replace(MovesCatalogLock& catalog, MovesCatalog next) {
    {
        std::unique_lock lock(catalog.mutex);
        catalog.map.swap(next);
    }
    // `next` now holds the old map, freed here outside the lock.
}

// ---- The fetch ----

bool moves_host_is_valid(std::string_view host) {
    if (host.empty()) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_';
    });
}

std::vector<std::string> moves_catalog_candidates(const EnvLookup& env, uint16_t port) {
    const std::string suffix = fmt::format(":{}", port);
    std::vector<std::string> out;
    std::optional<std::string> value = unicode_env(env, kMovesHostEnvPrimary);
    if (!value) value = unicode_env(env, kMovesHostEnvSecondary);
    if (value) {
        const std::string_view trimmed = trim_unicode_white_space(*value);
        if (!trimmed.empty()) {
            const std::string_view host = host_part(trimmed);
            if (moves_host_is_valid(host))
                out.push_back(std::string(host) + suffix);
            else
                log_line(kMovesLogTag, "the catalog host from the environment holds characters a host name cannot; "
                                       "not used");
        }
    }
    // The realm host may itself be the loopback host: each host is tried once.
    for (const std::string_view host : {host_part(kDefaultRealmEndpoint), kMovesLoopbackHost}) {
        std::string candidate = std::string(host) + suffix;
        if (std::find(out.begin(), out.end(), candidate) == out.end()) out.push_back(std::move(candidate));
    }
    return out;
}

std::string moves_catalog_request(std::string_view candidate) {
    std::string out = "GET /moves.json HTTP/1.1\r\nHost: ";
    out += candidate;
    out += "\r\nConnection: close\r\n\r\n";
    return out;
}

Result<std::string_view> moves_http_body(std::string_view response) {
    if (!is_valid_utf8(response)) return make_error("the response is not UTF-8");
    const size_t end = response.find(kHeaderEnd);
    if (end == std::string_view::npos) return make_error("the response has no end of header");
    if (end < kStatusOk11.size()) return make_error("the response header is too short");
    const std::string_view status = response.substr(0, kStatusOk11.size());
    // The status code must also end there: "HTTP/1.1 2000" is not a 200.
    const char after = response[kStatusOk11.size()];
    if ((status != kStatusOk11 && status != kStatusOk10) || (after != ' ' && after != '\r'))
        return make_error("the response status is not 200");
    return response.substr(end + kHeaderEnd.size());
}

Result<MovesCatalog> moves_catalog_fetch_candidate(std::string_view candidate, const MovesFetchOptions& options) {
    using clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const auto deadline = clock::now() + options.candidate_time;
    auto remaining = [&] {
        return std::max(milliseconds{0}, std::chrono::duration_cast<milliseconds>(deadline - clock::now()));
    };

    const auto address = options.resolve ? options.resolve(candidate) : resolve_socket_address(candidate);
    if (!address) return make_error("the address does not resolve");
    auto socket = tcp_connect(*address, std::min(options.connect_timeout, remaining()));
    if (!socket) return std::unexpected(socket.error());
    // Every read below waits through tcp_wait_readable with its own bound, and the write has its own
    // time-out; a socket that refuses these options only loses a second guard.
    (void)tcp_set_recv_timeout(*socket, options.read_timeout);
    (void)tcp_set_send_timeout(*socket, options.write_timeout);

    const std::string request = moves_catalog_request(candidate);
    if (auto sent = tcp_write_all(*socket, {reinterpret_cast<const uint8_t*>(request.data()), request.size()});
        !sent)
        return std::unexpected(sent.error());

    std::string response;
    uint8_t buffer[16384];
    for (;;) {
        const milliseconds left = remaining();
        if (left <= milliseconds{0})
            return make_error(fmt::format("no whole answer within {} ms", options.candidate_time.count()));
        const bool deadline_first = left < options.read_timeout;
        auto ready = tcp_wait_readable(*socket, deadline_first ? left : options.read_timeout);
        if (!ready) return std::unexpected(ready.error());
        if (!*ready) {
            if (deadline_first)
                return make_error(fmt::format("no whole answer within {} ms", options.candidate_time.count()));
            return make_error(fmt::format("no data for {} ms", options.read_timeout.count()));
        }
        auto got = tcp_read_some(*socket, buffer);
        if (!got) return std::unexpected(got.error());
        if (*got == 0) break;
        if (*got > options.max_response_bytes - response.size())
            return make_error(fmt::format("the answer is larger than {} bytes", options.max_response_bytes));
        response.append(reinterpret_cast<const char*>(buffer), *got);
    }
    tcp_close(*socket);

    auto body = moves_http_body(response);
    if (!body) return std::unexpected(body.error());
    return moves_catalog_parse_document({reinterpret_cast<const uint8_t*>(body->data()), body->size()});
}

bool moves_catalog_fetch_into(MovesCatalogLock& target, const MovesFetchOptions& options) {
    const EnvLookup env = options.env ? options.env : system_env_lookup();
    const std::vector<std::string> candidates =
        options.candidates ? *options.candidates : moves_catalog_candidates(env, options.port);
    for (size_t i = 0; i < candidates.size(); ++i) {
        auto fetched = moves_catalog_fetch_candidate(candidates[i], options);
        if (fetched) {
            moves_catalog_replace(target, std::move(*fetched));
            return true;
        }
        const bool last = i + 1 == candidates.size();
        log_line(kMovesLogTag, fmt::format("{}: {}; {}", candidates[i], error_text(fetched.error()),
                                           last ? "no host left, the built-in catalog stays" : "trying the next host"));
    }
    return false;
}

// ---- The process-wide catalog ----

MovesCatalogLock& moves_catalog() {
    ProcessCatalog& state = process_catalog();
    std::call_once(state.once, moves_catalog_build);
    return *state.catalog.load(std::memory_order_acquire);
}

void moves_catalog_build() {
    ProcessCatalog& state = process_catalog();
    if (state.catalog.load(std::memory_order_acquire)) return;  // once per process

    auto* catalog = new MovesCatalogLock;  // never freed: readers and the fetch thread hold it to the end
    const std::string_view builtin = moves_catalog_builtin_document();
    if (auto parsed = moves_catalog_parse(builtin)) catalog->map = std::move(*parsed);
    if (auto dev = dev_override_catalog()) catalog->map = std::move(*dev);
    {
        std::lock_guard lock(state.options_mutex);
        state.options_taken = true;
    }
    // Published before the thread starts, so a fetch that finishes at once is not lost.
    state.catalog.store(catalog, std::memory_order_release);

    auto thread = spawn_named_thread(std::string(kMovesFetchThreadName), kMovesFetchThreadStack, moves_catalog_fetch);
    if (!thread) raise_fault("failed to spawn thread: " + error_text(thread.error()));
    detach_thread(*thread);
}

void moves_catalog_fetch() {
    ProcessCatalog& state = process_catalog();
    MovesCatalogLock* catalog = state.catalog.load(std::memory_order_acquire);
    if (!catalog) return;
    MovesFetchOptions options;
    {
        std::lock_guard lock(state.options_mutex);
        options = state.options;
    }
    // Failures were logged per host; with none left the built-in values stay.
    (void)moves_catalog_fetch_into(*catalog, options);
}

bool moves_catalog_set_fetch_options(MovesFetchOptions options) {
    ProcessCatalog& state = process_catalog();
    std::lock_guard lock(state.options_mutex);
    if (state.options_taken) return false;
    state.options = std::move(options);
    return true;
}

std::optional<JsonMoveEntry> moves_catalog_lookup(std::string_view code) {
    return moves_catalog_lookup_in(moves_catalog(), code);
}

std::optional<JsonMoveNumbers> moves_catalog_numbers(std::string_view code) {
    return moves_catalog_numbers_in(moves_catalog(), code);
}

}  // namespace zo
