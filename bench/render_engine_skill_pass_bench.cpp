// The skill pass's own cost, emitters excluded (a do-nothing support cast stands for them): a crowd
// of 300 remote casts at density 0 plus 20 hero casts, of which 24 are drawn. Read
//   BM_SkillPassCrowd / BM_SkillPassDrawnOnly
// (the crowd's 296 capped casts against a list of only the 24 drawn ones: near 1 when the work
// scales with what is drawn), and the counter `per_drawn` of BM_SkillPassCrowd (target: at most
// 5 us per drawn effect). Names miss every row, the longest road through the name tables.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/scene_build.h"
#include "render_engine/engine/scene/skills/skill_pass.h"
#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

glm::vec3 bench_support_cast(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                             float, float, float, std::string_view, const glm::vec3&, float) {
    return {0.5f, 0.5f, 0.5f};
}

std::unique_ptr<EngineState> bench_engine(int remote, int hero) {
    auto e = std::make_unique<EngineState>();
    e->world.map.heights.assign(256 * 256, 0.0f);
    e->world.map.attributes.assign(256 * 256, 0);
    e->world.hero.position = {100.0f, 0.0f, 100.0f};
    e->render_config.vfx_density = 0;
    for (int i = 0; i < remote + hero; ++i) {
        ActiveSkillFx fx;
        fx.code_name = "UnlistedBuff" + std::to_string(i % 7);
        fx.delivery_kind = "SelfBuff";
        fx.caster_id = i < remote ? 1000 + i : 0;
        fx.origin = e->world.hero.position + glm::vec3(float(i % 9), 0.0f, float(i % 5));
        fx.target = fx.origin + glm::vec3(2.0f, 0.0f, 1.0f);
        fx.elapsed = 0.3f;
        fx.duration = 1.0f;
        e->world.hero.skill_fx.push_back(fx);
    }
    return e;
}

void run_pass(benchmark::State& state, int remote, int hero) {
    SkillEmitters table;
    table.support_cast = bench_support_cast;
    skill_emitters_install(&table);
    auto e = bench_engine(remote, hero);
    SceneFrameLights lights;
    for (auto _ : state) {
        lights.count = 0;
        vfx_batch_reset(e->vfx_batch);
        scene_draw_skill_effects(*e, lights);
        benchmark::DoNotOptimize(lights.count);
    }
    skill_emitters_install(nullptr);
    state.counters["per_drawn"] =
        benchmark::Counter(24.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SkillPassCrowd(benchmark::State& state) { run_pass(state, 300, 20); }
void BM_SkillPassDrawnOnly(benchmark::State& state) { run_pass(state, 4, 20); }

BENCHMARK(BM_SkillPassCrowd);
BENCHMARK(BM_SkillPassDrawnOnly);

}  // namespace
}  // namespace zo
