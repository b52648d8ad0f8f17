// One in-world HUD frame: the action bar with a 40-skill picker open and a skill tooltip, plus a
// buff bar of 30 slots, against the 2.78 ms of a 360 FPS frame; and the word wrap of a 300-word
// description against one ui_measure_text of the same text (the wrap re-measures every candidate
// line, so its cost grows with the square of a line's length).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ox_formats/skills_catalog.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/hud/buff_bar.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/hud/skill_tooltip.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& bench_ui() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        return new UiState(ui_state_create(std::move(*atlas)));
    }();
    return *ui;
}

std::string words(int n) {
    static const char* kWords[] = {"arcane", "sphere", "absorbing", "incoming", "damage", "using", "mana", "for",
                                   "the", "whole", "party", "while", "the", "caster", "channels"};
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += kWords[i % 15];
    }
    return s;
}

// 40 known skills with long descriptions, 30 buffs on the hero.
std::unique_ptr<WorldState> busy_world() {
    auto world = std::make_unique<WorldState>();
    OxSkillsCatalog c;
    for (uint16_t i = 1; i <= 40; ++i) {
        OxSkillDef d;
        d.skillId = i;
        d.codeName = "Skill" + std::to_string(i);
        d.displayName = "Skill number " + std::to_string(i);
        d.skillKind = i % 3 ? "Melee" : "MagicBolt";
        d.element = "lightning";
        d.cooldownMs = 1500;
        d.manaCost = 20;
        d.aoeRadius = 2.5f;
        d.description = words(40);
        c.skills.push_back(d);
        world->hero.skills.known_skills.push_back(i);
    }
    for (uint16_t i = 1; i <= 30; ++i) {
        OxBuffDef b;
        b.buffId = i;
        b.codeName = "Buff" + std::to_string(i);
        b.displayName = "Buff number " + std::to_string(i);
        b.description = words(30);
        c.buffs.push_back(b);
        world->hero.skills.active_buffs.push_back({static_cast<float>(i * 7), 300.0f, i});
    }
    skills_catalog_build_indexes(c);
    world->hero.skills.catalog = std::move(c);
    world->hero.skills.quickbar = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
    world->local_player.strength = 800;
    world->local_player.energy = 1200;
    return world;
}

// Everything a HUD frame draws: buff bar, bar with the picker open and a hovered picker cell.
void BM_HudFrame(benchmark::State& state) {
    UiState& ui = bench_ui();
    auto world = busy_world();
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    quads.reserve(4096);
    regions.reserve(512);
    ui.skill_picker_open = true;
    ui.skill_picker_slot = 1;
    // The cursor rests on the picker's second cell (a skill), so its tooltip draws every frame.
    const glm::vec2 cursor{1920.0f / 2.0f - 199.0f + 26.0f + 44.0f + 10.0f, 905.0f - 204.0f + 54.0f + 10.0f};
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui.item_preview_requests.clear();
        hud_buff_bar(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor);
        hud_action_bar(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size() + ui.top_layer_quads.size());
    ui.skill_picker_open = false;
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The tooltip alone, for comparison.
void BM_SkillTooltip(benchmark::State& state) {
    UiState& ui = bench_ui();
    auto world = busy_world();
    for (auto _ : state) {
        ui.top_layer_quads.clear();
        hud_skill_tooltip(ui, 3, "3", 905.0f, 1920.0f, *world, 700.0f);
        benchmark::DoNotOptimize(ui.top_layer_quads.data());
    }
}
BENCHMARK(BM_SkillTooltip)->Unit(benchmark::kMicrosecond);

void BM_WrapDescription300Words(benchmark::State& state) {
    UiState& ui = bench_ui();
    const std::string text = words(300);
    for (auto _ : state) benchmark::DoNotOptimize(ui_wrap_lines(ui.text_atlas, 0, 11.4f, text, 340.0f));
}
BENCHMARK(BM_WrapDescription300Words)->Unit(benchmark::kMicrosecond);

// Baseline of the wrap: one measurement of the whole text.
void BM_MeasureDescription300Words(benchmark::State& state) {
    UiState& ui = bench_ui();
    const std::string text = words(300);
    for (auto _ : state) benchmark::DoNotOptimize(ui_measure_text(ui.text_atlas, 0, 11.4f, text));
}
BENCHMARK(BM_MeasureDescription300Words)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
