// The estate facilities tab alone at 1920 x 1080: eight cards with their chips and worker lines and
// the detail panel's roster, with 200 workers spread over the stations. Target: at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/estate_ui/estate_facilities_tab.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& facilities_bench_ui() {
    static UiState* ui = [] {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!a) std::abort();
        return new UiState(ui_state_create(std::move(*a)));
    }();
    return *ui;
}

void BM_EstateFacilitiesTab(benchmark::State& state) {
    UiState& ui = facilities_bench_ui();
    auto world = std::make_unique<WorldState>();
    EstateState& e = world->content.estate;
    for (uint8_t k = 0; k < 8; ++k) {
        EstateBuilding b;
        b.building_id = k;
        b.tier = static_cast<uint8_t>(3 + 2 * k);
        b.upgrade_stone = 1000;
        b.upgrade_timber = 800;
        e.buildings.push_back(b);
    }
    const size_t workers = static_cast<size_t>(state.range(0));
    e.workers.resize(workers);
    for (size_t i = 0; i < workers; ++i) {
        EstateWorker& w = e.workers[i];
        w.worker_id = static_cast<uint32_t>(i + 1);
        w.name = "Goblin " + std::to_string(i);
        w.building_index = static_cast<uint8_t>(i % 10 < 8 ? i % 10 : 0xFF);
        w.worker_u16 = static_cast<uint16_t>(i * 7 % 90);
        w.level = static_cast<uint8_t>(1 + i % 30);
    }
    ui.actions.facility_page = 4;
    const EstateTabFrame frame{22.0f, 1876.0f, 138.0f, 920.0f, 0, 1, 1, 0, 1};
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::optional<EstateHoverCard> hover;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        ui_draw_estate_facilities_tab(ui, quads, regions, *world, frame, 300.0f, 400.0f, hover);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_EstateFacilitiesTab)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
