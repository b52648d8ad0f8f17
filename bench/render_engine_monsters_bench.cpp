// A crowded frame of the monsters-and-NPCs pass: 200 monsters, 150 of them in view on 3 meshes
// playing their idle clips, the other 50 farther than the draw range. Read the ratio as
// BM_MonstersPoseCacheOff / BM_MonstersPoseCacheOn (the same frame with the pose cache switched off
// by the slow-motion factor); the "evaluations" counter is the number of rig evaluations a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/entities_and_npcs.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

OxRig bench_monster_rig() {
    OxRig r;
    for (int i = 0; i < 60; ++i) {
        OxBone b;
        b.name = "bone" + std::to_string(i);
        b.parent = i - 1;
        b.rest_pos = {0.0f, 0.05f, 0.0f};
        r.bones.push_back(b);
    }
    for (const char* name : {"Idle", "Action"}) {
        OxAnimClip c;
        c.name = name;
        c.duration = 2.0f;
        c.looping = true;
        for (uint16_t i = 0; i < 60; ++i) {
            OxBoneTrack t;
            t.bone_index = i;
            t.rot_keys = {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {0.0f, 0.0998f, 0.0f, 0.995f}},
                          {2.0f, {0.0f, 0.0f, 0.0f, 1.0f}}};
            t.pos_keys = {{0.0f, {0.0f, 0.05f, 0.0f}}, {2.0f, {0.0f, 0.06f, 0.0f}}};
            c.tracks.push_back(std::move(t));
        }
        r.clips.push_back(std::move(c));
    }
    ox_rig_derive_fields(r);
    return r;
}

struct MonsterBenchScene {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    std::array<glm::vec4, 6> planes{};

    MonsterBenchScene() {
        EngineState& e = *engine;
        e.frame_dt = 1.0f / 60.0f;
        e.world.world_clock = 20.0f;
        e.world.hero.position = glm::vec3(0.0f);
        planes.fill(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        const OxRig rig = bench_monster_rig();
        const char* names[] = {"Goblin", "Spider", "Hound"};
        for (const char* n : names) {
            const std::string stem = std::string("monsters/Varneth/") + n + "/" + n;
            GpuMesh m;
            m.aabb_min = glm::vec3(-0.5f);
            m.aabb_max = glm::vec3(0.5f, 1.6f, 0.5f);
            m.skinned = true;
            m.bind_poses.assign(60, glm::mat4(1.0f));
            register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, normalize_asset_path(stem + ".oxmesh"),
                              std::move(m));
            e.assets.rig_registry.insert_or_assign(normalize_asset_path(stem + ".oxrig"), rig);
        }
        for (int i = 0; i < 200; ++i) {
            WorldEntity en;
            en.id = i + 1;
            en.is_monster = 1;
            en.code_name = names[i % 3];
            en.hp = en.max_hp = 10;
            const float r = i < 150 ? 2.0f + 0.08f * static_cast<float>(i) : 20.0f;
            en.position = {r * std::cos(static_cast<float>(i)), 0.0f, r * std::sin(static_cast<float>(i))};
            en.anim_time = 0.75f;
            e.world.entities.entities.push_back(std::move(en));
        }
    }

    size_t frame() {
        EngineState& e = *engine;
        begin_scene_instances(e);
        e.frame_lists.additive_particles.clear();
        e.frame_lists.extra_lights.clear();
        scene_draw_monsters_and_npcs(e, 0.0f, 0.0f, e.world.world_clock, 0, planes);
        return e.frame_lists.bone_matrices.size() / kSkinBonesPerPose - 1;  // one block per evaluation
    }
};

void run_monster_frames(benchmark::State& state, float slow_motion) {
    MonsterBenchScene scene;
    scene.engine->render_config.motion_blur_strength = slow_motion;
    size_t evaluations = 0;
    for (auto _ : state) {
        evaluations = scene.frame();
        benchmark::DoNotOptimize(scene.engine->frame_setup.scene.records.data());
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["drawn"] = static_cast<double>(scene.engine->frame_setup.scene.records.size());
}

void BM_MonstersPoseCacheOn(benchmark::State& state) { run_monster_frames(state, 0.0f); }
void BM_MonstersPoseCacheOff(benchmark::State& state) { run_monster_frames(state, 0.01f); }

BENCHMARK(BM_MonstersPoseCacheOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonstersPoseCacheOff)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
