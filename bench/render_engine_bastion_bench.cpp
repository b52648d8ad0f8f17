// The bastion towers' meshes and the map content pass. Targets: all 81 meshes (20 bases, 60 tops
// and the plinth) build in under 50 ms at boot (BM_BastionMeshesBuild), and the content pass of a
// defence board with 16 built pedestals, a lane and 64 shots in flight takes under 0.2 ms a frame
// (BM_MapContentBoard). `allocations` counts heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/support/heap_allocations.h"
#include "render_engine/assets/bastion_towers_mesh.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/map_content.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

void BM_BastionMeshesBuild(benchmark::State& state) {
    size_t vertices = 0;
    for (auto _ : state) {
        const std::vector<BastionMesh> meshes = bastion_build_meshes();
        vertices = 0;
        for (const BastionMesh& m : meshes) vertices += m.mesh.vertices.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}

struct BoardScene {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();

    BoardScene() {
        EngineState& e = *engine;
        e.reset_temporal_history = false;
        e.loaded_map_id = kBastionMapId;
        e.frame_dt = 1.0f / 60.0f;
        // The plinth, the core's and shots' meshes and every tower mesh, registered as the boot does.
        for (const BastionMesh& m : bastion_build_meshes()) {
            GpuMesh mesh;
            mesh.name = m.mesh.name;
            mesh.aabb_min = m.mesh.aabb_min;
            mesh.aabb_max = m.mesh.aabb_max;
            register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, m.path, std::move(mesh));
        }
        for (const char* path : {"maps/Tiraval/Architecture/TiravalSanctuaryBase/TiravalSanctuaryBase.oxmesh",
                                 "maps/Tiraval/Props/TiravalSanctuaryCrystal/TiravalSanctuaryCrystal.oxmesh",
                                 "maps/Selvak/Architecture/ChaosMachineRotatingRings/ChaosMachineRotatingRings.oxmesh",
                                 "maps/Gorvath/Props/GorvathCharredBoulder/GorvathCharredBoulder.oxmesh",
                                 "maps/Yssfal/Props/YssfalGlowingIceCrystal/YssfalGlowingIceCrystal.oxmesh"}) {
            GpuMesh mesh;
            mesh.aabb_min = glm::vec3(-0.5f);
            mesh.aabb_max = glm::vec3(0.5f);
            register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, normalize_asset_path(path), std::move(mesh));
        }
        ContentState& c = e.world.content;
        c.bastion.active = true;
        c.bastion.bastion_value_0 = 128.0f;
        c.bastion.bastion_value_1 = 128.0f;
        for (int k = 0; k < 12; ++k)
            c.bastion.lane_path.push_back({100.0f + 5.0f * static_cast<float>(k), 110.0f + 2.0f * static_cast<float>(k % 3)});
        for (uint8_t slot = 0; slot < 16; ++slot) {
            TowerPoint p;
            p.slot = slot;
            p.x = 110.0f + 4.0f * static_cast<float>(slot % 4);
            p.y = 120.0f + 4.0f * static_cast<float>(slot / 4);
            p.tower_type = static_cast<uint8_t>(1 + slot % 5);
            p.tower_rank = static_cast<uint8_t>(1 + slot % 4);
            p.point_byte = static_cast<uint8_t>(slot % 3);
            c.bastion.tower_points.push_back(p);
            c.lane_aim[slot] = 0.3f * static_cast<float>(slot);
            c.lane_flash[slot] = 0.02f * static_cast<float>(slot);
        }
        for (int n = 0; n < 64; ++n) {
            BeamEffect b;
            b.from = {110.0f + static_cast<float>(n % 16), 1.0f, 120.0f};
            b.to = {100.0f + static_cast<float>(n % 7), 0.5f, 112.0f};
            b.lifetime = 0.6f;
            b.age = 0.005f * static_cast<float>(n);
            b.tower_type = static_cast<uint8_t>(1 + n % 5);
            c.beam_effects.push_back(b);
        }
        frame();
    }
    size_t frame() {
        EngineState& e = *engine;
        e.world.world_clock += 1.0f / 60.0f;
        end_scene_instances(e);
        begin_scene_instances(e);
        e.frame_lists.additive_particles.clear();
        e.frame_lists.fire_particles.clear();
        e.frame_lists.extra_lights.clear();
        scene_draw_map_content(e);
        return e.frame_lists.model_draw_slots.size();
    }
};

void BM_MapContentBoard(benchmark::State& state) {
    BoardScene scene;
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

BENCHMARK(BM_BastionMeshesBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapContentBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
