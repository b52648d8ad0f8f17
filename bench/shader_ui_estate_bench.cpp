// One full estate page frame on a 1280 x 720 screen: frame, tab strip, header bar with 60 workers in
// the estate summary, the toast banner and the hero hover card (the card's quads go to the top
// layer, which is emptied each iteration as the root does each frame). Target: at most 1 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/estate_ui/estate_window.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& estate_bench_ui() {
    static UiState* ui = [] {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!a) std::abort();
        return new UiState(ui_state_create(std::move(*a)));
    }();
    return *ui;
}

void BM_EstatePageFrame(benchmark::State& state) {
    UiState& ui = estate_bench_ui();
    auto world = std::make_unique<WorldState>();
    EstateState& e = world->content.estate;
    for (uint8_t k = 0; k < 8; ++k) {
        EstateBuilding b;
        b.building_id = k;
        b.tier = static_cast<uint8_t>(3 + k);
        e.buildings.push_back(b);
    }
    e.workers.resize(60);
    for (size_t i = 0; i < e.workers.size(); ++i) e.workers[i].building_index = static_cast<uint8_t>(i % 8);
    e.vault_fill_pct = 42;
    e.pending_zen = 1'234'567;
    e.timer_seconds = 3725;
    world->local_player.qesh = 98'765;
    ui.estate_open = true;
    ui.auth.on_account_screens = false;
    ui.actions.estate_notice = PendingEstateNotice{"HARVEST COMPLETE", "+12,500 Zen   \xC2\xB7   +3 Item(s)", ~0ull};
    const float hero_x = 18.0f + 16.0f + 5.0f * 132.0f;  // inside the hero cell at 1280 px
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui_panel_estate(ui, quads, regions, blockers, 1280.0f, 720.0f, *world, {hero_x, 82.0f});
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
    state.counters["card_quads"] = static_cast<double>(ui.top_layer_quads.size());
}
BENCHMARK(BM_EstatePageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
