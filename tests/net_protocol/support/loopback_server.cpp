#include "net_protocol/support/loopback_server.h"

#include <cstring>
#include <thread>

#include "net_protocol/transport_constants.h"
#include "net_protocol/wire/wire_codec.h"

namespace zo {
// The client never reads its own record; the test server does. The reserved record is always absent.
inline bool wire_read_into(WireReader& in, ClientReservedRecord&) {
    if (in.cur == in.end) return wire_fail(in, WireError::InputEnded);
    if (*in.cur != 0) return wire_fail(in, WireError::BadOptionTag);
    ++in.cur;
    return true;
}
}  // namespace zo

namespace zo::test {

LoopbackServer start_loopback_server() {
    auto listener = tcp_listen_loopback(0);
    if (!listener) std::abort();
    return LoopbackServer{std::move(*listener)};
}

Result<ServerSession> accept_session(LoopbackServer& server, const ServerHelloPlan& plan,
                                     std::chrono::milliseconds timeout) {
    auto socket = tcp_accept(server.listener, timeout);
    if (!socket) return forward_error(socket.error());
    return serve_hello(std::move(*socket), plan, timeout);
}

Result<ServerSession> serve_hello(TcpSocket socket, const ServerHelloPlan& plan, std::chrono::milliseconds timeout) {
    ServerSession session;
    session.socket = std::move(socket);
    (void)tcp_set_recv_timeout(session.socket, timeout);
    session.read_timeout = timeout;
    if (auto r = tcp_read_exact(session.socket, session.client_hello); !r) {
        return forward_error(error_with_context("client hello", r.error()));
    }
    if (plan.no_reply) return session;

    const Hello client = decode_hello(session.client_hello);
    Hello reply;
    std::memcpy(reply.magic.data(), plan.magic.data(), std::min<size_t>(4, plan.magic.size()));
    reply.version = plan.version;
    reply.status = plan.status;
    reply.nonce = transport_client_nonce();
    const X25519KeyPair pair = x25519_keypair_generate();
    reply.public_key = plan.public_key ? *plan.public_key : pair.public_key;
    const auto hello = encode_hello(reply);
    auto sent = plan.dribble_gap.count() > 0 ? send_dribbled(session, hello, plan.dribble_gap)
                                             : tcp_write_all(session.socket, hello);
    if (!sent) return forward_error(sent.error());

    if (!plan.public_key) {
        const X25519Key shared = x25519_scalar_mult(pair.private_key, client.public_key);
        session.keys = transport_derive_server_keys(shared, client.nonce, reply.nonce, client.public_key, pair.public_key);
        session.keyed = true;
    }
    return session;
}

namespace {

// Reads through the session's buffer, so a burst of small frames costs few reads.
Status read_buffered(ServerSession& s, std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        if (s.read_pos < s.read_buffer.size()) {
            const size_t n = std::min(s.read_buffer.size() - s.read_pos, out.size() - done);
            std::memcpy(out.data() + done, s.read_buffer.data() + s.read_pos, n);
            s.read_pos += n;
            done += n;
            continue;
        }
        s.read_buffer.resize(65536);
        s.read_pos = 0;
        auto n = tcp_read_some(s.socket, s.read_buffer);
        if (!n) {
            s.read_buffer.clear();
            return forward_error(n.error());
        }
        s.read_buffer.resize(*n);
        if (*n == 0) return make_error("connection closed");
    }
    return {};
}

}  // namespace

Result<ReceivedRequest> receive_request(ServerSession& session, std::chrono::milliseconds timeout) {
    if (session.read_timeout != timeout) {
        (void)tcp_set_recv_timeout(session.socket, timeout);
        session.read_timeout = timeout;
    }
    uint8_t word_bytes[4];
    if (auto r = read_buffered(session, word_bytes); !r) return forward_error(r.error());
    uint32_t word = 0;
    std::memcpy(&word, word_bytes, 4);
    if ((word & kFrameEncryptedFlag) == 0) return make_error("clear frame flag");
    const uint32_t length = word & ~kFrameEncryptedFlag;
    if (length < kFrameMinBody || length > kFrameMaxBody) return make_error("bad body length");
    std::vector<uint8_t> body(length);
    if (auto r = read_buffered(session, body); !r) return forward_error(r.error());
    return open_request(session, body);
}

Result<ReceivedRequest> open_request(ServerSession& session, std::span<const uint8_t> body) {
    if (body.size() < 8) return make_error("short frame body");
    ReceivedRequest out;
    std::memcpy(&out.sequence, body.data(), 8);
    auto plain = transport_open_frame(session.keys.receive, body);
    if (!plain) return forward_error(plain.error());
    auto packet = wire_decode<ClientPacket>(*plain);
    if (!packet) return make_error("request does not decode");
    out.packet = std::move(*packet);
    return out;
}

std::vector<uint8_t> seal_bytes(ServerSession& session, std::span<const uint8_t> payload) {
    auto frame = transport_seal_frame(session.keys.send, payload);
    return frame ? std::move(*frame) : std::vector<uint8_t>{};
}

std::vector<uint8_t> seal_packet(ServerSession& session, const ServerPacket& packet) {
    return seal_bytes(session, wire_encode(packet));
}

Status send_packet(ServerSession& session, const ServerPacket& packet) {
    return tcp_write_all(session.socket, seal_packet(session, packet));
}

Status send_raw(ServerSession& session, std::span<const uint8_t> bytes) {
    return tcp_write_all(session.socket, bytes);
}

Status send_dribbled(ServerSession& session, std::span<const uint8_t> bytes, std::chrono::milliseconds gap) {
    for (uint8_t b : bytes) {
        if (auto r = tcp_write_all(session.socket, std::span<const uint8_t>(&b, 1)); !r) return r;
        std::this_thread::sleep_for(gap);
    }
    return {};
}

bool wait_for_close(ServerSession& session, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    uint8_t scratch[4096];
    session.read_timeout = 50ms;
    (void)tcp_set_recv_timeout(session.socket, 50ms);
    while (std::chrono::steady_clock::now() < deadline) {
        auto n = tcp_read_some(session.socket, scratch);
        if (n && *n == 0) return true;
        if (!n && n.error().code != EAGAIN && n.error().code != EWOULDBLOCK) return true;
    }
    return false;
}

ServerPacket sample_packet(std::string type, std::string text) {
    ServerPacket p;
    p.packet_type = std::move(type);
    if (!text.empty()) {
        AuthResult auth;
        auth.message = std::move(text);
        p.auth_result = std::move(auth);
    }
    return p;
}

ClientPacket sample_request(std::string action, std::string tag) {
    ClientPacket p;
    p.action = std::move(action);
    p.chat_text = std::move(tag);
    return p;
}

}  // namespace zo::test
