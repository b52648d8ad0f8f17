// The other-players pass over 500 remote players of which 20 stand within range of the hero.
// Target: each culled player costs at most 100 ns (plane tests before any copy). Read the cost of
// a culled player as (BM_OtherPlayers500With20InRange - BM_OtherPlayers20InRange) / 480, or
// directly as the `per_player` counter of BM_OtherPlayers480Culled; the 20-in-range run is the
// baseline that the 500 are compared with.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/other_players.h"
#include "render_engine/engine/scene/mesh_instances.h"

namespace zo {
namespace {

struct OtherPlayersBenchScene {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    std::vector<uint32_t> drawn;
    std::array<glm::vec4, 6> planes{};

    OtherPlayersBenchScene(int in_range, int culled) {
        EngineState& e = *engine;
        e.reset_temporal_history = false;
        e.frame_dt = 1.0f / 60.0f;
        e.world.world_clock = 12.0f;
        e.world.map.attributes.assign(256 * 256, 0);
        e.world.hero.position = {128.0f, 0.0f, 128.0f};
        planes.fill(glm::vec4(0.0f, 1.0f, 0.0f, 1000.0f));
        planes[4] = glm::vec4(0.0f, 0.0f, 1.0f, -128.0f);  // the view looks along +z from the hero
        for (const char* part : {"helm", "armor", "pants", "gloves", "boots"}) {
            GpuMesh m;
            m.aabb_min = glm::vec3(-0.5f);
            m.aabb_max = glm::vec3(0.5f);
            register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id,
                              std::string("characters/darkknight/blademaster_") + part + ".oxmesh", std::move(m));
        }
        int id = 1;
        auto add = [&](glm::vec3 at) {
            RemotePlayer p;
            p.record.player_id = id++;
            p.record.class_name = "DarkKnight";
            p.position = at;
            e.world.remote_players.push_back(std::move(p));
        };
        // The culled ones alternate behind the view and in view out of range, between the near.
        int near = 0;
        for (int i = 0; i < culled + in_range; ++i) {
            const float f = static_cast<float>(i);
            if (near < in_range && (culled == 0 || i % 25 == 0)) {
                add({124.0f + 0.4f * static_cast<float>(near), 0.0f, 131.0f});
                ++near;
            } else if (i % 2 == 0) {
                add({100.0f + 0.1f * f, 0.0f, 100.0f});
            } else {
                add({128.0f + 0.05f * f, 0.0f, 150.0f});
            }
        }
        drawn.reserve(64);
    }
    void frame() {
        EngineState& e = *engine;
        end_scene_instances(e);
        begin_scene_instances(e);
        e.frame_lists.extra_lights.clear();
        e.frame_lists.additive_particles.clear();
        drawn.clear();
        scene_draw_other_players(e, e.world.world_clock, false, planes, drawn);
        e.world.world_clock += e.frame_dt;
    }
};

void BM_OtherPlayers500With20InRange(benchmark::State& state) {
    OtherPlayersBenchScene s(20, 480);
    for (auto _ : state) s.frame();
    state.counters["instances"] = static_cast<double>(s.engine->frame_lists.model_draw_slots.size());
}
BENCHMARK(BM_OtherPlayers500With20InRange)->Unit(benchmark::kMicrosecond);

void BM_OtherPlayers20InRange(benchmark::State& state) {
    OtherPlayersBenchScene s(20, 0);
    for (auto _ : state) s.frame();
    state.counters["instances"] = static_cast<double>(s.engine->frame_lists.model_draw_slots.size());
}
BENCHMARK(BM_OtherPlayers20InRange)->Unit(benchmark::kMicrosecond);

void BM_OtherPlayers480Culled(benchmark::State& state) {
    OtherPlayersBenchScene s(0, 480);
    for (auto _ : state) s.frame();
    state.counters["per_player"] =
        benchmark::Counter(480.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OtherPlayers480Culled)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
