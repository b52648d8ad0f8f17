// Fifty fully equipped other players drawn from their records in one frame (armour set, weapon,
// shield, wings; poses given, not evaluated). Target: under 2 ms a frame on one core. Read the
// ratio as BM_CharacterDraw50 / BM_PushBaseline50: the baseline pushes the same instances with
// the same skinning blocks directly, so the ratio is the cost of the record lookups, matrices,
// aura and draw-state work on top of the pushes themselves.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/hero_sanctum.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "world_sim/hero/player_record_fields.h"

namespace zo {
namespace {

constexpr int kCharacters = 50;

struct CharacterBenchScene {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    std::vector<PlayerRecord> records;
    std::vector<glm::mat4> bones = std::vector<glm::mat4>(60, glm::mat4(1.0f));
    std::vector<std::string> paths;

    void mesh(const std::string& path, bool skinned) {
        GpuMesh m;
        m.aabb_min = glm::vec3(-0.5f);
        m.aabb_max = glm::vec3(0.5f);
        m.skinned = skinned;
        m.bind_poses.assign(skinned ? 60 : 0, glm::mat4(1.0f));
        register_gpu_mesh(engine->assets.mesh_registry, engine->assets.meshes_by_id, path, std::move(m));
        paths.push_back(path);
    }

    CharacterBenchScene() {
        EngineState& e = *engine;
        e.reset_temporal_history = false;
        e.frame_dt = 1.0f / 60.0f;
        e.world.world_clock = 12.0f;
        for (auto& pool : e.particle_pools) pool = vfx_particle_pool_new();
        e.assets.rig_registry.emplace("characters/humanoidmaster.oxrig", OxRig{});
        OxCharacterCatalog& cat = e.assets.character_catalog;
        OxClassDef k;
        k.code = "DarkKnight";
        k.model_scale = 1.0f;
        cat.classes.push_back(k);
        OxArmorSetDef set;
        set.code = "Dragon";
        const char* parts[] = {"helm", "armor", "pants", "gloves", "boots"};
        std::optional<std::string>* slots[] = {&set.helm_mesh, &set.armor_mesh, &set.pants_mesh, &set.gloves_mesh,
                                               &set.boots_mesh};
        for (int i = 0; i < 5; ++i) {
            *slots[i] = std::string("characters/darkknight/dragon_") + parts[i] + ".oxmesh";
            mesh(**slots[i], true);
        }
        cat.armor_sets.push_back(set);
        OxWeaponDef w;
        w.code = "Sword";
        w.right_hand_mesh = "items/weapons/sword/sword.oxmesh";
        mesh(*w.right_hand_mesh, false);
        cat.weapons.push_back(w);
        OxOffhandDef o;
        o.code = "Shield";
        o.category = "Shield";
        o.mesh_path = "items/shields/kite/kite.oxmesh";
        mesh(o.mesh_path, false);
        cat.offhands.push_back(o);
        OxWingDef wing;
        wing.code = "WingsOfHeaven";
        wing.mesh_path = "items/wings/wingsofheaven/wingsofheaven.oxmesh";
        mesh(*wing.mesh_path, false);
        cat.wings.push_back(wing);
        for (int n = 1; n <= kCharacters; ++n) {
            PlayerRecord r;
            r.player_id = n;
            r.class_name = "DarkKnight";
            r.armor_codes = {"Dragon", "Dragon", "Dragon", "Dragon", "Dragon"};
            r.armor_levels = {11, 11, 11, 11, 11};
            r.weapon_code = "Sword";
            r.offhand_code = "Shield";
            r.wings_code = "WingsOfHeaven";
            records.push_back(r);
        }
    }
    void begin() {
        end_scene_instances(*engine);
        begin_scene_instances(*engine);
        engine->frame_lists.extra_lights.clear();
        engine->frame_lists.additive_particles.clear();
        engine->frame_lists.alpha_particles.clear();
    }
};

void BM_CharacterDraw50(benchmark::State& state) {
    CharacterBenchScene s;
    EngineState& e = *s.engine;
    for (auto _ : state) {
        s.begin();
        for (int n = 0; n < kCharacters; ++n) {
            glm::vec3 anchor;
            const PlayerRecord& r = s.records[n];
            scene_draw_character(anchor, e, true, 5 + static_cast<uint64_t>(n % 16),
                                 kOtherPlayerKeyBase + 16 * static_cast<uint64_t>(r.player_id), r,
                                 glm::vec3(static_cast<float>(n), 0.0f, 3.0f), 0.1f * n, s.bones, 1.0f, false);
            benchmark::DoNotOptimize(anchor);
        }
        e.world.world_clock += e.frame_dt;
    }
    state.counters["instances"] = static_cast<double>(e.frame_lists.model_draw_slots.size());
}
BENCHMARK(BM_CharacterDraw50)->Unit(benchmark::kMicrosecond);

void BM_PushBaseline50(benchmark::State& state) {
    CharacterBenchScene s;
    EngineState& e = *s.engine;
    for (auto _ : state) {
        s.begin();
        for (int n = 0; n < kCharacters; ++n) {
            e.actor_key = kOtherPlayerKeyBase + 16 * static_cast<uint64_t>(n + 1);
            e.actor_instance_seq = 0;
            const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(n), 0.0f, 3.0f));
            for (const std::string& p : s.paths) {
                const auto slot = humanoid_pose_palette(e, p, s.bones);
                push_mesh_instance(e, p, m, slot.has_value(), slot.value_or(0), glm::vec3(0.0f), 11.0f, 0.0f, false,
                                   0.34f, true, glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(1.0f), false);
            }
        }
    }
    state.counters["instances"] = static_cast<double>(e.frame_lists.model_draw_slots.size());
}
BENCHMARK(BM_PushBaseline50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
