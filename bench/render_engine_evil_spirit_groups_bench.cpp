// The EvilSpirit grouping's own cost, emitters excluded (do-nothing emitters stand for them): 40
// casts by 10 casters round the hero with 300 monsters in strike range, against the same casts with
// no monster at all. Read
//   BM_SpiritGroupsCrowd / BM_SpiritGroupsEmpty
// (the cost the monster scans add), and the crowd's absolute time per frame (target: under 0.5 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/scene_build.h"
#include "render_engine/engine/scene/skills/skill_pass.h"
#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

void bench_spirit(EvilSpiritOutput& out, VfxBatch&, std::vector<VfxInstance>&, const OxMap&, const glm::vec3&, float,
                  const glm::vec3&, float, float, float, uint32_t, uint64_t, bool) {
    out.wraiths.clear();
    out.glows.clear();
}
void bench_swarm(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, float, float, bool) {}
void bench_strikes(std::vector<EvilSpiritWraith>& out, VfxBatch&, const OxMap&, std::span<const EvilSpiritTarget>,
                   uint64_t, const glm::vec3&, float, float, float, bool) {
    out.clear();
}

std::unique_ptr<EngineState> bench_spirit_engine(int monsters) {
    auto e = std::make_unique<EngineState>();
    e->world.map.heights.assign(256 * 256, 0.0f);
    e->world.map.attributes.assign(256 * 256, 0);
    e->world.hero.position = {100.0f, 0.0f, 100.0f};
    e->world.world_clock = 10.0f;
    for (int i = 0; i < 40; ++i) {
        ActiveSkillFx fx;
        fx.code_name = "EvilSpirit";
        fx.caster_id = i % 10 == 0 ? 0 : 2000 + i % 10;
        fx.origin = e->world.hero.position + glm::vec3(float(i % 10) * 0.5f, 0.0f, float(i / 10) * 0.1f);
        fx.target = fx.origin;
        fx.elapsed = 0.5f + 0.1f * float(i / 10);
        fx.duration = 5.0f;
        e->world.hero.skill_fx.push_back(fx);
    }
    for (int i = 0; i < monsters; ++i) {
        WorldEntity m;
        m.id = 5000 + i;
        m.is_monster = 1;
        m.hp = 10;
        m.position = e->world.hero.position + glm::vec3(float(i % 20) * 0.4f - 4.0f, 0.0f, float(i / 20) * 0.4f - 3.0f);
        e->world.entities.entities.push_back(m);
    }
    return e;
}

void run_groups(benchmark::State& state, int monsters) {
    SkillEmitters table;
    table.evil_spirit = bench_spirit;
    table.evil_spirit_swarm = bench_swarm;
    table.evil_spirit_strikes = bench_strikes;
    skill_emitters_install(&table);
    auto e = bench_spirit_engine(monsters);
    SceneFrameLights lights;
    for (auto _ : state) {
        lights.count = 0;
        vfx_batch_reset(e->vfx_batch);
        e->frame_lists.atmos_fog.clear();
        e->world.world_clock += 0.016f;
        for (ActiveSkillFx& fx : e->world.hero.skill_fx) fx.elapsed = fx.elapsed > 4.0f ? 0.5f : fx.elapsed + 0.016f;
        scene_draw_skill_effects(*e, lights);
        benchmark::DoNotOptimize(lights.count);
    }
    skill_emitters_install(nullptr);
}

void BM_SpiritGroupsCrowd(benchmark::State& state) { run_groups(state, 300); }
void BM_SpiritGroupsEmpty(benchmark::State& state) { run_groups(state, 0); }

BENCHMARK(BM_SpiritGroupsCrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpiritGroupsEmpty)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
