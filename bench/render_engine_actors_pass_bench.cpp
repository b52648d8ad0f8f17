// The actors pass over a crowded synthetic frame against the same pass over an empty world (the
// baseline, run alongside): the hero, 60 ground loot (coin piles and items) and 300 birds and trout
// of which most lie beyond reach or out of view. Read the crowd's cost as the ratio of the two runs;
// the whole scene build of such a frame must stay within 4 ms. `allocations` counts the heap
// allocations of the steady crowd frame outside the hero's pose evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/support/heap_allocations.h"
#include "net_protocol/wire/market_records.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/actors_pass.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/ground_loot.h"
#include "render_engine/engine/scene/world/motion_trails.h"
#include "render_engine/engine/scene/world/scene_fauna.h"

namespace zo {
namespace {

const glm::vec3 kActorsBenchCentre{128.5f, 0.0f, 128.5f};

struct ActorsBenchScene {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EquipmentOutLight light;

    explicit ActorsBenchScene(bool crowd) {
        EngineState& e = *engine;
        e.reset_temporal_history = false;
        e.frame_dt = 1.0f / 60.0f;
        e.world.world_clock = 12.0f;
        e.world.map.attributes.assign(256 * 256, 0);
        e.world.map.heights.assign(256 * 256, 0.0f);
        e.world.hero.position = kActorsBenchCentre;
        e.world.camera.target = kActorsBenchCentre;
        e.world.camera.desired_target = kActorsBenchCentre;
        const auto add_mesh = [&](std::string_view path) {
            GpuMesh m;
            m.aabb_min = glm::vec3(-0.3f, 0.0f, -0.1f);
            m.aabb_max = glm::vec3(0.3f, 0.8f, 0.1f);
            register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, std::string(path), std::move(m));
        };
        add_mesh("items/consumables/zen/zen.oxmesh");
        add_mesh("items/swords/bench_sword.oxmesh");
        add_mesh("items/jewels/bench_jewel.oxmesh");
        add_mesh("maps/varneth/fauna/ravenbird/ravenbird.oxmesh");
        add_mesh("maps/varneth/fauna/rivertrout/rivertrout.oxmesh");
        e.motion_trail_candidates.reserve(64);
        if (!crowd) return;
        for (uint64_t i = 0; i < 60; ++i) {
            GroundLoot l;
            l.loot_id = 1000 + i;
            const float a = 2.39996f * static_cast<float>(i);
            const float r = 1.0f + 0.2f * static_cast<float>(i);
            l.tile_x = static_cast<int32_t>(kActorsBenchCentre.x + r * std::cos(a));
            l.tile_y = static_cast<int32_t>(kActorsBenchCentre.z + r * std::sin(a));
            l.age_ms = 9000;
            if (i % 3 == 0) {
                l.is_zen = true;
                l.zen_amount = static_cast<int64_t>(i * 300);
            } else {
                l.item = ItemRecord{};
                l.item->model_path = i % 3 == 1 ? "items/swords/bench_sword.oxmesh" : "items/jewels/bench_jewel.oxmesh";
                l.item->level = static_cast<uint8_t>(i % 10);
            }
            e.world.ground_loot.push_back(std::move(l));
        }
        for (int i = 0; i < 150; ++i) {
            const float a = 0.7f * static_cast<float>(i);
            const float r = 5.0f + 0.4f * static_cast<float>(i);
            Bird b;
            b.position = kActorsBenchCentre + glm::vec3(r * std::cos(a), 6.0f, r * std::sin(a));
            e.world.fauna.birds.push_back(b);
            Fish f;
            f.position = kActorsBenchCentre + glm::vec3(r * std::sin(a), -0.5f, r * std::cos(a));
            e.world.fauna.fish.push_back(f);
        }
    }
    void frame() {
        EngineState& e = *engine;
        end_scene_instances(e);
        begin_scene_instances(e);
        e.frame_lists.actor_lights.clear();
        e.frame_lists.additive_particles.clear();
        update_motion_trails(e);
        scene_draw_actors(light, e);
        draw_fauna(e);
        e.world.world_clock += e.frame_dt;
    }
};

void run_actors_bench(benchmark::State& state, bool crowd) {
    ActorsBenchScene s(crowd);
    for (int i = 0; i < 3; ++i) s.frame();
    const uint64_t before = bench::heap_allocations();
    s.frame();
    const uint64_t per_frame = bench::heap_allocations() - before;
    for (auto _ : state) s.frame();
    state.counters["instances"] = static_cast<double>(s.engine->frame_lists.model_draw_slots.size());
    state.counters["lights"] = static_cast<double>(s.engine->frame_lists.actor_lights.size());
    state.counters["allocations"] = static_cast<double>(per_frame);
}

void BM_ActorsPassEmptyWorld(benchmark::State& state) { run_actors_bench(state, false); }
BENCHMARK(BM_ActorsPassEmptyWorld)->Unit(benchmark::kMicrosecond);

void BM_ActorsPassCrowd(benchmark::State& state) { run_actors_bench(state, true); }
BENCHMARK(BM_ActorsPassCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
