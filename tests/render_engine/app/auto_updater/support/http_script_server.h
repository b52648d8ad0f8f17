// An HTTP server on 127.0.0.1 that plays one script per accepted connection, for the faults a
// real server rarely shows: split, endless or stalled heads, wrong lengths, early closes.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"

namespace zo::test {

using namespace std::chrono_literals;

struct HttpStep {
    enum class Kind : uint8_t { ReadRequest, Send, Dribble, Sleep, AwaitClose, Reset };
    Kind kind = Kind::ReadRequest;
    std::string bytes;
    std::chrono::milliseconds wait{0};
};

// Reads one request head (up to its blank line) and records it.
inline HttpStep read_request() { return {HttpStep::Kind::ReadRequest, {}, 0ms}; }
inline HttpStep send(std::string bytes) { return {HttpStep::Kind::Send, std::move(bytes), 0ms}; }
// Sends one byte at a time with `gap` between them.
inline HttpStep dribble(std::string bytes, std::chrono::milliseconds gap) {
    return {HttpStep::Kind::Dribble, std::move(bytes), gap};
}
inline HttpStep sleep_for(std::chrono::milliseconds wait) { return {HttpStep::Kind::Sleep, {}, wait}; }
// Waits until the client closes its end (or `limit` passes).
inline HttpStep await_close(std::chrono::milliseconds limit = 5000ms) { return {HttpStep::Kind::AwaitClose, {}, limit}; }
// Closes with a reset instead of an orderly close.
inline HttpStep reset() { return {HttpStep::Kind::Reset, {}, 0ms}; }

using ConnectionScript = std::vector<HttpStep>;

struct HttpScriptServer {
    TcpListener listener;
    std::thread thread;
    std::atomic<int> accepted{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<std::string> requests;  // request heads in arrival order

    uint16_t port() const { return listener.port; }
    std::vector<std::string> received();
    ~HttpScriptServer();
};

// Serves the scripts to the connections in the order they arrive; a connection's socket is
// closed after its script. The server stops after the last script.
std::unique_ptr<HttpScriptServer> start_http_script_server(std::vector<ConnectionScript> scripts);

// "HTTP/1.1 <status>\r\n<headers>\r\n\r\n<body>" with the headers given one per line.
std::string http_response(std::string_view status_line, std::vector<std::string> headers, std::string_view body = {});

}  // namespace zo::test
