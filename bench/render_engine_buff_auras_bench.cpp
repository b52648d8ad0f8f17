// The buff-aura pass's own cost, emitters excluded (do-nothing emitters stand for them), with its
// aura meshes loaded, the hero's five auras in every run. Read
//   BM_BuffAurasHundred / BM_BuffAurasOne
// (a crowd of 100 buffed characters in range against one: at most about 100 when the work grows no
// faster than the characters), the time of BM_BuffAurasHundred (target: under 1 ms) and its
// counter `per_character`.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/buff_auras.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/scene_build.h"
#include "zo_vfx/auras/aura_emitter_table.h"

namespace zo {
namespace {

void bench_quiet_poison(VfxBatch&, std::vector<VfxInstance>&, const OxMap&, glm::vec3, glm::vec3, float, float, float) {}
void bench_quiet_defense(VfxBatch&, const OxMap&, const glm::vec3&, float, const glm::vec3&, float, float) {}

std::unique_ptr<EngineState> bench_aura_engine(int characters) {
    auto e = std::make_unique<EngineState>();
    WorldState& w = e->world;
    w.map.heights.assign(256 * 256, 0.0f);
    w.map.attributes.assign(256 * 256, 0);
    w.hero.position = {100.0f, 0.0f, 100.0f};
    w.camera.target = w.hero.position;
    for (uint16_t id : {1, 4, 82, 132, 81}) w.hero.skills.active_buffs.push_back({30.0f, 60.0f, id});
    for (const char* path : {"skills/auras/soulbarrier/soulbarrier.oxmesh",
                             "skills/auras/soulbarriershell/soulbarriershell.oxmesh",
                             "skills/auras/wizardryhandvortex/wizardryhandvortex.oxmesh",
                             "skills/auras/expansionofwizardrycrest/expansionofwizardrycrest.oxmesh"}) {
        GpuMesh m;
        m.name = path;
        m.aabb_min = glm::vec3(-1.0f);
        m.aabb_max = glm::vec3(1.0f);
        register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, path, std::move(m));
    }
    for (int i = 0; i < characters; ++i) {
        const glm::vec3 at = w.hero.position + glm::vec3(float(i % 10) - 5.0f, 0.0f, float(i / 10) - 5.0f);
        if (i % 5 < 2) {
            RemotePlayer p;
            p.record.player_id = 1000 + i;
            p.record.wings_code = "Wings1";
            p.position = at;
            p.buff_ids = {1, 4, 82, 132, 81};
            p.hit_reactions.assign(3, HitReaction{{1, 0, 0}, 0.1f, 1.0f});
            w.remote_players.push_back(std::move(p));
            continue;
        }
        WorldEntity en;
        en.id = 5000 + i;
        en.is_monster = i % 5 < 4 ? 1 : 0;
        en.code_name = i % 25 == 4 ? "ShadowPhantomSoldier" : "Creature";
        en.hp = 10;
        en.position = at;
        en.anchor_head = at + glm::vec3(0.0f, 2.0f, 0.0f);
        en.effects = en.is_monster ? std::vector<EntityEffect>{{55, 3.0f}, {56, 3.0f}, {61, 3.0f}}
                                   : std::vector<EntityEffect>{{2, 3.0f}, {132, 3.0f}, {81, 3.0f}};
        w.entities.entities.push_back(std::move(en));
    }
    return e;
}

void run_auras(benchmark::State& state, int characters) {
    AuraEmitters table;
    table.debuff_poison = bench_quiet_poison;
    table.defense = bench_quiet_defense;
    aura_emitters_install(&table);
    auto e = bench_aura_engine(characters);
    SceneFrameLights lights;
    for (auto _ : state) {
        begin_scene_instances(*e);
        vfx_batch_reset(e->vfx_batch);
        lights.count = 0;
        scene_draw_buff_auras(*e, lights);
        benchmark::DoNotOptimize(lights.count);
    }
    aura_emitters_install(nullptr);
    state.counters["per_character"] = benchmark::Counter(
        double(characters), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuffAurasHundred(benchmark::State& state) { run_auras(state, 100); }
void BM_BuffAurasOne(benchmark::State& state) { run_auras(state, 1); }

BENCHMARK(BM_BuffAurasHundred);
BENCHMARK(BM_BuffAurasOne);

}  // namespace
}  // namespace zo
