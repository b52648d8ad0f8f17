#include "net_protocol/net_client.h"

#include "net_protocol/connection_thread.h"
#include "platform/thread.h"

namespace zo {
namespace {

constexpr size_t kConnectionThreadStack = 2u * 1024 * 1024;

NetClient offline_client(Receiver<ServerPacket> received) {
    NetClient client;
    client.received = std::move(received);
    client.status = std::string(kNetStatusOffline);
    return client;
}

}  // namespace

NetClient net_client_connect(const std::string& address) { return net_client_connect(address, NetConnectOptions{}); }

NetClient net_client_connect(const std::string& address, const NetConnectOptions& options) {
    auto [received_sender, received] = make_channel<ServerPacket>();

    std::optional<SocketAddress> target = parse_numeric_socket_address(address);
    if (!target && options.resolve) target = options.resolve(address);
    if (!target || socket_address_port(*target) == 0) {
        received_sender.reset();  // nothing ever arrives
        return offline_client(std::move(received));
    }

    const TcpConnector connect = options.connect ? options.connect : TcpConnector(tcp_connect);
    const auto probe_timeout = socket_address_is_loopback(*target) ? options.timings.probe_timeout_loopback
                                                                   : options.timings.probe_timeout_remote;
    std::optional<TcpSocket> first_socket;
    if (auto probe = connect(*target, probe_timeout)) {
        (void)tcp_set_nodelay(*probe, true);
        (void)tcp_set_recv_timeout(*probe, std::chrono::milliseconds(0));
        first_socket = std::move(*probe);
    }
    const bool probe_ok = first_socket.has_value();

    auto [request_sender, request_receiver] = make_channel<ClientPacket>();
    auto queue = std::make_shared<SharedRequestQueue>();
    queue->receiver = std::move(request_receiver);
    auto connected = std::make_shared<std::atomic<bool>>(probe_ok);
    auto sessions = std::make_shared<std::atomic<uint32_t>>(0);

    auto args = std::make_shared<ConnectionThreadArgs>();
    args->received = received_sender;
    args->address = *target;
    args->connected = connected;
    args->sessions = sessions;
    auto forget_upto = std::make_shared<std::atomic<uint64_t>>(0);
    args->forget_upto = forget_upto;
    args->requests = queue;
    auto link = std::make_shared<NetLinkState>();
    args->link = link;
    args->first_socket = std::move(first_socket);
    args->timings = options.timings;
    args->connect = connect;
    received_sender.reset();
    queue.reset();

    auto thread = spawn_named_thread("", kConnectionThreadStack,
                                     [args] { net_connection_thread_start(std::move(*args)); });
    if (!thread) {
        // Without its thread the client could never connect: it is offline for its whole life.
        return offline_client(std::move(received));
    }
    detach_thread(*thread);

    NetClient client;
    client.received = std::move(received);
    client.requests = std::move(request_sender);
    client.status = std::string(kNetStatusLivePrefix) + address;
    client.connected = std::move(connected);
    client.sessions = std::move(sessions);
    client.world_session = kNoWorldSession;
    client.forget_upto = std::move(forget_upto);
    client.link = std::move(link);
    client.online = 1;
    client.probe_ok = probe_ok ? 1 : 0;
    client.cached_online = client.probe_ok;
    return client;
}

uint32_t net_session_number(const NetClient& net) { return net.sessions ? net.sessions->load() : 0; }

bool net_realm_answering(const NetClient& net) {
    return net.connected && net.connected->load() && !(net.link && net.link->realm_silent.load());
}

bool net_uplink_slow(const NetClient& net) { return net.link && net.link->uplink_slow.load(); }

bool net_request_held(const NetClient& net) { return net.link && net.link->request_held.load(); }

namespace {

// Takes a list the connection thread fills, under the link's lock.
template <typename T>
std::vector<T> take_from_link(NetClient& net, std::vector<T> NetLinkState::*list) {
    std::vector<T> out;
    if (!net.link) return out;
    std::lock_guard lock(net.link->mutex);
    out.swap((*net.link).*list);
    return out;
}

}  // namespace

std::vector<UnsentChat> net_take_unsent_chat(NetClient& net) { return take_from_link(net, &NetLinkState::unsent_chat); }

std::vector<LostRequest> net_take_lost_requests(NetClient& net) {
    return take_from_link(net, &NetLinkState::lost_requests);
}

bool net_world_open(const NetClient& net) {
    return net.requests && net_realm_answering(net) && net.world_session != kNoWorldSession &&
           net_session_number(net) == net.world_session;
}

void net_world_entered(NetClient& net, uint32_t session) { net.world_session = session; }

void net_world_left(NetClient& net) { net.world_session = kNoWorldSession; }

void net_forget_held_request(NetClient& net) {
    if (net.queued && net.forget_upto) net.forget_upto->store(net.queued->load());
}

std::vector<ServerPacket> net_drain_incoming(NetClient& net) {
    std::vector<ServerPacket> out;
    net_drain_incoming_into(net, out);
    return out;
}

void net_drain_incoming_into(NetClient& net, std::vector<ServerPacket>& out) {
    ServerPacket packet;
    while (net.received.try_recv(packet) == RecvStatus::Value) {
        out.push_back(std::move(packet));
        packet = ServerPacket{};
    }
}

}  // namespace zo
