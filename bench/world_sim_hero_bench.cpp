// The hero's skill refresh runs several times a frame (every selector, the frame update, casting),
// so an unchanged refresh must cost next to nothing: 10^6 unchanged calls, each at most 50 ns and
// with no heap allocation. The baseline is the full rebuild the memo saves (forced every call);
// aim for an unchanged call at 1/20 of it or less. Both run for a knight in class mode and for a
// synced hero in server mode with a full quickbar. One iteration is 10^6 calls, so its time in
// milliseconds reads as nanoseconds per call.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/heap_allocations.h"
#include "world_sim/hero/hero_state.h"

namespace zo {
namespace {

constexpr int kCalls = 1'000'000;

const OxSkillsCatalog& skills() {
    static const OxSkillsCatalog catalog = [] {
        auto parsed = parse_skills_catalog(embedded_skills_catalog());
        if (!parsed) std::abort();
        return std::move(*parsed);
    }();
    return catalog;
}

OxCharacterCatalog catalog() {
    OxCharacterCatalog c;
    OxClassDef knight;
    knight.code = "DarkKnight";
    knight.default_weapon_code = "Kris";
    c.classes = {knight};
    OxWeaponDef kris;
    kris.code = "Kris";
    kris.stance = 1;
    kris.skill_id = 204;
    c.weapons = {kris};
    OxOffhandDef shield;
    shield.code = "SmallShield";
    shield.category = "Shield";
    shield.skill_id = 101;
    c.offhands = {shield};
    return c;
}

HeroState class_mode_hero() {
    HeroState hero = ws_hero_new(catalog(), skills());
    ws_hero_select_class(hero, 0);
    ws_hero_equip_offhand_by_code(hero, "SmallShield");
    return hero;
}

HeroState server_mode_hero() {
    HeroState hero = class_mode_hero();
    const std::vector<uint16_t> granted = {201, 202, 203, 204, 205, 206, 207, 1007, 102, 103, 104, 105};
    ws_skill_book_apply_server_list(hero.skills, true, false, granted);
    hero.synced = 1;
    hero.weapon_glow = 1;
    ws_hero_refresh_skills(hero);
    return hero;
}

void run(benchmark::State& state, HeroState hero, bool force) {
    ws_hero_refresh_skills(hero);
    size_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        for (int i = 0; i < kCalls; ++i) {
            if (force) hero.skills.memo_tier = kForceRebuildTier;
            ws_hero_refresh_skills(hero);
            benchmark::DoNotOptimize(hero.skills.active_skill);
        }
        allocations += bench::heap_allocations() - before;
    }
    if (!force) {
        state.counters["allocations"] = static_cast<double>(allocations);
        if (allocations != 0) state.SkipWithError("an unchanged refresh allocated");
    }
}

void BM_UnchangedRefreshClassMode(benchmark::State& state) { run(state, class_mode_hero(), false); }
BENCHMARK(BM_UnchangedRefreshClassMode)->Unit(benchmark::kMillisecond);

void BM_UnchangedRefreshServerMode(benchmark::State& state) { run(state, server_mode_hero(), false); }
BENCHMARK(BM_UnchangedRefreshServerMode)->Unit(benchmark::kMillisecond);

void BM_FullRebuildClassMode(benchmark::State& state) { run(state, class_mode_hero(), true); }
BENCHMARK(BM_FullRebuildClassMode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullRebuildServerMode(benchmark::State& state) { run(state, server_mode_hero(), true); }
BENCHMARK(BM_FullRebuildServerMode)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zo
