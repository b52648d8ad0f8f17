// The hero's skill strike gathers and sorts its candidates, tests every shape and, offline, deals
// the damage of each hit. Target: one strike among 500 monsters in at most 0.2 ms. BM_DistanceScan,
// one plain ground-distance scan over the same 500 monsters, is the baseline the strike is reported
// against as a ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/skill_strike.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr int kMonsters = 500;
constexpr glm::vec3 kHero{128.5f, 0.0f, 128.5f};

OxMap bench_map() {
    OxMap map;
    map.water_level_y = -100.0f;
    map.heights.assign(kOxMapCells, 0.0f);
    map.attributes.assign(kOxMapCells, 0);
    return map;
}

// 500 monsters in a 40 x 40 square around the hero; life enough never to die during a run.
std::vector<WorldEntity> crowd() {
    std::vector<WorldEntity> out;
    for (int i = 0; i < kMonsters; ++i) {
        WorldEntity e;
        e.id = i + 1;
        e.is_monster = 1;
        e.hp = e.max_hp = std::numeric_limits<int32_t>::max();
        const float x = kHero.x - 20.0f + static_cast<float>((i * 37) % 400) * 0.1f;
        const float z = kHero.z - 20.0f + static_cast<float>((i * 53) % 400) * 0.1f;
        e.position = e.move_from = e.move_to = {x, 0.0f, z};
        out.push_back(e);
    }
    return out;
}

OxSkillDef nova() {
    OxSkillDef d;
    d.skillId = 319;
    d.codeName = "Nova";
    d.skillKind = "ActiveSpell";
    d.deliveryKind = "NovaAoE";
    d.range = 3;
    d.aoeRadius = 3.5f;
    d.hitCount = 1;
    d.baseDamage = 51;
    return d;
}

void run_strike(benchmark::State& state, bool online) {
    WorldState w;
    w.map = bench_map();
    w.entities.entities = crowd();
    w.hero.position = kHero;
    w.net.cached_online = online ? 1 : 0;  // no request channel: reports go nowhere
    const OxSkillDef d = nova();
    size_t hits = 0;
    for (auto _ : state) {
        w.hero.skill_fx.clear();
        const float shake = ws_hero_skill_strike(w, d.skillId, d, kHero, 128, 128, 4.15f, 1.0f, {}, {},
                                                 std::nullopt, w.entities, w.net, w.map);
        benchmark::DoNotOptimize(shake);
        hits = w.hero.skill_fx.back().extra_points.size() + 1;
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_StrikeOffline(benchmark::State& state) { run_strike(state, false); }
void BM_StrikeOnline(benchmark::State& state) { run_strike(state, true); }

void BM_DistanceScan(benchmark::State& state) {
    const std::vector<WorldEntity> monsters = crowd();
    for (auto _ : state) {
        size_t within = 0;
        for (const WorldEntity& e : monsters) within += planar_distance(e.position, kHero) <= 4.15f ? 1 : 0;
        benchmark::DoNotOptimize(within);
    }
}

BENCHMARK(BM_StrikeOffline);
BENCHMARK(BM_StrikeOnline);
BENCHMARK(BM_DistanceScan);

}  // namespace
}  // namespace zo
