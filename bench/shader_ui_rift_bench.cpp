// The rift panels at 1920 x 1080 with a build of 200 cards: the run HUD with its breakdown
// (BM_RiftHud), the card draft overlay with four offers and the build strip (BM_RiftDraft) and the
// results modal's combat report (BM_RiftReport). Target: at most 0.5 ms each a frame. The 65,000-card
// runs show what a hostile card list costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/abyss_ui/rift_draft.h"
#include "shader_ui/panels/abyss_ui/rift_hud.h"
#include "shader_ui/panels/loot_modal_ui/rift_report.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& rift_bench_ui() {
    static UiState* ui = [] {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!a) std::abort();
        UiState* s = new UiState(ui_state_create(std::move(*a)));
        s->auth.on_account_screens = false;
        return s;
    }();
    return *ui;
}

std::unique_ptr<WorldState> rift_world(size_t cards) {
    auto world = std::make_unique<WorldState>();
    RiftRun& run = world->content.rift_run;
    run.active = true;
    run.depth = 9;
    run.damage_dealt = 9'876'543;
    run.hero_skill_damage = 120'000;
    run.damage_mitigated = 40'000;
    run.combat_seconds = 240;
    for (size_t i = 0; i < cards; ++i) {
        RiftCard c;
        c.card_id = static_cast<uint16_t>(1 + i % 60);
        c.card_kind = static_cast<uint8_t>(i % 4);
        c.card_text_0 = "Rift Card " + std::to_string(i);
        c.card_text_1 = i % 3 == 0 ? "ORBIT" : "DEFENSE";
        c.card_text_2 = "Orbiting blades strike nearby foes for heavy damage every second.";
        c.level = static_cast<uint8_t>(1 + i % 5);
        c.max_level = 5;
        c.card_value_0 = 1000 * i;
        c.card_value_1 = 300 * (i % 7);
        c.card_value_2 = 200 * (i % 5);
        run.owned_cards.push_back(std::move(c));
    }
    return world;
}

void BM_RiftHud(benchmark::State& state) {
    UiState& ui = rift_bench_ui();
    auto world = rift_world(static_cast<size_t>(state.range(0)));
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_draw_rift_hud(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, {300.0f, 400.0f});
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}

void BM_RiftDraft(benchmark::State& state) {
    UiState& ui = rift_bench_ui();
    auto world = rift_world(static_cast<size_t>(state.range(0)));
    RiftRun& run = world->content.rift_run;
    run.card_draft.emplace();
    run.card_draft->draft_flag_byte = 1;
    run.card_draft->free_rerolls_left = 1;
    run.card_draft->draft_u32 = 1;
    for (size_t i = 0; i < 4; ++i) run.card_draft->offered_cards.push_back(run.owned_cards[i * 3]);
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_draw_rift_draft(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, {300.0f, 400.0f});
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}

void BM_RiftReport(benchmark::State& state) {
    UiState& ui = rift_bench_ui();
    auto world = std::make_unique<WorldState>();
    ReportExtra report;
    report.extra_total_0 = 9'876'543;
    report.extra_total_1 = 120'000;
    report.extra_u32_b = 240;
    for (int64_t i = 0; i < state.range(0); ++i) {
        ExtraRow r;
        r.card_id = static_cast<uint16_t>(1 + i % 60);
        r.card_name = "Rift Card " + std::to_string(i);
        r.row_text = "ORBIT";
        r.rank = 2;
        r.max_rank = 5;
        r.value_0 = 1000 * static_cast<uint64_t>(i);
        r.value_1 = 300 * static_cast<uint64_t>(i % 7);
        report.rows.push_back(std::move(r));
    }
    const RiftReportGeometry g = rift_report_geometry(1920.0f, 1080.0f, 3, report);
    std::vector<UiQuad> quads;
    for (auto _ : state) {
        quads.clear();
        ui_draw_rift_report(ui, quads, *world, report, g, 650.0f, 620.0f, 269.0f, 1920.0f, 1080.0f, {300.0f, 400.0f});
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}

}  // namespace

BENCHMARK(BM_RiftHud)->Arg(200)->Arg(65000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RiftDraft)->Arg(200)->Arg(65000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RiftReport)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace zo
