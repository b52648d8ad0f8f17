// Fuzzes packet sync with whatever the reader thread could deliver: a record that decodes is queued
// twice and applied, once to an offline world and once to an online world on the record's own map;
// then one world tick runs on what the records left. No record may crash the client or push its
// logs and queues past their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net_protocol/wire/server_record.h"
#include "platform/channel.h"
#include "world_sim/packet_sync.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace {

using namespace zo;

const OxMap& fuzz_map() {
    static const OxMap map = [] {
        OxMap m;
        m.heights.assign(kOxMapCells, 0.5f);
        m.attributes.assign(kOxMapCells, 0);
        for (size_t i = 0; i < kOxMapCells; i += 97) m.attributes[i] = kOxMapBlockedMask;
        m.base_tile_layers.assign(kOxMapCells, 0);
        m.water_level_y = -100.0f;
        return m;
    }();
    return map;
}

void check_bounds(const WorldState& w) {
    if (w.message_log.size() > kMessageLogCapacity) std::abort();
    if (w.notices.size() > kNoticeLimit) std::abort();
    if (w.ui_events.size() > kUiEventLimit) std::abort();
    if (w.chat_bubbles.size() > kChatBubbleLimit) std::abort();
    if (w.retracted_chat_seqs.size() > 16) std::abort();
    if (w.hero.hit_sparks.size() > kHitSparkLimit) std::abort();
    if (w.loot_index.size() > w.ground_loot.size()) std::abort();
}

void apply_twice(const ServerPacket& packet, bool online) {
    WorldState world;
    world.map = fuzz_map();
    world.clock = Clock{[] { return uint64_t{0}; }, [] { return int64_t{0}; }, [] { return LocalTime{}; }};
    for (int32_t id = 1; id <= 4; ++id) {
        WorldEntity e;
        e.id = id;
        e.is_monster = id != 4;
        e.hp = 100;
        e.position = {128.5f + id, 0.5f, 128.5f};
        e.age = 1.0f;
        world.entities.entities.push_back(e);
    }
    PlayerRecord other;
    other.player_id = 5;
    other.companion_item_1 = 1806;
    world.remote_players.push_back(ws_remote_player_from_wire(other, world.map));

    auto [received_tx, received_rx] = make_channel<ServerPacket>();
    world.net.received = std::move(received_rx);
    Receiver<ClientPacket> requests;
    if (online) {
        auto [request_tx, request_rx] = make_channel<ClientPacket>();
        world.net.requests = std::move(request_tx);
        requests = std::move(request_rx);
        world.net.online = 1;
        world.net.cached_online = 1;
        world.local_player.map_id = packet.map_id;
        world.local_player.map_instance = packet.map_instance;
    }
    received_tx.send(packet);
    received_tx.send(packet);
    ws_apply_server_packets(world);
    check_bounds(world);
    ws_world_tick(world, 0.016f, true);
    check_bounds(world);
    if (world.footprints.size() > kFootprintLimit || world.ground_ripples.size() > kGroundRippleLimit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto packet = zo::wire_decode_server_packet({data, size});
    if (!packet) return 0;
    apply_twice(*packet, false);
    apply_twice(*packet, true);
    return 0;
}
