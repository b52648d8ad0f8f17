// The actors pass over a crowded synthetic frame against the same pass over an empty world (the
// baseline, run alongside): the hero, 60 ground loot (coin piles and items) and 300 birds and trout
// of which most lie beyond reach or out of view. Read the crowd's cost as the ratio of the two runs;
// the whole scene build of such a frame must stay within 4 ms. `allocations` counts the heap
// allocations of a steady frame. The posed crowd loads skeletons for the hero and the creatures,
// so their poses are evaluated every frame as well. The geared hero wears, posed, a class body, an
// armour set, a sword and a kite shield at +15 of the ancient rarity (sparkles, arcs, the halo and
// its spiral), a rigged Storm wing with its aura, and gear shader 2 on every slot (stars, links,
// orbs and shells): its cost is read against the empty world's bare hero.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "bench/support/heap_allocations.h"
#include "net_protocol/wire/market_records.h"
#include "ox_formats/ox_rig.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/actors_pass.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/ground_loot.h"
#include "render_engine/engine/scene/world/motion_trails.h"
#include "render_engine/engine/scene/world/scene_fauna.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/hero/animation.h"

namespace zo {
namespace {

const glm::vec3 kActorsBenchCentre{128.5f, 0.0f, 128.5f};

// A chain of `bones` bones with one looping clip `clip` that turns each bone about y.
OxRig actors_bench_rig(size_t bones, std::string_view clip) {
    OxRig r;
    OxAnimClip c;
    c.name = std::string(clip);
    c.duration = 1.0f;
    c.sample_rate = 30.0f;
    c.looping = true;
    for (size_t i = 0; i < bones; ++i) {
        OxBone b;
        b.name = "b" + std::to_string(i);
        b.parent = static_cast<int32_t>(i) - 1;
        b.rest_pos = {0.0f, 0.05f, 0.0f};
        r.bones.push_back(b);
        OxBoneTrack t;
        t.bone_index = static_cast<uint16_t>(i);
        t.rot_keys = {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {0.0f, 0.38268343f, 0.0f, 0.9238795f}}};
        c.tracks.push_back(std::move(t));
    }
    r.clips.push_back(std::move(c));
    ox_rig_derive_fields(r);
    return r;
}

struct ActorsBenchScene {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EquipmentOutLight light;

