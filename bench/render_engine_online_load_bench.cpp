// The client under an online load: a realm on the loopback keeps 200 monsters in view and moves
// every one of them at each of its ticks (20 a second), one ENTITY_MOVES record a tick that comes
// through the transport (the socket, the reader's decryption and decoding, the received channel)
// into the frame tick. Against the same world offline (the same 200 monsters, nothing arriving) in
// the same run. The null device's copies and clears are timed apart and taken out of both sides:
// what is compared is the game code's time, the main thread's tick without the device's work plus
// the CPU of the client's other threads (the transport's). The ratio of the two (guard: at most 2),
// and the heap allocations of the main thread's tick under the load. Both worlds are the one the
// client boots offline: the boot sequence over the sample packs the build writes (the starting
// map, its terrain and objects, the characters and monsters).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <pthread.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/frame_tick_rig.h"
#include "bench/support/ratio_guard.h"
#include "net_protocol/net_client.h"
#include "net_protocol/request_builders.h"
#include "net_protocol/support/realm_server.h"
#include "platform/channel.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/gpu/null_work_time.h"
#include "render_engine/assets/boot_sequence.h"
#include "render_engine/engine/engine_state.h"
#include "support/allocation_counter.h"
#include "support/settings_host_in.h"
#include "vfs_pack/pack_set.h"

namespace {

using namespace zo;
using namespace std::chrono_literals;
using bench::TickRig;

constexpr int32_t kMonsters = 200;
constexpr int kWarmTicks = 20;   // every monster's first moves settle
constexpr int kTimedTicks = 120;
constexpr int kRealmTickMs = 50;  // the realm's tick: every monster moves at each
constexpr double kGuard = 2.0;
constexpr int32_t kFirstId = 7000;
constexpr int32_t kHeroX = 110, kHeroY = 105;

int32_t cell_x(int32_t i) { return 100 + i % 20; }
int32_t cell_y(int32_t i) { return 100 + i / 20; }

std::vector<EntitySpawn> monsters() {
    std::vector<EntitySpawn> out;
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
        out.push_back(std::move(s));
    }
    return out;
}

// The sample packs the build writes beside the programs.
std::shared_ptr<const PackSet> sample_packs() {
    const std::filesystem::path dir = executable_path().parent_path().parent_path() / "packs";
    auto set = open_pack_set(dir);
    if (!set) bench::die("no sample packs at " + dir.string() + " (build the sample_packs target): " +
                         error_text(set.error()));
    return std::make_shared<const PackSet>(std::move(*set));
}

double cpu_ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// The rig with the engine state the client boots offline on the sample packs and a character in
// the world at the monsters' middle; the caller gives it its connection.
struct LoadRig : TickRig {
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
        WorldState& world = app.engine->world;
        world.local_player.level = 10;
        world.local_player.name = "Aldric";
        world.local_player.cell_x = kHeroX;
        world.local_player.cell_y = kHeroY;
        world.hero.position = {kHeroX + 0.5f, 0.0f, kHeroY + 0.5f};
    }
    // Ticks until the world knows every monster (first-frame work and the spawns).
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        int ticks = 0;
        while (ticks < 16 || app.engine->world.entities.entities.size() < static_cast<size_t>(kMonsters)) {
            if (std::chrono::steady_clock::now() > deadline)
                bench::die(fmt::format("the world knows {} of {} monsters", app.engine->world.entities.entities.size(),
                                       kMonsters));
            frame_tick(app, loop);
            ++ticks;
        }
    }
    ~LoadRig() {
        app.engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    LoadRig(const LoadRig&) = delete;
    LoadRig& operator=(const LoadRig&) = delete;
};

// The world offline: the monsters as one snapshot on a channel nobody sends to again.
struct OfflineRig : LoadRig {
    Sender<ServerPacket> feed;
    OfflineRig() : LoadRig("offline") {
        auto [tx, rx] = make_channel<ServerPacket>();
        feed = std::move(tx);
        WorldState& world = app.engine->world;
        world.net.received = std::move(rx);
        ServerPacket p;
        p.packet_type = "WORLD_SNAPSHOT";
        p.map_id = world.local_player.map_id;
        p.entity_spawns = monsters();
        (void)feed.send(std::move(p));
        settle();
    }
};

// The same world online: the client's own connection to the scripted realm, signed in and in the
// world, the monsters brought by the view the realm sends after the hero's first step.
struct OnlineRig : LoadRig {
    std::unique_ptr<test::RealmServer> realm;
    OnlineRig() : LoadRig("online") {
        test::RealmScript script = test::sample_realm_script();
        script.hero.map_id = app.engine->world.local_player.map_id;
        script.hero.cell_x = kHeroX;
        script.hero.cell_y = kHeroY;
        script.spawns = monsters();
        realm = test::start_realm_server(std::move(script));
        NetClient net = net_client_connect(realm->address());
        if (!net.requests) bench::die("no connection to the realm at " + realm->address());
        net_send_auth_login(net, realm->script.login, realm->script.password);
        net_send_char_enter_game(net, 0);
        // The realm's answers up to its chat line are the account screens' to read, not the world's.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (bool entered = false; !entered;) {
            if (std::chrono::steady_clock::now() > deadline) bench::die("the realm did not let the hero in");
            for (const ServerPacket& p : net_drain_incoming(net)) entered = entered || p.packet_type == "CHAT_MESSAGE";
            std::this_thread::sleep_for(5ms);
        }
        net_world_entered(net, net_session_number(net));
        net_send_player_state(net, kHeroX, kHeroY, 0, 1, "Idle", kHeroX + 0.5f, kHeroY + 0.5f, 0.0f, 1);
        app.engine->world.net = std::move(net);
        settle();
    }
};

