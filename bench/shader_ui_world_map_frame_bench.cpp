// One world-map frame (the map view plus the window with the seven-entry LOST TOWER panel open:
// every marker, chip and price resolves its destination through the moves catalog, about 60
// lookups) against its 100 µs budget, and the region mask's one-time decode against 60 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/teleport_ui.h"
#include "shader_ui/panels/world_map/world_map.h"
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

void BM_WorldMapFrame(benchmark::State& state) {
    UiState& ui = bench_ui();
    auto world = std::make_unique<WorldState>();
    world->local_player.level = 65;
    world->local_player.zen = 6000;
    ui.auth.on_account_screens = false;
    ui.right_window = WindowKind::WorldMap;
    ui.cursor_pos = {900.0f, 500.0f};
    teleport_panel_select(ui, 18);
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        const MapFocus focus = teleport_map_view(ui, 1920.0f, 1080.0f, *world);
        ui_panel_world_map(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, ui.cursor_pos);
        benchmark::DoNotOptimize(focus);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_WorldMapFrame)->Unit(benchmark::kMicrosecond);

void BM_RegionMaskDecode(benchmark::State& state) {
    for (auto _ : state) {
        WorldRegionMask mask = world_region_mask_decode(world_region_mask_png());
        benchmark::DoNotOptimize(mask.red.data());
    }
}
BENCHMARK(BM_RegionMaskDecode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
