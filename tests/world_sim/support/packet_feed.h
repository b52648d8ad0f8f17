// A world whose received channel the test feeds, as the reader thread would, with a manual clock
// and a flat map; and short builders for the records the packet-sync tests send.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/channel.h"
#include "platform/clock.h"
#include "world_sim/packet_sync.h"
#include "world_sim/support/synthetic_map.h"
#include "world_sim/world_state.h"

namespace zo::test {

struct FedWorld {
    ManualClock time;
    WorldState world;
    Sender<ServerPacket> server;

    FedWorld() {
        auto [tx, rx] = make_channel<ServerPacket>();
        world.net.received = std::move(rx);
        server = std::move(tx);
        world.clock = manual_clock(time);
        world.map = flat_map();
    }
    FedWorld(const FedWorld&) = delete;  // the world's clock refers to `time`

    // Queues the records and runs one packet sync, as one frame would.
    void receive(std::vector<ServerPacket> packets) {
        for (ServerPacket& p : packets) server.send(std::move(p));
        ws_apply_server_packets(world);
    }
    void receive(ServerPacket packet) {
        std::vector<ServerPacket> one;
        one.push_back(std::move(packet));
        receive(std::move(one));
    }
    void advance_seconds(double seconds) { time.now_ns += static_cast<uint64_t>(seconds * 1e9); }
};

inline ServerPacket packet(std::string type, int32_t map_id = 0, uint32_t instance = 0) {
    ServerPacket p;
    p.packet_type = std::move(type);
    p.map_id = map_id;
    p.map_instance = instance;
    return p;
}

inline WorldEntity monster(int32_t id, glm::vec3 position, int32_t map_id = 0) {
    WorldEntity e;
    e.id = id;
    e.is_monster = 1;
    e.map_id = map_id;
    e.hp = 100;
    e.max_hp = 100;
    e.position = position;
    e.move_from = position;
    e.move_to = position;
    e.age = 5.0f;
    e.code_name = "Spider";
    return e;
}

}  // namespace zo::test
