#include "net_protocol/reader_thread.h"

#include <cstring>
#include <new>
#include <string_view>
#include <string>

#include <fmt/format.h>

#include "net_protocol/transport_constants.h"
#include "platform/entropy.h"
#include "platform/log.h"

namespace zo {
namespace {

constexpr size_t kReadBufferSize = 65536;

// A read buffer in front of the source; large reads go straight to their destination.
struct BufferedSource {
    const FrameByteSource& source;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kReadBufferSize);
    size_t begin = 0;
    size_t end = 0;

    Status read_exact(std::span<uint8_t> out) {
        size_t done = 0;
        while (done < out.size()) {
            if (begin < end) {
                const size_t n = std::min(end - begin, out.size() - done);
                std::memcpy(out.data() + done, buffer.data() + begin, n);
                begin += n;
                done += n;
                continue;
            }
            const size_t want = out.size() - done;
            const bool direct = want >= buffer.size();
            auto n = direct ? source(out.subspan(done)) : source(std::span<uint8_t>(buffer));
            if (!n) return forward_error(n.error());
            if (*n == 0) return make_error("end of stream");
            if (direct) {
                done += *n;
            } else {
                begin = 0;
                end = *n;
            }
        }
        return {};
    }
};

FrameLoopEnd ended(std::string message) { return FrameLoopEnd{true, Error{std::move(message), {}, 0}}; }
// A frame the client will not take: the connection ends for it like any other failure.
FrameLoopEnd refused(std::string message) {
    FrameLoopEnd end = ended(std::move(message));
    end.refused = true;
    return end;
}

// The body buffer, kept from frame to frame at the largest body seen on this connection (fresh
// pages cost more than the cipher). Bodies are decrypted in place, so the plaintext is wiped after
// each frame, and the whole buffer once the loop ends however it ends.
struct BodyBuffer {
    std::vector<uint8_t> bytes;

    std::span<uint8_t> take(size_t length) {
        if (bytes.size() < length) {
            bytes.clear();  // nothing worth copying: the last plaintext is already wiped
            bytes.resize(length);
        }
        return {bytes.data(), length};
    }
    ~BodyBuffer() { wipe_secret(bytes); }
};

FrameLoopEnd read_frames(const FrameByteSource& source, const Sender<ServerPacket>& received, DirectionKeys& keys,
                         ReaderJoinRecord* record) {
    BufferedSource in{source};
    BodyBuffer buffer;
    for (;;) {
        uint8_t word_bytes[4];
        if (auto r = in.read_exact(word_bytes); !r) return FrameLoopEnd{true, r.error()};
        const uint32_t word = static_cast<uint32_t>(word_bytes[0]) | static_cast<uint32_t>(word_bytes[1]) << 8 |
                              static_cast<uint32_t>(word_bytes[2]) << 16 | static_cast<uint32_t>(word_bytes[3]) << 24;
        if ((word & kFrameEncryptedFlag) == 0) return refused(std::string(kErrUnencryptedFrame));
        const uint32_t body_length = word & ~kFrameEncryptedFlag;
        if (body_length < kFrameMinBody || body_length > kFrameMaxBody) {
            return refused(std::string(kErrBodyLength) + std::to_string(body_length));
        }
        const std::span<uint8_t> body = buffer.take(body_length);
        if (auto r = in.read_exact(body); !r) return FrameLoopEnd{true, r.error()};
        auto plain = transport_open_frame_in_place(keys, body);
        if (!plain) return refused(plain.error().message);
        auto packet = wire_decode_server_packet(*plain);
        wipe_secret(*plain);
        if (!packet) return refused(std::string(kErrPacketDecode) + std::string(wire_error_name(packet.error())));
        if (record) net_note_received(*record, *packet);
        if (!received.send(std::move(*packet))) return FrameLoopEnd{false, Error{"received-packet queue closed", {}, 0}};
    }
}

}  // namespace

void net_note_received(ReaderJoinRecord& record, const ServerPacket& packet) {
    if (packet.auth_result) {
        const std::string_view kind = packet.auth_result->kind;
        const bool ok = packet.auth_result->ok;
        // A sign-in is answered by its own kind, or refused for the account (banned, removed, the
        // realm in maintenance).
        const bool sign_in = kind == "LOGIN" || kind == "REGISTER";
        const bool account_refusal = !ok && (kind == "LOGIN_BANNED" || kind == "ACCOUNT_BANNED" ||
                                             kind == "ACCOUNT_DELETED" || kind == "SERVER_MAINTENANCE");
        if (sign_in || account_refusal) {
            record.last_sign_in_accepted.store(sign_in && ok);
            record.sign_in_answers.fetch_add(1);
        }
        if (kind == "CHAR_ENTER_GAME") record.enter_answers.fetch_add(1);
    }
    {
        std::lock_guard lock(record.ledger_mutex);
        ledger_note_received(record.ledger, packet, std::chrono::steady_clock::now());
    }
    record.packets.fetch_add(1);
}

FrameLoopEnd net_read_frames(const FrameByteSource& source, const Sender<ServerPacket>& received, DirectionKeys& keys,
                             ReaderJoinRecord* record) {
    try {
        return read_frames(source, received, keys, record);
    } catch (const std::bad_alloc&) {
        // Like a lost connection: the connection thread tears down and connects again.
        return ended("out of memory");
    }
}

bool net_reader_thread(Sender<ServerPacket> received, TcpSocket socket, std::shared_ptr<std::atomic<bool>> reader_alive,
                       DirectionKeys keys, ReaderJoinRecord* record) {
    FrameLoopEnd end;
    {
        const FrameByteSource source = [&socket](std::span<uint8_t> out) { return tcp_read_some(socket, out); };
        end = net_read_frames(source, received, keys, record);
    }
    // A lost or closed connection is ordinary; a refused frame is the server's fault and says so once.
    if (end.refused) log_line(kNetLogTag, fmt::format("{}{}", kLogRefusedFrame, end.error.message));
    reader_alive->store(false);
    tcp_close(socket);
    received.reset();
    return end.queue_open;
}

void net_reader_thread_start(Sender<ServerPacket> received, TcpSocket socket,
                             std::shared_ptr<std::atomic<bool>> reader_alive, DirectionKeys keys,
                             std::shared_ptr<ReaderJoinRecord> join) {
    try {
        const bool result = net_reader_thread(std::move(received), std::move(socket), reader_alive, std::move(keys), join.get());
        join->result.store(result ? 1 : 0);
    } catch (...) {
        // Allocation failures end the frame loop like a lost connection; anything else thrown ends
        // the reader without a result, and the connection thread stops.
        reader_alive->store(false);
    }
}

}  // namespace zo
