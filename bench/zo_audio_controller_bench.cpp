// The per-frame audio controller on a busy frame: 200 other players (a quarter walking, the rest
// dancing), 48 queued sound events of every kind and a walking hero, with the commands sent on a
// live channel. The baseline is a quiet frame (no players, no events). `frame_share_pct` is the
// share of a 360 FPS frame (2778 µs) one call takes; `allocations` counts the heap allocations of
// the calls, which must be none when the channel refuses the sends (its queue is what allocates).
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <string>

#include "bench/support/heap_allocations.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"
#include "zo_audio/audio_controller.h"
#include "zo_audio/world_sound_events.h"

using namespace zo;

namespace {

constexpr double kFrameAt360FpsNs = 1e9 / 360.0;

struct Scene {
    ManualClock clock;  // one 360 FPS frame per call, so the cooldowns see steady play
    WorldState world;
    Receiver<AudioCommand> rx;
    AudioDriver driver;
    AudioUiInput ui;

    bool busy = false;

    explicit Scene(bool busy_frames) : busy(busy_frames) {
        auto [tx, receiver] = make_channel<AudioCommand>();
        rx = std::move(receiver);
        driver = audio_driver_on_channel(ClientSettingsConfig{}, std::move(tx));
        clock.now_ns = 100'000'000'000ull;
        world.clock = manual_clock(clock);
        driver.last_monster_sound_at = audio_instant(clock.now_ns) - std::chrono::seconds(2);
        world.hero.map_id = 0;
        world.hero.position = {60.0f, 0.0f, 60.0f};
        if (!busy_frames) return;
        for (int i = 0; i < 200; ++i) {
            RemotePlayer p;
            p.state = i % 4 ? 4 : 1;
            p.emote_name = i % 4 ? "danceTakeTheL" : "walk";  // the dance table's last entry
            p.position = {60.0f + static_cast<float>(i % 40), 0.0f, 40.0f + static_cast<float>(i / 5)};
            world.remote_players.push_back(std::move(p));
        }
    }

    void queue_events() {
        const glm::vec3 hero = world.hero.position;
        for (int i = 0; i < 48; ++i) {
            UiEvent e;
            e.kind = static_cast<uint8_t>(i % 25);
            if (e.kind >= kSoundEventMonsterIdle && e.kind <= kSoundEventMonsterAttack) {
                e.flag = static_cast<uint8_t>(i % 2);
                e.position = hero + glm::vec3{static_cast<float>(i % 20), 0.0f, 1.0f};
                e.text = i % 2 ? "BerserkerWarrior" : "BloodyWitchQueen";
            } else if (e.kind == kSoundEventAttack) {
                e.value = static_cast<int16_t>(i % 3 ? 1 : 0);
                e.position.x = std::bit_cast<float>(int32_t{i % 2 ? -1 : 2});
            }
            ws_push_ui_event(world, std::move(e));
        }
    }

    Scene(const Scene&) = delete;  // the clock functions point into it

    void next_frame() {
        if (busy) queue_events();
        world.hero.position.x += 0.02f;
        clock.now_ns += static_cast<uint64_t>(kFrameAt360FpsNs);
        drain();
    }

    void drain() {
        while (rx.try_recv()) {
        }
    }
};

void run(benchmark::State& state, bool busy, bool refuse_sends = false) {
    Scene scene(busy);
    if (refuse_sends) scene.rx.reset();
    // Ten simulated seconds first: every cooldown key of a busy frame, and the queue's storage, in
    // place (the cooldown maps only grow, up to their fixed key sets).
    for (int i = 0; i < 3600; ++i) {
        scene.next_frame();
        update_audio_for_frame(scene.driver, 1.0f / 360.0f, scene.world, scene.ui);
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.next_frame();
        state.ResumeTiming();
        const uint64_t before = bench::heap_allocations();
        update_audio_for_frame(scene.driver, 1.0f / 360.0f, scene.world, scene.ui);
        allocations += bench::heap_allocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    if (refuse_sends && allocations != 0) state.SkipWithError("a frame allocated outside its sends");
    state.counters["frame_share_pct"] =
        benchmark::Counter(kFrameAt360FpsNs / 1e9 / 100.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Baseline_QuietFrame(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_Baseline_QuietFrame)->Unit(benchmark::kMicrosecond);

void BM_BusyFrame(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

void BM_BusyFrameSendsRefused(benchmark::State& state) { run(state, true, true); }
BENCHMARK(BM_BusyFrameSendsRefused)->Unit(benchmark::kMicrosecond);

}  // namespace
