// The placed-objects pass per frame. Target: the block grid keeps the cost to the blocks near the
// camera, so a map of 20,000 objects spread over it costs at most 1.3x a map holding only the
// ~1,500 objects in range (read BM_PropsSpreadMap / BM_PropsInRangeOnly), and both stay under 1 ms
// a frame on one core. `drawn` is the instances a frame writes; `allocations` counts heap
// allocations per steady frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/support/heap_allocations.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/objects.h"

namespace zo {
namespace {

constexpr size_t kInRange = 1500;
constexpr size_t kSpread = 20000;
constexpr size_t kMeshes = 48;
const glm::vec3 kCentre{128.0f, 0.0f, 128.0f};
constexpr const char* kCodes[] = {"Rock", "OakTree", "FernBush", "CastleWall", "Barrel", "StreetLamp"};

// Deterministic points: a golden-angle spiral inside the range, an even scatter outside it.
glm::vec3 point_in_range(size_t i) {
    const float r = 47.0f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(kInRange));
    const float a = 2.39996323f * static_cast<float>(i);
    return kCentre + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
}
glm::vec3 point_far(size_t i) {
    for (size_t k = i;; k += 7919) {
        const glm::vec3 p{static_cast<float>((k * 37) % 256) + 0.5f, 0.0f, static_cast<float>((k * 101 / 256) % 256) + 0.5f};
        const glm::vec3 d = p - kCentre;
        if (d.x * d.x + d.z * d.z > 64.0f * 64.0f) return p;
    }
}

struct PropsScene {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();

    explicit PropsScene(bool spread) {
        EngineState& e = *engine;
        e.reset_temporal_history = false;
        e.render_config.world_lod_quality = 2;
        e.render_config.shadow_quality = 2;
        e.render_config.water_quality = 0;
        e.world.day_phase_override = 1;
        e.world.camera.target = kCentre;
        e.world.hero.position = kCentre;
        e.loaded_map_id = 1;
        e.assets.terrain.map.map_name = "bench";
        for (size_t m = 0; m < kMeshes; ++m) {
            GpuMesh mesh;
            mesh.aabb_min = glm::vec3(-0.5f);
            mesh.aabb_max = glm::vec3(0.5f, 2.0f, 0.5f);
            register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, fmt::format("maps/bench/prop{:02}.oxmesh", m),
                              std::move(mesh));
        }
        const size_t total = spread ? kSpread : kInRange;
        std::vector<OxPlacedObject>& objects = e.assets.terrain.placed_objects;
        objects.reserve(total);
        for (size_t i = 0; i < total; ++i) {
            OxPlacedObject o;
            o.object_code = kCodes[i % std::size(kCodes)];
            o.mesh_path = fmt::format("maps/bench/prop{:02}.oxmesh", i % kMeshes);
            o.pos = i < kInRange ? point_in_range(i) : point_far(i);
            o.rot = {0.0f, std::sin(0.1f * static_cast<float>(i)), 0.0f, std::cos(0.1f * static_cast<float>(i))};
            objects.push_back(std::move(o));
        }
        world_prop_catalog(e.assets.terrain);
        frame();
    }
    size_t frame() {
        EngineState& e = *engine;
        end_scene_instances(e);
        begin_scene_instances(e);
        e.frame_lists.alpha_particles.clear();
        e.frame_lists.fire_particles.clear();
        e.frame_lists.extra_lights.clear();
        scene_draw_map_objects(e);
        return e.frame_lists.model_draw_slots.size();
    }
};

void run(benchmark::State& state, bool spread) {
    PropsScene scene(spread);
    uint64_t allocations = 0;
    size_t drawn = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        drawn = scene.frame();
        allocations += bench::heap_allocations() - before;
        benchmark::DoNotOptimize(drawn);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["drawn"] = static_cast<double>(drawn);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations) / frames);
}

void BM_PropsInRangeOnly(benchmark::State& state) { run(state, false); }
void BM_PropsSpreadMap(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_PropsInRangeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PropsSpreadMap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