// What a run of `kTimedTicks` ticks cost, per tick.
struct Run {
    double tick_ns = 0;     // the main thread's CPU in the ticks
    double device_ns = 0;   // of which the null device's work
    double others_ns = 0;   // the CPU of the program's other threads meanwhile (the realm's left out)
    double allocations = 0;  // the main thread's, in the ticks
    double realm_ticks = 0;  // move records the realm sent meanwhile
    double game_ns() const { return tick_ns - device_ns + others_ns; }
};

// The realm, when there is one, moves its monsters from the first warming tick to the last timed one.
Run run_ticks(LoadRig& rig, test::RealmServer* realm) {
    if (realm) realm->move_period_ms = kRealmTickMs;
    for (int t = 0; t < kWarmTicks; ++t) frame_tick(rig.app, rig.loop);
    const uint64_t moves0 = realm ? realm->moves_sent.load() : 0;
    const auto realm_clock = [&] {
        clockid_t id{};
        return realm && pthread_getcpuclockid(const_cast<std::thread&>(realm->thread).native_handle(), &id) == 0
                   ? cpu_ns(id)
                   : 0.0;
    };
    const double process0 = cpu_ns(CLOCK_PROCESS_CPUTIME_ID), main0 = cpu_ns(CLOCK_THREAD_CPUTIME_ID),
                 realm0 = realm_clock();
    const auto device0 = gpu::null_backend_work_time(rig.device);
    double ticks = 0;
    const size_t allocations0 = test::g_allocations.load();
    for (int t = 0; t < kTimedTicks; ++t) {
        const double before = cpu_ns(CLOCK_THREAD_CPUTIME_ID);
        test::t_count_allocations = true;
        frame_tick(rig.app, rig.loop);
        test::t_count_allocations = false;
        ticks += cpu_ns(CLOCK_THREAD_CPUTIME_ID) - before;
    }
    const double main = cpu_ns(CLOCK_THREAD_CPUTIME_ID) - main0;
    Run run;
    if (realm) {
        realm->move_period_ms = 0;
        run.realm_ticks = static_cast<double>(realm->moves_sent.load() - moves0) / kTimedTicks;
    }
    run.tick_ns = ticks / kTimedTicks;
    run.device_ns = std::chrono::duration<double, std::nano>(gpu::null_backend_work_time(rig.device) - device0).count() /
                    kTimedTicks;
    run.others_ns = (cpu_ns(CLOCK_PROCESS_CPUTIME_ID) - process0 - main - (realm_clock() - realm0)) / kTimedTicks;
    run.allocations = static_cast<double>(test::g_allocations.load() - allocations0) / kTimedTicks;
    return run;
}

void BM_OnlineLoadAgainstOffline(benchmark::State& state) {
    OfflineRig offline;
    OnlineRig online;
    Run quiet, busy;
    uint64_t rounds = 0;
    for (auto _ : state) {
        const Run q = run_ticks(offline, nullptr);
        const Run b = run_ticks(online, online.realm.get());
        quiet.tick_ns += q.tick_ns, quiet.device_ns += q.device_ns, quiet.others_ns += q.others_ns;
        quiet.allocations += q.allocations;
        busy.tick_ns += b.tick_ns, busy.device_ns += b.device_ns, busy.others_ns += b.others_ns;
        busy.allocations += b.allocations;
        busy.realm_ticks += b.realm_ticks;
        ++rounds;
    }
    // A realm as strict as a real one: a request out of turn would mean the client skipped a step.
    if (online.realm->violations.load() != 0)
        bench::die(fmt::format("the realm refused {} requests:\n{}", online.realm->violations.load(),
                               test::realm_log_text(*online.realm)));
    const double n = static_cast<double>(rounds);
    const auto us = [&](double ns) { return ns / n / 1000.0; };
    state.counters["offline_game_us"] = us(quiet.game_ns());
    state.counters["online_game_us"] = us(busy.game_ns());
    state.counters["offline_device_us"] = us(quiet.device_ns);
    state.counters["online_device_us"] = us(busy.device_ns);
    state.counters["online_other_threads_us"] = us(busy.others_ns);
    state.counters["offline_other_threads_us"] = us(quiet.others_ns);
    state.counters["online_allocations_per_tick"] = busy.allocations / n;
    state.counters["offline_allocations_per_tick"] = quiet.allocations / n;
    state.counters["realm_ticks_per_client_tick"] = busy.realm_ticks / n;
    state.counters["monsters_known"] = static_cast<double>(online.app.engine->world.entities.entities.size());
    bench::report_ratio_guard(state, "ratio_online_to_offline", busy.game_ns() / quiet.game_ns(), kGuard);
}
// One round: on the booted world the null device fills every render target a pass clears, a
// tenth of a second a tick.
BENCHMARK(BM_OnlineLoadAgainstOffline)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
