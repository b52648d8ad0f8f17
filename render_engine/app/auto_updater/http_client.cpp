#include "render_engine/app/auto_updater/http_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "platform/ascii.h"
#include "platform/tcp_resolver.h"
#include "platform/text_bytes.h"
#include "platform/utf8.h"

namespace zo {
namespace {

constexpr std::array<uint8_t, 4> kBlankLine{'\r', '\n', '\r', '\n'};

std::string system_text(const Error& e) { return socket_error_text(e); }

std::string_view as_text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

HttpHeadError head_error(bool nothing_received, std::string message) {
    return HttpHeadError{nothing_received, std::move(message)};
}

// Decimal digits with an optional leading "+", within [0, max].
std::optional<uint64_t> parse_unsigned(std::string_view s, uint64_t max) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        if (v > (max - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// The second white-space separated word of a line (white space as Unicode defines it).
std::optional<std::string_view> second_word(std::string_view line) {
    size_t i = 0;
    int word = 0;
    while (i < line.size()) {
        // Skip white space.
        while (i < line.size()) {
            char32_t cp = 0;
            size_t len = 0;
            if (!utf8_decode_at(line, i, cp, len) || !is_unicode_white_space(cp)) break;
            i += len;
        }
        if (i >= line.size()) break;
        const size_t start = i;
        while (i < line.size()) {
            char32_t cp = 0;
            size_t len = 0;
            if (utf8_decode_at(line, i, cp, len)) {
                if (is_unicode_white_space(cp)) break;
                i += len;
            } else {
                ++i;
            }
        }
        if (++word == 2) return line.substr(start, i - start);
    }
    return std::nullopt;
}

bool connection_ok(const TcpSocket& s) { return static_cast<bool>(s); }

}  // namespace

HttpHeadScan http_head_feed(HttpHeadScanner& scanner, std::span<const uint8_t> chunk) {
    if (scanner.head_end != SIZE_MAX) return HttpHeadScan::Complete;
    // Only the new bytes and the three before them can complete the blank line.
    const size_t from = scanner.buffer.size() >= 3 ? scanner.buffer.size() - 3 : 0;
    scanner.buffer.insert(scanner.buffer.end(), chunk.begin(), chunk.end());
    const auto it = std::search(scanner.buffer.begin() + static_cast<std::ptrdiff_t>(from), scanner.buffer.end(),
                                kBlankLine.begin(), kBlankLine.end());
    if (it != scanner.buffer.end()) {
        scanner.head_end = static_cast<size_t>(it - scanner.buffer.begin());
        return HttpHeadScan::Complete;
    }
    return scanner.buffer.size() >= kHttpHeadLimitBytes ? HttpHeadScan::TooLarge : HttpHeadScan::NeedMore;
}

HttpHeadResult http_head_parse(HttpHeadScanner& scanner) {
    if (scanner.head_end == SIZE_MAX) return std::unexpected(head_error(false, "unexpected EOF reading HTTP header"));
    const std::string text = utf8_lossy(as_text(std::span(scanner.buffer).first(scanner.head_end)));
    HttpResponseHead head;
    head.body_prefix.assign(scanner.buffer.begin() + static_cast<std::ptrdiff_t>(scanner.head_end + kBlankLine.size()),
                            scanner.buffer.end());

    std::string_view rest = text;
    const auto next_line = [&rest]() {
        const size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        return line;
    };
    const std::string_view status_line = next_line();
    if (status_line.empty()) return std::unexpected(head_error(false, "missing status line"));
    const auto code_word = second_word(status_line);
    const auto code = code_word ? parse_unsigned(*code_word, UINT16_MAX) : std::nullopt;
    if (!code) return std::unexpected(head_error(false, fmt::format("malformed HTTP status '{}'", status_line)));
    head.status = static_cast<uint16_t>(*code);
    head.connection_close = status_line.starts_with("HTTP/1.0");

    while (!rest.empty()) {
        const std::string_view line = next_line();
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trim_unicode_white_space(line.substr(0, colon));
        const std::string_view value = line.substr(colon + 1);
        if (ascii_iequals(name, "connection")) {
            if (to_ascii_lower(value).find("close") != std::string::npos) head.connection_close = true;
        } else if (ascii_iequals(name, "content-length")) {
            // The last Content-Length header decides; one that does not parse leaves none.
            head.content_length = parse_unsigned(trim_unicode_white_space(value), UINT64_MAX);
        }
    }
    return head;
}

std::string socket_error_text(const Error& e) {
    if (e.code > 0) return std::generic_category().message(e.code);
    return error_text(e);
}

void restart_transfer_pace(TransferPace& pace) {
    pace.window_start = std::chrono::steady_clock::now();
    pace.window_bytes = 0;
}

Result<size_t> http_receive(const TcpSocket& socket, std::span<uint8_t> out, const StopCheck& stop,
                            TransferPace* pace) {
    if (pace && pace->window.count() <= 0) pace = nullptr;
    if (!stop && !pace) return tcp_read_some(socket, out);
    // The socket's own read time-out, counted here in slices so that the stop check and the pace
    // are seen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHttpReadTimeoutMs);
    for (;;) {
        if (stop && stop()) return make_error("recv: cancelled", kWaitCancelled);
        const auto now = std::chrono::steady_clock::now();
        auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (slice.count() <= 0) return make_error("recv: timed out", EAGAIN);
        if (pace) {
            if (pace->window_start == std::chrono::steady_clock::time_point{}) restart_transfer_pace(*pace);
            if (now - pace->window_start >= pace->window) {
                if (pace->window_bytes < pace->min_bytes) {
                    return make_error(fmt::format("too slow: {} B in {} ms, at least {} B expected", pace->window_bytes,
                                                  pace->window.count(), pace->min_bytes),
                                      kTransferTooSlow);
                }
                restart_transfer_pace(*pace);
            }
            const auto window_left =
                std::chrono::duration_cast<std::chrono::milliseconds>(pace->window_start + pace->window - now);
            slice = std::min(slice, std::max(window_left, std::chrono::milliseconds(1)));
        }
        auto ready = tcp_wait_readable(socket, std::min(slice, kStopCheckSlice));
        if (!ready) return forward_error(std::move(ready.error()));
        if (!*ready) continue;
        auto n = tcp_read_some(socket, out);
        if (n && pace) pace->window_bytes += *n;
        return n;
    }
}

Result<TcpSocket> http_connect(std::string_view host, uint16_t port, uint32_t connect_timeout_ms,
                               const StopCheck& stop) {
    const std::string address = host.find(':') != std::string_view::npos ? fmt::format("[{}]:{}", host, port)
                                                                          : fmt::format("{}:{}", host, port);
    auto addresses = resolve_socket_addresses(host, port);
    if (!addresses) return make_error(fmt::format("resolve {}: {}", address, addresses.error().message));
    if (addresses->empty()) return make_error(fmt::format("no socket addresses for {}", address));
    std::string last_error;
    for (const SocketAddress& a : *addresses) {
        if (stop && stop()) return make_error(std::generic_category().message(kWaitCancelled), kWaitCancelled);
        auto socket = tcp_connect_cancellable(a, std::chrono::milliseconds(connect_timeout_ms), stop);
        if (!socket) {
            last_error = system_text(socket.error());
            continue;
        }
        // Tuning only: a connection that refuses an option still works.
        (void)tcp_set_recv_buffer(*socket, kHttpRecvBufferBytes);
        (void)tcp_set_nodelay(*socket, true);
        (void)tcp_set_recv_timeout(*socket, std::chrono::milliseconds(kHttpReadTimeoutMs));
        (void)tcp_set_send_timeout(*socket, std::chrono::milliseconds(kHttpWriteTimeoutMs));
        return std::move(*socket);
    }
    return make_error(last_error);
}

HttpHeadResult read_http_response_head(const TcpSocket& socket, const StopCheck& stop, TransferPace* pace) {
    HttpHeadScanner scanner;
    scanner.buffer.reserve(1024);
    std::array<uint8_t, kHttpHeadReadChunk> chunk;
    for (;;) {
        auto n = http_receive(socket, chunk, stop, pace);
        if (!n) {
            return std::unexpected(
                head_error(scanner.buffer.empty(), fmt::format("read header: {}", system_text(n.error()))));
        }
        if (*n == 0) return std::unexpected(head_error(scanner.buffer.empty(), "unexpected EOF reading HTTP header"));
        switch (http_head_feed(scanner, std::span(chunk).first(*n))) {
            case HttpHeadScan::Complete: return http_head_parse(scanner);
            case HttpHeadScan::TooLarge: return std::unexpected(head_error(false, "HTTP header exceeded 64 KiB"));
            case HttpHeadScan::NeedMore: break;
        }
    }
}

std::string http_host_value(std::string_view host) {
    // An IPv6 literal must be bracketed in a Host header (RFC 7230, 5.4).
    if (host.find(':') != std::string_view::npos) return fmt::format("[{}]", host);
    return std::string(host);
}

std::string manifest_request_text(std::string_view host) {
    return fmt::format("GET /manifest.json HTTP/1.1\r\nHost: {}\r\nAccept: application/json\r\nConnection: close\r\n\r\n",
                       http_host_value(host));
}

std::string range_probe_request_text(std::string_view path, std::string_view host) {
    return fmt::format("GET /files/{} HTTP/1.1\r\nHost: {}\r\nRange: bytes=0-0\r\nConnection: close\r\n\r\n",
                       encode_url_path(path), http_host_value(host));
}

std::string range_request_text(std::string_view path, std::string_view host, uint64_t first, uint64_t last) {
    return fmt::format("GET /files/{} HTTP/1.1\r\nHost: {}\r\nRange: bytes={}-{}\r\nConnection: keep-alive\r\n\r\n",
                       encode_url_path(path), http_host_value(host), first, last);
}

std::string whole_file_request_text(std::string_view path, std::string_view host) {
    return fmt::format("GET /files/{} HTTP/1.1\r\nHost: {}\r\nConnection: keep-alive\r\n\r\n", encode_url_path(path),
                       http_host_value(host));
}

Result<ClientUpdateManifest> fetch_update_manifest(std::string_view host, uint16_t port, const StopCheck& stop) {
    auto body = fetch_update_manifest_body(host, port, stop);
    if (!body) return forward_error(std::move(body.error()));
    auto manifest = parse_client_update_manifest(as_text(*body));
    if (!manifest) return make_error(fmt::format("parse manifest.json: {}", error_text(manifest.error())));
    return manifest;
}

namespace {

struct SmallFile {
    std::string_view name;   // "manifest.json"
    std::string_view label;  // "manifest", in the read errors
    size_t cap = 0;
    std::string_view cap_text;  // "16 MiB"
};
constexpr SmallFile kManifestFile{"manifest.json", "manifest", kMaxManifestBytes, "16 MiB"};
constexpr SmallFile kSignatureFile{"manifest.json.sig", "manifest.json.sig", kManifestSignatureFileBytes, "64 bytes"};

// GET of one small file over a connection of its own, its body capped.
Result<std::vector<uint8_t>> fetch_small_body(std::string_view host, uint16_t port, const SmallFile& file,
                                              const std::string& request, const StopCheck& stop) {
    const std::string_view name = file.name;
    const size_t cap = file.cap;
    auto socket = http_connect(host, port, kManifestConnectTimeoutMs, stop);
    if (!socket) return forward_error(std::move(socket.error()));
    if (auto s = tcp_write_all(*socket, as_bytes(request)); !s) {
        return make_error(fmt::format("write request: {}", system_text(s.error())));
    }
    auto head = read_http_response_head(*socket, stop);
    if (!head) return make_error(std::move(head.error().message));
    if (head->status != 200) return make_error(fmt::format("HTTP {} for /{}", head->status, name));

    std::vector<uint8_t> body = std::move(head->body_prefix);
    const auto expected = head->content_length;
    body.reserve(static_cast<size_t>(std::min<uint64_t>(expected.value_or(kManifestReadChunk), cap + 1)));
    std::array<uint8_t, kManifestReadChunk> chunk;
    for (;;) {
        if (body.size() > cap) return make_error(fmt::format("{} exceeded {}", name, file.cap_text));
        if (expected && body.size() >= *expected) break;
        auto n = http_receive(*socket, chunk, stop);
        if (!n) return make_error(fmt::format("read {} body: {}", file.label, system_text(n.error())));
        if (*n == 0) {
            if (expected) return make_error(fmt::format("truncated {} ({} / {} bytes)", file.label, body.size(), *expected));
            break;
        }
        body.insert(body.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*n));
    }
    return body;
}

}  // namespace

Result<std::vector<uint8_t>> fetch_update_manifest_body(std::string_view host, uint16_t port, const StopCheck& stop) {
    return fetch_small_body(host, port, kManifestFile, manifest_request_text(host), stop);
}

std::string manifest_signature_request_text(std::string_view host) {
    return fmt::format("GET /manifest.json.sig HTTP/1.1\r\nHost: {}\r\nConnection: close\r\n\r\n", http_host_value(host));
}

Result<std::vector<uint8_t>> fetch_manifest_signature(std::string_view host, uint16_t port, const StopCheck& stop) {
    auto body = fetch_small_body(host, port, kSignatureFile, manifest_signature_request_text(host), stop);
    if (!body) return body;
    if (body->size() != kManifestSignatureFileBytes) {
        return make_error(fmt::format("signature of {} bytes, expected {}", body->size(), kManifestSignatureFileBytes));
    }
    return body;
}

UpdateEndpoint new_update_endpoint(std::string host, uint16_t port) {
    UpdateEndpoint endpoint;
    endpoint.host = std::move(host);
    endpoint.port = port;
    endpoint.buffer.assign(kEndpointBufferBytes, 0);
    return endpoint;
}

Result<HttpExchange> send_update_request(UpdateEndpoint& endpoint, std::string_view request) {
    restart_transfer_pace(endpoint.pace);
    if (connection_ok(endpoint.kept_alive)) {
        TcpSocket socket = std::move(endpoint.kept_alive);
        if (tcp_write_all(socket, as_bytes(request))) {
            auto head = read_http_response_head(socket, endpoint.stop, &endpoint.pace);
            if (head) return HttpExchange{std::move(socket), std::move(*head)};
            if (!head.error().nothing_received) return make_error(std::move(head.error().message));
        }
        // The server closed the idle connection: reconnect once, silently.
    }
    auto socket = http_connect(endpoint.host, endpoint.port, kEndpointConnectTimeoutMs, endpoint.stop);
    if (!socket) return forward_error(std::move(socket.error()));
    if (auto s = tcp_write_all(*socket, as_bytes(request)); !s) {
        return make_error(fmt::format("write HTTP request: {}", system_text(s.error())));
    }
    restart_transfer_pace(endpoint.pace);  // the connect does not count against the transfer
    auto head = read_http_response_head(*socket, endpoint.stop, &endpoint.pace);
    if (!head) return make_error(std::move(head.error().message));
    return HttpExchange{std::move(*socket), std::move(*head)};
}

Result<size_t> endpoint_receive(UpdateEndpoint& endpoint, const TcpSocket& socket, uint64_t missing) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(endpoint.buffer.size(), missing));
    return http_receive(socket, std::span(endpoint.buffer).first(want), endpoint.stop, &endpoint.pace);
}