    explicit ActorsBenchScene(bool crowd, bool posed = false, bool geared = false) {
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
        if (posed) {
            e.assets.rig_registry.insert_or_assign("characters/humanoidmaster.oxrig",
                                                   actors_bench_rig(60, ws_hero_anim_clip(e.world.hero, false).clip));
            e.assets.rig_registry.insert_or_assign("maps/varneth/fauna/ravenbird/ravenbird.oxrig", actors_bench_rig(24, "Idle"));
            e.assets.rig_registry.insert_or_assign("maps/varneth/fauna/rivertrout/rivertrout.oxrig", actors_bench_rig(24, "Idle"));
        }
        if (geared) wear_full_gear(add_mesh);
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
    template <typename AddMesh>
    void wear_full_gear(const AddMesh& add_mesh) {
        EngineState& e = *engine;
        HeroState& hero = e.world.hero;
        e.assets.rig_registry.insert_or_assign("characters/humanoidmaster.oxrig",
                                               actors_bench_rig(60, ws_hero_anim_clip(hero, false).clip));
        e.assets.rig_registry.insert_or_assign("items/wings/wingofstorm/wingofstorm.oxrig", actors_bench_rig(30, "Idle"));
        OxClassDef knight;
        knight.code = "Knight";
        knight.model_scale = 1.0f;
        knight.tier3_base.helm_mesh = "characters/Knight/Base_Helm.oxmesh";
        knight.tier3_base.pants_mesh = "characters/Knight/Base_Pants.oxmesh";
        knight.tier3_base.gloves_mesh = "characters/Knight/Base_Gloves.oxmesh";
        knight.tier3_base.boots_mesh = "characters/Knight/Base_Boots.oxmesh";
        OxArmorSetDef plate;
        plate.code = "Plate";
        plate.armor_mesh = "characters/Knight/Plate_Armor.oxmesh";
        OxWeaponDef sword;
        sword.code = "Sword";
        sword.stance = 1;
        sword.right_hand_mesh = "items/weapons/Sword/Sword.oxmesh";
        OxOffhandDef kite;
        kite.code = "Kite";
        kite.category = "Shield";
        kite.mesh_path = "items/shields/Kite/Kite.oxmesh";
        OxWingDef wing;
        wing.code = "WingOfStorm";
        wing.effect_kind = "Storm";
        wing.link_bone = 47;
        wing.mesh_path = "items/wings/WingOfStorm/WingOfStorm.oxmesh";
        wing.rig_path = "items/wings/WingOfStorm/WingOfStorm.oxrig";
        for (std::string_view p : {std::string_view(knight.tier3_base.helm_mesh), std::string_view(knight.tier3_base.pants_mesh),
                                   std::string_view(knight.tier3_base.gloves_mesh), std::string_view(knight.tier3_base.boots_mesh),
                                   std::string_view(*plate.armor_mesh), std::string_view(*sword.right_hand_mesh),
                                   std::string_view(kite.mesh_path), std::string_view(*wing.mesh_path)})
            add_mesh(normalize_asset_path(p));
        hero.classes = {knight};
        hero.armor_sets = {plate};
        hero.weapons = {sword};
        hero.offhands = {kite};
        hero.wings = {wing};
        hero.class_index = 0;
        hero.evolution_tier = 3;
        hero.armor_set_chosen = 1;
        hero.armor_set_index = 0;
        hero.has_weapon = 1;
        hero.weapon_index = 0;
        hero.has_offhand = 1;
        hero.offhand_index = 0;
        hero.has_wings = 1;
        hero.wing_index = 0;
        hero.gear_level = 15;
        hero.gear_tier = 3;
        hero.gear_shaders.fill(2);
    }
    void frame() {
        EngineState& e = *engine;
        end_scene_instances(e);
        begin_scene_instances(e);
        e.frame_lists.extra_lights.clear();
        e.frame_lists.additive_particles.clear();
        e.frame_lists.alpha_particles.clear();
        update_motion_trails(
            {e.actor_effect_pairs, e.actor_effect_chains, e.actor_effect_last, e.motion_trail_candidates}, e.world,
            e.frame_setup.hidden_hero, e.frame_dt);
        scene_draw_actors(light, e);
        draw_fauna(e);
        e.world.world_clock += e.frame_dt;
        e.world.hero.anim_time += e.frame_dt;
        e.world.hero.wing_phase += e.frame_dt;
        for (Bird& b : e.world.fauna.birds) b.wing_phase += e.frame_dt;
    }
};

void run_actors_bench(benchmark::State& state, bool crowd, bool posed = false, bool geared = false) {
    ActorsBenchScene s(crowd, posed, geared);
    for (int i = 0; i < 3; ++i) s.frame();
    const uint64_t before = bench::heap_allocations();
    s.frame();
    const uint64_t per_frame = bench::heap_allocations() - before;
    for (auto _ : state) s.frame();
    state.counters["instances"] = static_cast<double>(s.engine->frame_lists.model_draw_slots.size());
    state.counters["lights"] = static_cast<double>(s.engine->frame_lists.extra_lights.size());
    state.counters["particles"] = static_cast<double>(s.engine->frame_lists.additive_particles.size() +
                                                      s.engine->frame_lists.alpha_particles.size());
    state.counters["allocations"] = static_cast<double>(per_frame);
}

void BM_ActorsPassEmptyWorld(benchmark::State& state) { run_actors_bench(state, false); }
BENCHMARK(BM_ActorsPassEmptyWorld)->Unit(benchmark::kMicrosecond);

void BM_ActorsPassCrowd(benchmark::State& state) { run_actors_bench(state, true); }
BENCHMARK(BM_ActorsPassCrowd)->Unit(benchmark::kMicrosecond);

void BM_ActorsPassPosedCrowd(benchmark::State& state) { run_actors_bench(state, true, true); }
BENCHMARK(BM_ActorsPassPosedCrowd)->Unit(benchmark::kMicrosecond);

void BM_ActorsPassGearedHero(benchmark::State& state) { run_actors_bench(state, false, false, true); }
BENCHMARK(BM_ActorsPassGearedHero)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
