// The client under an online load: the realm keeps 200 monsters in view and moves every one of
// them every tick, as one ENTITY_MOVES record a frame on the received channel. The frame tick on
// the null GPU, against the same world offline (the same 200 monsters, nothing arriving) in the
// same run: the ratio of the two ticks (target: at most 2), and the heap allocations the online
// load adds to a tick once the monsters are all known (target: none). Both worlds are the one the
// client boots offline: the boot sequence over the sample packs the build writes (the starting
// map, its terrain and objects, the characters and monsters).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/frame_tick_rig.h"
#include "bench/support/heap_allocations.h"
#include "platform/channel.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "render_engine/assets/boot_sequence.h"
#include "render_engine/engine/engine_state.h"
#include "support/settings_host_in.h"
#include "vfs_pack/pack_set.h"

namespace {

using namespace zo;
using bench::TickRig;

constexpr int32_t kMonsters = 200;
constexpr int kTicks = 600;  // ten seconds of a 60 Hz realm
constexpr int32_t kFirstId = 7000;

int32_t cell_x(int32_t i) { return 100 + i % 20; }
int32_t cell_y(int32_t i) { return 100 + i / 20; }

ServerPacket snapshot() {
    ServerPacket p;
    p.packet_type = "WORLD_SNAPSHOT";
    for (int32_t i = 0; i < kMonsters; ++i) {
        EntitySpawn s;
        s.entity_id = kFirstId + i;
        s.kind = "MONSTER";
        s.type_id = 1;
        s.code_name = "Spider";
        s.spawn_id = s.entity_id;
        s.display_name = "Cave Spider";
        s.level = 2;
        s.life = s.max_life = 40;
        s.tile_x = s.origin_x = s.area_begin_x = s.area_end_x = cell_x(i);
        s.tile_y = s.origin_y = s.area_begin_y = s.area_end_y = cell_y(i);
        s.move_speed_ms = 600;
        s.anim_state = "Idle";
        s.scale = 1.0f;
        p.entity_spawns.push_back(std::move(s));
    }
    return p;
}

// Tick `t`'s moves: each monster one step along its row and back.
ServerPacket moves(int t) {
    ServerPacket p;
    p.packet_type = "ENTITY_MOVES";
    p.entity_moves.reserve(kMonsters);
    const int32_t step = t % 2;
    for (int32_t i = 0; i < kMonsters; ++i) {
        const int32_t x = cell_x(i) + step;
        p.entity_moves.push_back(EntityMove{kFirstId + i, x, cell_y(i), x, cell_y(i), 2, "Walk", 300});
    }
    return p;
}

// The sample packs the build writes beside the programs.
std::shared_ptr<const PackSet> sample_packs() {
    const std::filesystem::path dir = executable_path().parent_path().parent_path() / "packs";
    auto set = open_pack_set(dir);
    if (!set) bench::die("no sample packs at " + dir.string() + " (build the sample_packs target): " +
                         error_text(set.error()));
    return std::make_shared<const PackSet>(std::move(*set));
}

// The rig with the engine state the client boots offline on the sample packs, then a character in
// the world at the monsters' middle, fed through its own channel.
struct LoadRig : TickRig {
    Sender<ServerPacket> realm;
    std::filesystem::path dir;

