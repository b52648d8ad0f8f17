// The faction page's wanted radar and hit-contract list with 10 and with 10,000 entries, in the
// faction window of a 1280 x 720 screen (7 rows visible): only the visible rows are drawn, so the
// long list costs at most 1.2x the short one (BM_FactionRadar/10 is the baseline of
// BM_FactionRadar/10000, the same for the contracts).
// BM_WorldContentRows: the modal's per-frame row fetch, split and mini-boss sort with 1,000 synced
// rows (half invasions with three monsters each, half mini-bosses); the budget is 0.3 ms a frame,
// and the "budget_share" counter is the time over that budget.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/world_content/faction_page.h"
#include "shader_ui/panels/world_content/world_content_modal.h"
#include "world_sim/chat_and_events.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& bench_ui() {
    static UiState* ui = [] {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!a) std::abort();
        return new UiState(ui_state_create(std::move(*a)));
    }();
    return *ui;
}

void run_list(benchmark::State& state, uint8_t tab) {
    UiState& ui = bench_ui();
    auto world = std::make_unique<WorldState>();
    world->s6.faction.faction = 2;
    const size_t n = static_cast<size_t>(state.range(0));
    world->s6.faction.wanted.resize(n);
    world->s6.faction.hit_contracts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        world->s6.faction.wanted[i].name = "Outlaw";
        world->s6.faction.wanted[i].frenzy = static_cast<uint8_t>(i % 5);
        world->s6.faction.hit_contracts[i].target_name = "Target";
    }
    ui.actions.faction_tab = tab;
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        ui_draw_faction_page(ui, quads, regions, 24.0f, 88.0f, 1232.0f, 608.0f, *world, {-1.0f, -1.0f});
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}

void BM_FactionRadar(benchmark::State& state) { run_list(state, 1); }
void BM_FactionContracts(benchmark::State& state) { run_list(state, 2); }

void BM_WorldContentRows(benchmark::State& state) {
    auto world = std::make_unique<WorldState>();
    static constexpr const char* kBosses[] = {"Gorgon", "Hydra", "Skeleton King", "Red Dragon", "White Wizard"};
    world->event_tracker.resize(1000);
    for (size_t i = 0; i < world->event_tracker.size(); ++i) {
        EventTrackerEntry& r = world->event_tracker[i];
        r.event_key = "invasion_" + std::to_string(i);
        r.event_name = kBosses[i % 5];
        r.event_category = i % 2 == 0 ? "INVASION" : "MINIBOSS";
        r.active = i % 3 == 0;
        r.seconds_to_change = static_cast<uint32_t>(1000 + i * 7 % 5000);
        r.level_text = i % 4 == 0 ? "Lv.80" : "";
        for (int m = 0; m < 3; ++m) r.spawn_lines.push_back(EventTrackerLine{kBosses[(i + m) % 5], 3, 5, "Varneth"});
    }
    std::vector<EventTrackerEntry> rows;
    WorldContentSplit split;
    for (auto _ : state) {
        ws_event_tracker_rows(*world, rows);
        world_content_split_rows(rows, split);
        benchmark::DoNotOptimize(split.minibosses.data());
    }
    state.counters["budget_share"] =
        benchmark::Counter(0.3e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldContentRows);

BENCHMARK(BM_FactionRadar)->Arg(10)->Arg(10000);
BENCHMARK(BM_FactionContracts)->Arg(10)->Arg(10000);

}  // namespace
}  // namespace zo
