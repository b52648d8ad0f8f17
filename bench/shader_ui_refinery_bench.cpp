// The arcane refinery window at 1920 x 1080 over a hero with 2,000 items (half in the bag, the
// target near the end, each with a model): the whole list is walked every frame, icons are queued
// for the visible rows only. Target: at most 0.3 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/refinery_window.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& refinery_bench_ui() {
    static UiState* ui = [] {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!a) std::abort();
        return new UiState(ui_state_create(std::move(*a)));
    }();
    return *ui;
}

void BM_RefineryWindow(benchmark::State& state) {
    UiState& ui = refinery_bench_ui();
    ui.auth.on_account_screens = false;
    ui.refinery_open = true;
    auto world = std::make_unique<WorldState>();
    const size_t items = static_cast<size_t>(state.range(0));
    world->inventory.resize(items);
    for (size_t i = 0; i < items; ++i) {
        ItemRecord& it = world->inventory[i];
        it.uid = "it" + std::to_string(i);
        it.display_name = "Refinery Gear " + std::to_string(i);
        it.type_id = static_cast<int32_t>(1 + i % 40);
        it.location = static_cast<uint8_t>(i % 2);
        it.level = static_cast<uint8_t>(i % 16);
        it.model_path = "items/swords/Blade" + std::to_string(i % 40) + "/blade.oxmesh";
    }
    ui.actions.refinery_a = world->inventory[items - 1].uid;
    ui.actions.refinery_b = world->inventory[items - 3].uid;
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_clear_item_icons(ui);
        ui_draw_refinery(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, {700.0f, 500.0f});
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_RefineryWindow)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
