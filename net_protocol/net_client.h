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

// Every record waiting on the received channel, oldest first, taken without blocking. Empty when
// nothing waits or when the channel has no sender (an offline client).
std::vector<ServerPacket> net_drain_incoming(NetClient& net);
// The same appended to `out`, whose storage the caller keeps from frame to frame.
void net_drain_incoming_into(NetClient& net, std::vector<ServerPacket>& out);

}  // namespace zo