Result<std::vector<uint8_t>> fetch_remote_range(UpdateEndpoint& endpoint, std::string_view path, uint64_t first,
                                                uint64_t length) {
    // An empty range has no last byte to ask for.
    if (length == 0) return std::vector<uint8_t>{};
    if (length - 1 > UINT64_MAX - first) {
        return make_error(fmt::format("range of {} bytes from {} passes the largest offset for {}", length, first, path));
    }
    const uint64_t last = first + length - 1;
    auto exchange = send_update_request(endpoint, range_request_text(path, endpoint.host, first, last));
    if (!exchange) return forward_error(std::move(exchange.error()));
    const HttpResponseHead& head = exchange->head;
    if (head.status != 206) {
        return make_error(fmt::format("HTTP {} (expected 206) for range {}..{} of {}", head.status, first, last, path));
    }
    if (head.content_length != length) {
        const std::string announced = head.content_length ? fmt::format("Some({})", *head.content_length) : "None";
        return make_error(fmt::format("Range Content-Length {} != requested {} for {}", announced, length, path));
    }
    std::vector<uint8_t> out(static_cast<size_t>(length));
    size_t have = std::min(head.body_prefix.size(), out.size());
    std::copy_n(head.body_prefix.begin(), have, out.begin());
    while (have < out.size()) {
        auto n = endpoint_receive(endpoint, exchange->socket, out.size() - have);
        if (!n) return make_error(fmt::format("range read {}: {}", path, system_text(n.error())));
        if (*n == 0) break;
        std::copy_n(endpoint.buffer.begin(), *n, out.begin() + static_cast<std::ptrdiff_t>(have));
        have += *n;
    }
    if (have < out.size()) {
        return make_error(
            fmt::format("incomplete range {}..{} for {} ({} / {} B)", first, last, path, have, out.size()));
    }
    if (!head.connection_close) endpoint.kept_alive = std::move(exchange->socket);
    return out;
}

std::string encode_url_path(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        const auto b = static_cast<uint8_t>(c);
        const bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                          b == '.' || b == '_' || b == '~' || b == '/';
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

Result<WritableFile> create_shared_part_file(const std::filesystem::path& path, uint64_t size) {
    auto file = create_file_replacing(path);
    if (!file) return make_error(fmt::format("create shared part {}: {}", path.string(), file.error().message));
    if (auto s = set_file_length(*file, size); !s) {
        close_file(*file);
        return make_error(fmt::format("preallocate {} ({} B): {}", path.string(), size, s.error().message));
    }
    return file;
}

Status part_write_all_at(const WritableFile& file, std::span<const uint8_t> bytes, uint64_t offset) {
    while (!bytes.empty()) {
        auto n = write_file_at(file, bytes, offset);
        if (!n) return make_error(fmt::format("seek_write @{}: {}", offset, n.error().message));
        if (*n == 0) return make_error(fmt::format("zero-byte positional write @{}", offset));
        bytes = bytes.subspan(*n);
        offset += *n;
    }
    return {};
}

}  // namespace zo
