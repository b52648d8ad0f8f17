// A game server on 127.0.0.1 for tests and benchmarks: it speaks the server side of the handshake
// and of the frames, and misbehaves on command.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net_protocol/connection_thread.h"
#include "net_protocol/key_schedule.h"
#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/server_record.h"
#include "platform/tcp_socket.h"

namespace zo::test {

using namespace std::chrono_literals;

// How the server answers a client hello.
struct ServerHelloPlan {
    std::string magic = "QVX2";
    uint16_t version = kHelloVersion;
    uint16_t status = 0;
    std::optional<X25519Key> public_key;  // sent instead of the real key (zero or low-order points)
    bool no_reply = false;  // read the client hello and answer nothing
    std::chrono::milliseconds dribble_gap{0};  // > 0: send the hello a byte at a time, this far apart
};

// One accepted connection, server side.
struct ServerSession {
    TcpSocket socket;
    std::array<uint8_t, kHelloSize> client_hello{};
    SessionKeys keys;  // server view: send = server to client
    bool keyed = false;
    std::vector<uint8_t> read_buffer;  // bytes read ahead of the current frame
    size_t read_pos = 0;
    std::chrono::milliseconds read_timeout{0};
};

struct ReceivedRequest {
    uint64_t sequence = 0;
    ClientPacket packet;
};

struct LoopbackServer {
    TcpListener listener;
    uint16_t port() const { return listener.port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(listener.port); }
};

LoopbackServer start_loopback_server();

// Accepts one connection and reads its client hello; answers it as `plan` says. Fails when no
// client comes within `timeout` or the hello cannot be read.
Result<ServerSession> accept_session(LoopbackServer& server, const ServerHelloPlan& plan = {},
                                     std::chrono::milliseconds timeout = 5000ms);

// The same on a connection accepted already.
Result<ServerSession> serve_hello(TcpSocket socket, const ServerHelloPlan& plan, std::chrono::milliseconds timeout);

// Reads one frame from the client and opens it; the sequence it carried and the decoded request.
Result<ReceivedRequest> receive_request(ServerSession& session, std::chrono::milliseconds timeout = 5000ms);
// Opens one frame body (after its length word) the client sent.
Result<ReceivedRequest> open_request(ServerSession& session, std::span<const uint8_t> body);

// A sealed frame carrying `packet` (advances the server's send sequence).
std::vector<uint8_t> seal_packet(ServerSession& session, const ServerPacket& packet);
std::vector<uint8_t> seal_bytes(ServerSession& session, std::span<const uint8_t> payload);
Status send_packet(ServerSession& session, const ServerPacket& packet);
Status send_raw(ServerSession& session, std::span<const uint8_t> bytes);
// Writes `bytes` one at a time with `gap` between them.
Status send_dribbled(ServerSession& session, std::span<const uint8_t> bytes, std::chrono::milliseconds gap);

// True when the client closes the connection (end of stream or reset) within `timeout`.
bool wait_for_close(ServerSession& session, std::chrono::milliseconds timeout);

// A packet of the given type, for tests that need one.
ServerPacket sample_packet(std::string type, std::string text = {});
// A client request with an action and an identifying text in the chat message field.
ClientPacket sample_request(std::string action, std::string tag = {});

}  // namespace zo::test
