// Building blocks for world tests: the request-builder clients (online ones read back what was
// queued), and worlds made with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "net_protocol/request_builders_support.h"
#include "world_sim/world_state.h"

namespace zo::test {

// Moves the client into the world as a connected one that the world already counts as online.
inline Receiver<ClientPacket> go_online(WorldState& world) {
    OnlineClient client = make_online_client(true);
    Receiver<ServerPacket> received = std::move(world.net.received);  // the test still feeds it
    world.net = std::move(client.net);
    world.net.received = std::move(received);
    world.net.cached_online = 1;
    return std::move(client.sent);
}

// How many of the world's queued UI events are of `kind`.
inline size_t count_events(const WorldState& w, uint8_t kind) {
    size_t n = 0;
    for (const UiEvent& e : w.ui_events) n += e.kind == kind ? 1 : 0;
    return n;
}

}  // namespace zo::test
