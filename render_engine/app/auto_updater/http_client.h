// The updater's own HTTP/1.1 client over plain TCP: timed connects, the request texts, the response
// head reader, the manifest fetch, byte ranges over a kept-alive connection, the request-path
// encoding and the two part-file writes of striped downloads. Every failure is one line of text.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/result.h"
#include "platform/tcp_socket.h"
#include "platform/tcp_wait.h"
#include "render_engine/app/auto_updater/update_manifest.h"

namespace zo {

inline constexpr uint32_t kManifestConnectTimeoutMs = 1800;  // also the range probe's
inline constexpr uint32_t kEndpointConnectTimeoutMs = 3000;
inline constexpr uint32_t kHttpRecvBufferBytes = 4u << 20;
inline constexpr uint32_t kHttpReadTimeoutMs = 45000;
inline constexpr uint32_t kHttpWriteTimeoutMs = 12000;
inline constexpr size_t kEndpointBufferBytes = 1u << 20;
// A head is refused once this many bytes arrived without the blank line that ends it.
inline constexpr size_t kHttpHeadLimitBytes = 65537;
inline constexpr size_t kHttpHeadReadChunk = 2048;
inline constexpr size_t kMaxManifestBytes = 16u << 20;
inline constexpr size_t kManifestReadChunk = 32768;

struct HttpResponseHead {
    std::optional<uint64_t> content_length;
    std::vector<uint8_t> body_prefix;  // received after the blank line
    uint16_t status = 0;
    bool connection_close = false;
};

struct HttpHeadError {
    bool nothing_received = false;  // not one byte of this response arrived
    std::string message;
};

using HttpHeadResult = std::expected<HttpResponseHead, HttpHeadError>;

// Collects a head chunk by chunk, however the reads split it.
struct HttpHeadScanner {
    std::vector<uint8_t> buffer;
    size_t head_end = SIZE_MAX;  // offset of the blank line's CR LF CR LF once found
};
enum class HttpHeadScan : uint8_t { NeedMore, Complete, TooLarge };
HttpHeadScan http_head_feed(HttpHeadScanner& scanner, std::span<const uint8_t> chunk);
// Parses the head of a scanner that reported Complete; the bytes after it become body_prefix.
HttpHeadResult http_head_parse(HttpHeadScanner& scanner);

// The minimum-progress rule of a download: a transfer that receives fewer than `min_bytes` within
// any window of `window` ends with kTransferTooSlow, so a server that trickles cannot hold a
// download (or a head) open for ever. A zero window switches the rule off.
struct TransferPace {
    std::chrono::milliseconds window{0};
    uint64_t min_bytes = 0;
    std::chrono::steady_clock::time_point window_start{};
    uint64_t window_bytes = 0;
};
inline constexpr int32_t kTransferTooSlow = -0x5A02;
// A new request starts a new window.
void restart_transfer_pace(TransferPace& pace);

// Every wait below takes an optional stop check: with one, connects and reads look at it at least
// every kStopCheckSlice and end with kWaitCancelled once it says so, and a read waits for data for
// at most the 45 s read time-out; without one, reads are plain blocking reads under the socket's
// own time-out.

// Connects to the first resolved address that answers within the time-out, then sets a 4 MiB
// receive buffer, no-delay and the 45 s read and 12 s write time-outs.
Result<TcpSocket> http_connect(std::string_view host, uint16_t port, uint32_t connect_timeout_ms,
                               const StopCheck& stop = {});
// With a pace, the minimum-progress rule applies to the reads as well.
HttpHeadResult read_http_response_head(const TcpSocket& socket, const StopCheck& stop = {},
                                       TransferPace* pace = nullptr);
// One read of at most out.size() bytes: the count, 0 at the end of the stream.
Result<size_t> http_receive(const TcpSocket& socket, std::span<uint8_t> out, const StopCheck& stop,
                            TransferPace* pace = nullptr);
// The operating system's text of a socket failure, without the step that failed.
std::string socket_error_text(const Error& error);

// The Host header's value: an IPv6 literal in brackets, never a port.
std::string http_host_value(std::string_view host);
std::string manifest_request_text(std::string_view host);
// `path` is the manifest path; the texts carry it through encode_url_path.
std::string range_probe_request_text(std::string_view path, std::string_view host);
std::string range_request_text(std::string_view path, std::string_view host, uint64_t first, uint64_t last);
std::string whole_file_request_text(std::string_view path, std::string_view host);

// GET /manifest.json over a connection of its own; the body is capped at 16 MiB.
Result<ClientUpdateManifest> fetch_update_manifest(std::string_view host, uint16_t port, const StopCheck& stop = {});
// The same request, the body as it came (what the manifest's signature covers), unparsed.
Result<std::vector<uint8_t>> fetch_update_manifest_body(std::string_view host, uint16_t port,
                                                        const StopCheck& stop = {});
// GET /manifest.json.sig: the manifest's detached signature, exactly 64 bytes.
inline constexpr size_t kManifestSignatureFileBytes = 64;
std::string manifest_signature_request_text(std::string_view host);
Result<std::vector<uint8_t>> fetch_manifest_signature(std::string_view host, uint16_t port, const StopCheck& stop = {});

// One server with a reusable connection and a receive buffer that every body read goes through.
struct UpdateEndpoint {
    std::string host;
    uint16_t port = 0;
    std::vector<uint8_t> buffer;  // kEndpointBufferBytes, zero-filled
    TcpSocket kept_alive;         // left open by the previous complete response, if any
    StopCheck stop{};             // cuts this endpoint's connects and reads short
    TransferPace pace{};          // restarted by every request sent through the endpoint
};
UpdateEndpoint new_update_endpoint(std::string host, uint16_t port);

struct HttpExchange {
    TcpSocket socket;  // the caller hands it back to kept_alive after the whole body, or closes it
    HttpResponseHead head;
};
// Sends over the kept-alive connection when there is one; a server that closed it while idle
// costs one silent reconnect.
Result<HttpExchange> send_update_request(UpdateEndpoint& endpoint, std::string_view request);
// One receive into the endpoint's buffer of at most min(buffer, missing) bytes; 0 at the end of
// the stream. Allocates nothing.
Result<size_t> endpoint_receive(UpdateEndpoint& endpoint, const TcpSocket& socket, uint64_t missing);
// Exactly `length` bytes of the file from offset `first` (a 206 answer of that exact length).
Result<std::vector<uint8_t>> fetch_remote_range(UpdateEndpoint& endpoint, std::string_view path, uint64_t first,
                                                uint64_t length);

// Keeps ASCII letters, digits, "-", ".", "_", "~" and "/"; every other byte becomes %XX.
std::string encode_url_path(std::string_view path);

// Creates the part file (replacing whatever stands at its name) at its full length.
Result<WritableFile> create_shared_part_file(const std::filesystem::path& path, uint64_t size);
// Writes every byte at the absolute offset without moving a shared file position.
Status part_write_all_at(const WritableFile& file, std::span<const uint8_t> bytes, uint64_t offset);

}  // namespace zo
