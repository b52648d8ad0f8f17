// The whole scene build of one synthetic world frame on the GPU layer's null back end: 100 players,
// 200 monsters, 50 ground items, 40 map light sources with fires, a shown move-target marker and
// 16,384 mesh pushes. Target: at most 4 ms a frame on one core (a quarter of a 60 Hz frame).
// `lights` is the frame's light count; `allocations` counts heap allocations per steady frame
// (the prefetch does no pack I/O once every mesh is registered).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "bench/support/gpu_bench.h"
#include "bench/support/heap_allocations.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/scene_build.h"

namespace zo {
namespace {

const glm::vec3 kCentre{128.0f, 1.0f, 128.0f};
constexpr std::string_view kBenchMesh = "items/bench/body.oxmesh";
constexpr size_t kPushes = 16384;

glm::vec3 spiral(size_t i, float radius) {
    const float a = 2.39996323f * static_cast<float>(i);
    const float r = radius * std::sqrt((static_cast<float>(i) + 0.5f) / 200.0f);
    return kCentre + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
}

struct SceneBuildBench {
    bench::NullDevice gpu = bench::open_null_device();
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();

    SceneBuildBench() {
        EngineState& e = *engine;
        e.device = gpu.device;
        e.queue = gpu.queue;
        e.world_ready = true;
        e.ui.auth.on_account_screens = false;
        e.render_config.world_lod_quality = 1;
        e.render_config.water_quality = 2;
        CameraState& c = e.world.camera;
        c.target = kCentre;
        c.distance = 12.0f;
        c.pitch = 40.0f;
        c.aspect = 16.0f / 9.0f;
        e.world.hero.position = kCentre;
        e.world.hero.gear_shaders.fill(7);
        GpuMesh mesh;
        mesh.aabb_min = glm::vec3(-0.5f);
        mesh.aabb_max = glm::vec3(0.5f, 2.0f, 0.5f);
        register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, std::string(kBenchMesh), std::move(mesh));
        for (size_t i = 0; i < 100; ++i) {
            RemotePlayer p;
            p.record.player_id = static_cast<int32_t>(i + 1);
            p.record.name = fmt::format("Player{}", i);
            p.position = spiral(i, 30.0f);
            p.gear_shaders.fill(static_cast<uint8_t>(1 + i % 16));
            e.world.remote_players.push_back(std::move(p));
        }
        const char* names[] = {"Gorgon", "Spider", "Hydra", "GoldenBudge", "Ruvodu", "Guard"};
        for (size_t i = 0; i < 200; ++i) {
            WorldEntity m;
            m.id = static_cast<int32_t>(i + 1);
            m.is_monster = i % 6 < 4 ? 1 : 0;
            m.code_name = names[i % 6];
            m.display_name = m.code_name;
            m.hp = 100;
            m.position = spiral(i, 40.0f);
            e.world.entities.entities.push_back(std::move(m));
        }
        for (size_t i = 0; i < 50; ++i) {
            GroundLoot loot;
            e.world.ground_loot.push_back(loot);
        }
        for (size_t i = 0; i < 40; ++i) {
            OxWorldLight l;
            l.pos = spiral(i * 5, 30.0f);
            l.color = {1.0f, 0.6f, 0.3f};
            l.intensity = 1.2f;
            l.range = 6.0f;
            l.is_fire_vfx = i % 2 == 0;
            l.flame_scale = 1.0f;
            e.assets.terrain.lights.push_back(l);
        }
        e.frame_setup.extra_effects = [](EngineState& s) {
            for (size_t i = 0; i < kPushes; ++i) {
                const glm::mat4 model = glm::translate(glm::mat4(1.0f), spiral(i % 200, 40.0f));
                push_mesh_instance(s, kBenchMesh, model, false, 0, glm::vec3(0.0f), 0.0f, 0.0f, false, 0.0f, true,
                                   glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(1.0f), false);
            }
        };
        // Entity meshes the prefetch asks for are recorded as missing on the first frame (no packs).
        frame();
    }
    SceneFrameLights frame() {
        EngineState& e = *engine;
        e.world.world_clock += 1.0f / 60.0f;
        e.world.hero.move_marker = {kCentre + glm::vec3(2.0f, 0.0f, 1.0f), 1.2f, 0.4f, kMarkerCountingDown};
        const SceneFrameLights l = build_scene_draw_lists(e);
        end_scene_instances(e);
        return l;
    }
};

void BM_SceneBuildWorldFrame(benchmark::State& state) {
    SceneBuildBench scene;
    uint64_t allocations = 0;
    SceneFrameLights lights;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        lights = scene.frame();
        allocations += bench::heap_allocations() - before;
        benchmark::DoNotOptimize(lights);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["lights"] = static_cast<double>(lights.count);
    state.counters["pushes"] = static_cast<double>(scene.engine->frame_lists.model_draw_slots.size());
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations) / frames);
}

BENCHMARK(BM_SceneBuildWorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
