// Packet sync of one busy frame: 64 queued records of mixed types, among them a PLAYERS_SYNC of 200
// players. Target: under 2 ms. BM_DecodeFrameBodies decodes the same 64 frame bodies with
// wire_decode_server_packet, the reader thread's cost for them, as the baseline of the ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "net_protocol/wire/server_record.h"
#include "net_protocol/wire/wire_samples.h"
#include "platform/channel.h"
#include "world_sim/packet_sync.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr int32_t kMap = 3;
constexpr uint32_t kInstance = 1;

ServerPacket on_map(std::string type) {
    ServerPacket p;
    p.packet_type = std::move(type);
    p.map_id = kMap;
    p.map_instance = kInstance;
    return p;
}

std::vector<ServerPacket> busy_frame() {
    std::vector<ServerPacket> frame;
    ServerPacket players = on_map("PLAYERS_SYNC");
    for (uint32_t i = 0; i < 200; ++i) {
        PlayerRecord p = test::sample_player(i);
        p.map_id = kMap;
        p.map_instance = kInstance;
        p.cell_x = static_cast<int32_t>(20 + i % 200);
        p.cell_y = static_cast<int32_t>(20 + i / 10);
        players.players.push_back(std::move(p));
    }
    frame.push_back(std::move(players));

    ServerPacket snapshot = test::sample_world_snapshot(64, 16, 4);
    frame.push_back(std::move(snapshot));
    while (frame.size() < 64) {
        const size_t k = frame.size();
        switch (k % 6) {
            case 0: {
                ServerPacket moves = on_map("ENTITY_MOVES");
                for (int32_t i = 0; i < 40; ++i) {
                    const int32_t id = i % 2 ? -static_cast<int32_t>(100 + (k * 7 + i) % 200) : 1 + i;
                    moves.entity_moves.push_back(EntityMove{id, 0, 0, 30 + i, 40, i % 8, "Walk", 300});
                }
                frame.push_back(std::move(moves));
                break;
            }
            case 1: {
                ServerPacket actions = on_map("ENTITY_ACTIONS");
                for (int32_t i = 0; i < 24; ++i) {
                    EntityAction a;
                    a.subject = i % 3 == 0 ? -static_cast<int32_t>(100 + i) : 1 + i;
                    a.kind = i % 4 == 0 ? "HIT" : "ATTACK1";
                    a.damage = 30;
                    a.skill_id = static_cast<uint16_t>(i % 2 ? 602 : 0);
                    actions.entity_actions.push_back(std::move(a));
                }
                frame.push_back(std::move(actions));
                break;
            }
            case 2: {
                ServerPacket chat = on_map("CHAT_MESSAGE");
                chat.chat_message = ChatMessageRecord{"PARTY", "Hero7", -107, "", "pull the next pack", false, {}};
                frame.push_back(std::move(chat));
                break;
            }
            case 3: {
                ServerPacket loot = on_map("GROUND_LOOT_SYNC");
                for (uint64_t i = 0; i < 16; ++i) {
                    GroundLoot g;
                    g.loot_id = i;
                    g.map_id = kMap;
                    g.instance = kInstance;
                    g.item = test::sample_item(static_cast<uint32_t>(i));
                    loot.ground_loot.push_back(std::move(g));
                }
                frame.push_back(std::move(loot));
                break;
            }
            case 4: {
                ServerPacket viewport = test::sample_world_snapshot(8, 0, 0);
                viewport.packet_type = "VIEWPORT_ENTITIES";
                frame.push_back(std::move(viewport));
                break;
            }
            default: {
                ServerPacket party = on_map("PARTY_SYNC");
                party.party = PartyState{};
                party.party->in_party = true;
                for (int32_t i = 0; i < 5; ++i) {
                    PartyMember m;
                    m.member_id = 100 + i;
                    party.party->members.push_back(std::move(m));
                }
                frame.push_back(std::move(party));
                break;
            }
        }
    }
    return frame;
}

void BM_DecodeFrameBodies(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const ServerPacket& p : busy_frame()) bodies.push_back(wire_encode(p));
    for (auto _ : state) {
        for (const auto& body : bodies) {
            auto packet = wire_decode_server_packet(body);
            benchmark::DoNotOptimize(packet);
        }
    }
}
BENCHMARK(BM_DecodeFrameBodies)->Unit(benchmark::kMicrosecond);

void BM_ApplyBusyFrame(benchmark::State& state) {
    const std::vector<ServerPacket> frame = busy_frame();
    WorldState world;
    world.map.heights.assign(kOxMapCells, 0.0f);
    world.map.attributes.assign(kOxMapCells, 0);
    world.local_player.level = 50;
    world.local_player.map_id = kMap;
    world.local_player.map_instance = kInstance;
    world.local_player.player_id = 9;
    world.local_player.name = "Me";
    auto [tx, rx] = make_channel<ServerPacket>();
    world.net.received = std::move(rx);
    for (auto _ : state) {
        state.PauseTiming();
        for (const ServerPacket& p : frame) tx.send(p);
        state.ResumeTiming();
        ws_apply_server_packets(world);
        benchmark::DoNotOptimize(world.remote_players.data());
    }
}
BENCHMARK(BM_ApplyBusyFrame)->Unit(benchmark::kMicrosecond);

// A hostile frame: one ENTITY_ACTIONS list of 100,000 raven hits, blinks and hits near 5,000 players
// who all own a raven. Every lookup must stay indexed, so this grows with the list, not with
// list times players.
void BM_ApplyActionFlood(benchmark::State& state) {
    WorldState world;
    world.map.heights.assign(kOxMapCells, 0.0f);
    world.map.attributes.assign(kOxMapCells, 0);
    world.local_player.level = 50;
    world.local_player.map_id = kMap;
    world.local_player.map_instance = kInstance;
    world.local_player.player_id = 9;
    for (uint32_t i = 0; i < 5000; ++i) {
        PlayerRecord p = test::sample_player(i);
        p.player_id = static_cast<int32_t>(1000 + i);
        p.cell_x = static_cast<int32_t>(100 + i % 20);
        p.cell_y = static_cast<int32_t>(100 + i / 250);
        world.remote_players.push_back(ws_remote_player_from_wire(std::move(p), world.map));
    }
    for (const EntitySpawn& s : test::sample_world_snapshot(256, 0, 0).entity_spawns) {
        world.entities.entities.push_back(ws_entity_from_spawn(s, world.map));
    }
    ServerPacket flood = on_map("ENTITY_ACTIONS");
    for (int32_t i = 0; i < 100000; ++i) {
        EntityAction a;
        a.subject = i % 3 == 0 ? 0 : 1 + i % 256;
        a.kind = i % 3 == 0 ? (i % 2 ? "BLINK" : "HIT") : "HIT";
        a.effect_code = "DarkRaven";
        a.damage = 10;
        a.hit_kind = static_cast<uint8_t>(i % 7 == 0 ? 10 : 0);
        a.target_x = 100 + i % 20;
        a.target_y = 100 + i % 20;
        flood.entity_actions.push_back(std::move(a));
    }
    auto [tx, rx] = make_channel<ServerPacket>();
    world.net.received = std::move(rx);
    for (auto _ : state) {
        state.PauseTiming();
        world.hero.skill_fx.clear();
        tx.send(flood);
        state.ResumeTiming();
        ws_apply_server_packets(world);
        benchmark::DoNotOptimize(world.hero.skill_fx.data());
    }
}
BENCHMARK(BM_ApplyActionFlood)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
