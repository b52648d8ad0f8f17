// The client's connection object: both ends of the main thread's queues, the status text, the
// shared connected flag and the state the offline answers keep while there is no server.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/link_state.h"
#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/server_record.h"
#include "net_protocol/transport_constants.h"
#include "platform/channel.h"
#include "platform/tcp_socket.h"

namespace zo {

inline constexpr std::string_view kNetStatusOffline = "OFFLINE CAPTURE";
inline constexpr std::string_view kNetStatusLivePrefix = "LIVE ";

template <typename T>
struct Locked {
    std::mutex mutex;
    T value{};
};

struct OfflineJewelBank {
    std::array<uint8_t, 44> record{};  // the jewel-bank auto-store record
    uint8_t flag = 0;
};

struct NetClient {
    Receiver<ServerPacket> received;                 // drained once per rendered frame
    std::optional<Sender<ClientPacket>> requests;    // none: offline for the client's whole life
    std::string status;                              // "OFFLINE CAPTURE" or "LIVE <address>"
    std::shared_ptr<std::atomic<bool>> connected = std::make_shared<std::atomic<bool>>(false);
    // Sessions the connection thread has opened: a drop and its reconnect can both fall between two
    // reads of `connected`, and only this count shows it.
    std::shared_ptr<std::atomic<uint32_t>> sessions = std::make_shared<std::atomic<uint32_t>>(0);
    // The session in which the world was entered: world requests go out only while it stands (a
    // new session has not signed in yet). A client made by hand, with no connection thread, counts
    // as in the world of its first session; net_client_connect starts it at none.
    uint32_t world_session = 0;
    // Requests handed to the queue so far, and the last of them a held request may still be: a
    // request held through an outage is dropped once the player has left the place it was asked in.
    std::shared_ptr<std::atomic<uint64_t>> queued = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<std::atomic<uint64_t>> forget_upto = std::make_shared<std::atomic<uint64_t>>(0);
    // What the connection thread sees of the link beyond the connected flag.
    std::shared_ptr<NetLinkState> link = std::make_shared<NetLinkState>();
    std::unique_ptr<Locked<std::vector<AuthResult>>> offline_replies = std::make_unique<Locked<std::vector<AuthResult>>>();
    std::unique_ptr<Locked<std::vector<PlayerRecord>>> offline_roster = std::make_unique<Locked<std::vector<PlayerRecord>>>();
    std::unique_ptr<Locked<OfflineJewelBank>> offline_jewel_bank = std::make_unique<Locked<OfflineJewelBank>>();
    uint8_t online = 0;    // 1 when the connection thread was started
    uint8_t probe_ok = 0;  // 1 when the probe connect succeeded
    // What "online" means to the world: `connected` as the world tick last read it.
    uint8_t cached_online = 0;
};

// Connects to the realm; an address that cannot be used gives an offline client. Never fails.
// Blocks during name resolution and the probe connect.
NetClient net_client_connect(const std::string& address);

// What net_client_connect uses of the world, replaceable in tests.
struct NetConnectOptions {
    NetTimings timings;
    TcpConnector connect = tcp_connect;
    std::function<std::optional<SocketAddress>(std::string_view)> resolve = resolve_socket_address;
};
NetClient net_client_connect(const std::string& address, const NetConnectOptions& options);

inline constexpr uint32_t kNoWorldSession = UINT32_MAX;

// Connected, and the realm not silent on a request it answers: what the world takes for online.
bool net_realm_answering(const NetClient& net);
// Requests wait behind a slow connection.
bool net_uplink_slow(const NetClient& net);
// A request waits for the next connection (a sign-in or enter-world among them).
bool net_request_held(const NetClient& net);
// The chat requests the connection thread knows were never sent, oldest first, taken.
std::vector<UnsentChat> net_take_unsent_chat(NetClient& net);
// The requests the realm did not answer (given up, or lost in a drop), oldest first, taken.
std::vector<LostRequest> net_take_lost_requests(NetClient& net);

// The connection thread's session count (0 before the first handshake).
uint32_t net_session_number(const NetClient& net);
// True while world requests may go out: connected to a realm that answers, in the session that
// entered the world.
bool net_world_open(const NetClient& net);
// The world was entered on `session` (the count when the enter request was sent), or left.
void net_world_entered(NetClient& net, uint32_t session);
void net_world_left(NetClient& net);
// The player left the screen its requests were made on (log-out, a character switch): a request
// held through an outage is no longer sent.
void net_forget_held_request(NetClient& net);

// Every record waiting on the received channel, oldest first, taken without blocking. Empty when
// nothing waits or when the channel has no sender (an offline client).
std::vector<ServerPacket> net_drain_incoming(NetClient& net);
// The same appended to `out`, whose storage the caller keeps from frame to frame.
void net_drain_incoming_into(NetClient& net, std::vector<ServerPacket>& out);

}  // namespace zo
