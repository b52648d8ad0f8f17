// The world tick of a busy frame and the application of a large PLAYER_SYNC.
// Targets: a tick with 256 monsters and NPCs, 100 other players, 96 footprints (snow map) or 24
// movement rings (grass map) stays under 1 ms, 6 % of a 16.7 ms frame, reported as a ratio to the
// tick of an empty world (BM_WorldTickEmpty); the neighbour updates of the hero, creatures and
// players are the least bodies of their modules until those land. Applying the PLAYER_SYNC of
// sample_player_sync (300 bag items, 240 vault items, 8 shops of 60) costs at most twice decoding
// it (BM_DecodePlayerSync, the reader thread's share).
#include <benchmark/benchmark.h>

#include <deque>
#include <utility>
#include <vector>

#include "net_protocol/wire/player_sync.h"
#include "net_protocol/wire/wire_samples.h"
#include "platform/channel.h"
#include "world_sim/player_sync.h"
#include "world_sim/world_tick.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

OxMap flat_map(std::string name) {
    OxMap map;
    map.map_name = std::move(name);
    map.water_level_y = -100.0f;
    map.heights.assign(kOxMapCells, 0.0f);
    map.attributes.assign(kOxMapCells, 0);
    map.base_tile_layers.assign(kOxMapCells, 0);
    return map;
}

struct TickWorld {
    WorldState world;
    Sender<ServerPacket> server;  // keeps the received channel open, with nothing in it
};

void make_empty(TickWorld& t, std::string map_name) {
    WorldState& w = t.world;
    w.map = flat_map(std::move(map_name));
    auto [tx, rx] = make_channel<ServerPacket>();
    w.net.received = std::move(rx);
    t.server = std::move(tx);
    w.local_player.level = 50;
    w.snapshot_seen = 1;
    w.hero.position = {128.5f, 0.0f, 128.5f};
}

void make_busy(TickWorld& t, std::string map_name) {
    make_empty(t, std::move(map_name));
    WorldState& w = t.world;
    for (uint32_t i = 0; i < 256; ++i) {
        EntitySpawn s = test::sample_spawn(i);
        s.tile_x = static_cast<int32_t>(118 + i % 20);
        s.tile_y = static_cast<int32_t>(118 + i / 20);
        w.entities.entities.push_back(ws_entity_from_spawn(s, w.map));
    }
    for (uint32_t i = 0; i < 100; ++i) {
        PlayerRecord p = test::sample_player(i);
        p.cell_x = static_cast<int32_t>(120 + i % 10);
        p.cell_y = static_cast<int32_t>(120 + i / 10);
        RemotePlayer r = ws_remote_player_from_wire(std::move(p), w.map);
        r.move_progress = 0.5f;
        w.remote_players.push_back(std::move(r));
    }
}

std::deque<Footprint> prints() {
    std::deque<Footprint> out;
    for (int i = 0; i < 96; ++i) out.push_back(Footprint{{100.0f + i * 0.3f, 0.0f, 100.0f}, 1.2f, 1.0f, 0.0f, 0, 0});
    return out;
}

std::deque<GroundRipple> rings() {
    std::deque<GroundRipple> out;
    for (int i = 0; i < 24; ++i) out.push_back(GroundRipple{{100.0f + i * 2.0f, 0.0f, 100.0f}, 1.0f, 0.9f, 0.5f, 2.6f});
    return out;
}

// The marks are put back before each tick (outside the timing), so every tick sees the full lists.
void run_ticks(benchmark::State& state, TickWorld& t, bool snow) {
    const std::deque<Footprint> p = prints();
    const std::deque<GroundRipple> r = rings();
    for (auto _ : state) {
        state.PauseTiming();
        if (snow) {
            t.world.footprints = p;
        } else {
            t.world.ground_ripples = r;
        }
        state.ResumeTiming();
        ws_world_tick(t.world, 0.016f, true);
        benchmark::DoNotOptimize(t.world.world_clock);
    }
}

void BM_WorldTickEmpty(benchmark::State& state) {
    TickWorld t;
    make_empty(t, "Selvak");
    run_ticks(state, t, false);
}
BENCHMARK(BM_WorldTickEmpty)->Unit(benchmark::kMicrosecond);

void BM_WorldTickBusySnow(benchmark::State& state) {
    TickWorld t;
    make_busy(t, "Ithmar");
    run_ticks(state, t, true);
}
BENCHMARK(BM_WorldTickBusySnow)->Unit(benchmark::kMicrosecond);

void BM_WorldTickBusyRings(benchmark::State& state) {
    TickWorld t;
    make_busy(t, "Selvak");
    run_ticks(state, t, false);
}
BENCHMARK(BM_WorldTickBusyRings)->Unit(benchmark::kMicrosecond);

void BM_DecodePlayerSync(benchmark::State& state) {
    const auto bytes = wire_encode(std::optional(test::sample_player_sync(300, 240, 8, 60)));
    for (auto _ : state) {
        WireReader in = wire_reader(bytes);
        auto payload = wire_read_player_sync(in);
        benchmark::DoNotOptimize(payload);
    }
}
BENCHMARK(BM_DecodePlayerSync)->Unit(benchmark::kMicrosecond);

void BM_ApplyPlayerSync(benchmark::State& state) {
    const PlayerSyncPayload payload = test::sample_player_sync(300, 240, 8, 60);
    TickWorld t;
    make_empty(t, "Selvak");
    for (auto _ : state) {
        state.PauseTiming();
        PlayerSyncPayload copy = payload;
        state.ResumeTiming();
        ws_apply_player_sync(t.world, std::move(copy));
        benchmark::DoNotOptimize(t.world.inventory.data());
    }
}
BENCHMARK(BM_ApplyPlayerSync)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
