// The connection thread of an online client: connects, performs the handshake, starts a reader per
// connection, seals and writes every queued request, reconnects without limit and keeps the newest
// account request while there is no connection, for a connection that has signed in again. It
// writes no faster than the socket drains (a newer state report replaces an unwritten older one),
// gives up a connection on which the realm stays silent while a request waits for its answer, and
// gives up a request the realm leaves unanswered while it sends other records.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

#include "net_protocol/key_schedule.h"
#include "net_protocol/link_state.h"
#include "net_protocol/transport_constants.h"
#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/server_record.h"
#include "platform/channel.h"
#include "platform/tcp_socket.h"

namespace zo {

enum class NetConnState { Disconnected, Connecting, Handshaking, Connected, UpdateRequired, Stopped };

enum class HelloStatus : uint16_t { Accepted = 0, UpdateRequired = 1 };

// ClientHello and ServerHello share this 56-byte layout.
struct Hello {
    std::array<uint8_t, 4> magic{'Q', 'V', 'X', '2'};
    uint16_t version = kHelloVersion;
    uint16_t status = 0;
    ClientNonce nonce{};
    X25519Key public_key{};
};

std::array<uint8_t, kHelloSize> encode_hello(const Hello& hello);
Hello decode_hello(std::span<const uint8_t, kHelloSize> bytes);

// The receiving end of the request queue; only the connection thread takes the lock.
struct SharedRequestQueue {
    std::mutex mutex;
    Receiver<ClientPacket> receiver;
};

// Everything the connection thread is given.
struct ConnectionThreadArgs {
    Sender<ServerPacket> received;
    SocketAddress address;
    std::shared_ptr<std::atomic<bool>> connected;
    std::shared_ptr<std::atomic<uint32_t>> sessions;  // counted up once a session is open
    // Requests up to this number (counted from 1 as taken from the queue) are no longer held.
    std::shared_ptr<std::atomic<uint64_t>> forget_upto;
    std::shared_ptr<SharedRequestQueue> requests;
    std::shared_ptr<NetLinkState> link;  // none: nobody watches the link
    std::optional<TcpSocket> first_socket;
    NetTimings timings;
    TcpConnector connect;  // tcp_connect unless a test replaces it
};

// The requests held through an outage: the sign-ins, and the account and character requests that
// follow one. Deletions are not among them: they fail at once without a connection.
bool net_is_replayable_action(std::string_view action);
// The answer a deletion gets when there is no connection to send it on (none for other actions).
std::optional<ServerPacket> net_not_sent_answer(std::string_view action);

// The answer the main loop receives when the server demands a newer client.
ServerPacket net_update_required_packet();

void net_connection_thread(ConnectionThreadArgs args);
// The thread's entry routine (the thread is detached; nobody joins it).
void net_connection_thread_start(ConnectionThreadArgs args);

}  // namespace zo
