// Mesh-instance pushes in steady state. Target: a push of a registered, normal-form path costs at
// most 3x the baseline of one hash lookup plus a 256-byte copy, and allocates nothing. Read the
// ratio as BM_PushMeshInstance / BM_LookupAndCopyBaseline (both per push); `allocations` counts
// heap allocations per frame of 4,096 keyed pushes. BM_CrowdPose reports the rig evaluations
// (palette blocks) that 300 monsters of one mesh and clip inside one 1/60 s tick cost.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/support/heap_allocations.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"

namespace zo {
namespace {

constexpr size_t kMeshes = 64;
constexpr size_t kPushes = 4096;

struct BenchScene {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    std::vector<std::string> paths;

    BenchScene() {
        EngineState& e = *engine;
        e.reset_temporal_history = false;
        for (size_t m = 0; m < kMeshes; ++m) {
            paths.push_back(fmt::format("monsters/varneth/creature{:02}/creature{:02}.oxmesh", m, m));
            GpuMesh mesh;
            mesh.aabb_min = glm::vec3(-0.5f);
            mesh.aabb_max = glm::vec3(0.5f);
            mesh.skinned = true;
            mesh.bind_poses.assign(4, glm::mat4(1.0f));
            register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, paths.back(), std::move(mesh));
            OxRig rig;
            rig.bones.resize(4);
            for (size_t b = 1; b < 4; ++b) rig.bones[b].parent = static_cast<int32_t>(b - 1);
            OxAnimClip clip;
            clip.name = "Walk";
            clip.duration = 1.0f;
            clip.looping = true;
            rig.clips.push_back(clip);
            ox_rig_derive_fields(rig);
            e.assets.rig_registry.emplace(rig_path_for_mesh(paths.back()), std::move(rig));
        }
    }
    // One frame of keyed pushes: 16 meshes for each of 256 actors.
    void frame() {
        EngineState& e = *engine;
        end_scene_instances(e);
        begin_scene_instances(e);
        for (size_t a = 0; a < kPushes / 16; ++a) {
            e.actor_key = 0x30000000 + a;
            e.actor_instance_seq = 0;
            glm::mat4 m(1.0f);
            m[3] = glm::vec4(static_cast<float>(a), 0.0f, 1.0f, 1.0f);
            for (size_t k = 0; k < 16; ++k)
                push_mesh_instance(e, paths[(a + k) % kMeshes], m, true, 1, glm::vec3(0.1f), 3.0f, 0.0f, false, 0.2f,
                                   true, glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(1.0f), false);
        }
    }
};

void BM_PushMeshInstance(benchmark::State& state) {
    BenchScene s;
    for (int i = 0; i < 3; ++i) s.frame();  // the lists and maps reach their size once
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        s.frame();
        allocations += bench::heap_allocations() - before;
        ++frames;
        benchmark::DoNotOptimize(s.engine->frame_lists.model_draw_slots.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(frames * kPushes));
    state.counters["ns_per_push"] = benchmark::Counter(static_cast<double>(frames * kPushes),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}

// One registry lookup of the same paths and one 256-byte copy per push, nothing else.
void BM_LookupAndCopyBaseline(benchmark::State& state) {
    BenchScene s;
    std::vector<ModelDrawSlot> slots;
    slots.reserve(kPushes);
    ModelDrawSlot proto;
    uint64_t frames = 0;
    for (auto _ : state) {
        slots.clear();
        for (size_t a = 0; a < kPushes / 16; ++a)
            for (size_t k = 0; k < 16; ++k) {
                const GpuMesh* mesh = find_gpu_mesh(s.engine->assets, s.paths[(a + k) % kMeshes]);
                proto.extra_flags.x = static_cast<float>(mesh->id);
                slots.push_back(proto);
            }
        ++frames;
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(frames * kPushes));
    state.counters["ns_per_push"] = benchmark::Counter(static_cast<double>(frames * kPushes),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CrowdPose(benchmark::State& state) {
    BenchScene s;
    EngineState& e = *s.engine;
    double blocks = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        begin_scene_instances(e);
        for (int i = 0; i < 300; ++i)
            benchmark::DoNotOptimize(pose_palette_for(e, s.paths[0], "Walk", 5.0f + 0.00002f * static_cast<float>(i), 1));
        blocks += static_cast<double>(e.frame_lists.bone_matrices.size() / kSkinBonesPerPose - 1);
        ++frames;
    }
    state.counters["blocks"] = blocks / static_cast<double>(frames);
}

BENCHMARK(BM_PushMeshInstance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupAndCopyBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdPose)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