    explicit LoadRig(const char* name)
        : dir(std::filesystem::temp_directory_path() / fmt::format("zo_online_load_{}_{}", name, current_process_id())) {
        BootSequenceInputs in;
        in.device = device;
        in.queue = queue;
        in.adapter_name = "Null Adapter";
        in.packs = sample_packs();
        in.width = 1280;
        in.height = 720;
        in.server_address = "not an address";
        in.settings_host = test::settings_host_in(dir);
        std::unique_ptr<EngineState> booted = bench::must(run_boot_sequence(std::move(in)), "boot sequence");
        const EngineState& bare = *app.engine;
        booted->world_ready = bare.world_ready;
        booted->ui.auth.logged_in = bare.ui.auth.logged_in;
        booted->ui.auth.on_account_screens = false;
        booted->render_config.fps_cap = bare.render_config.fps_cap;
        booted->render_config.bg_fps_cap = bare.render_config.bg_fps_cap;
        booted->render_config.window_mode = bare.render_config.window_mode;
        booted->world.local_player.map_id = static_cast<int32_t>(booted->loaded_map_id);
        app.engine = std::move(booted);
        auto [tx, rx] = make_channel<ServerPacket>();
        realm = std::move(tx);
        WorldState& world = app.engine->world;
        world.net.received = std::move(rx);
        world.local_player.level = 10;
        world.local_player.name = "Aldric";
        world.local_player.cell_x = 110;
        world.local_player.cell_y = 105;
        world.hero.position = {110.5f, 0.0f, 105.5f};
        (void)realm.send(snapshot());
        for (int i = 0; i < 16; ++i) frame_tick(app, loop);  // first-frame work and the spawns
        gpu::clear_null_backend_record(device);
    }
    ~LoadRig() {
        app.engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    LoadRig(const LoadRig&) = delete;
    LoadRig& operator=(const LoadRig&) = delete;
};

struct Run {
    double tick_ns = 0;
    uint64_t allocations = 0;
};

// `kTicks` ticks, each after `feed` (outside the clock and the count); the last ones time the
// steady state, the first 60 let every monster's first move settle.
template <typename Feed>
Run run_ticks(LoadRig& rig, Feed feed) {
    for (int t = 0; t < 60; ++t) {
        feed(t);
        frame_tick(rig.app, rig.loop);
    }
    gpu::clear_null_backend_record(rig.device);
    Run run;
    std::chrono::steady_clock::duration spent{};
    for (int t = 60; t < kTicks; ++t) {
        feed(t);
        const uint64_t before = bench::heap_allocations();
        const auto started = std::chrono::steady_clock::now();
        frame_tick(rig.app, rig.loop);
        spent += std::chrono::steady_clock::now() - started;
        run.allocations += bench::heap_allocations() - before;
        if (t % 256 == 0) gpu::clear_null_backend_record(rig.device);
    }
    run.tick_ns = std::chrono::duration<double, std::nano>(spent).count() / (kTicks - 60);
    return run;
}

void BM_OnlineLoadAgainstOffline(benchmark::State& state) {
    LoadRig offline("offline");
    LoadRig online("online");
    // The records are made before the ticks: making them is the reader thread's work, not the tick's.
    std::vector<ServerPacket> records;
    records.reserve(kTicks);
    for (int t = 0; t < kTicks; ++t) records.push_back(moves(t));
    double offline_ns = 0, online_ns = 0;
    uint64_t allocations = 0, offline_allocations = 0, rounds = 0;
    for (auto _ : state) {
        const Run quiet = run_ticks(offline, [](int) {});
        const Run busy =
            run_ticks(online, [&](int t) { (void)online.realm.send(ServerPacket(records[static_cast<size_t>(t)])); });
        offline_ns += quiet.tick_ns;
        online_ns += busy.tick_ns;
        allocations += busy.allocations;
        offline_allocations += quiet.allocations;
        ++rounds;
    }
    state.counters["offline_tick_us"] = offline_ns / static_cast<double>(rounds) / 1000.0;
    state.counters["online_tick_us"] = online_ns / static_cast<double>(rounds) / 1000.0;
    state.counters["ratio_online_to_offline"] = online_ns / offline_ns;
    // Both ticks present through the null GPU layer, whose own allocations are the same offline:
    // the difference is what the online load adds.
    const double counted_ticks = static_cast<double>(rounds * (kTicks - 60));
    state.counters["online_allocations_per_tick"] = static_cast<double>(allocations) / counted_ticks;
    state.counters["offline_allocations_per_tick"] = static_cast<double>(offline_allocations) / counted_ticks;
    state.counters["monsters_known"] = static_cast<double>(online.app.engine->world.entities.entities.size());
    state.counters["map_objects"] = static_cast<double>(online.app.engine->world.map.placed_objects.size());
}
// One round: on the booted world the null device fills every render target a pass clears, so a
// round of both runs takes minutes.
BENCHMARK(BM_OnlineLoadAgainstOffline)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
