// The premium shop's NICKNAME FX frame on a 1920 x 2400 screen, tall enough that all 30 effect cards
// are in view: the whole window (header, tabs, showcase, page, hero preview) with nothing owned,
// then with 12 effects owned (18 cards and a 12-row collection), against the same window on the
// BAG & VAULT tab, the lightest page. The page alone is measured too. Glyphs are cached after the
// first iteration. Target: the NICKNAME FX frame at most 1 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/premium_shop_ui/premium_shop_window.h"
#include "shader_ui/panels/premium_shop_ui/shop_name_catalog_pages.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kW = 1920.0f;
constexpr float kH = 2400.0f;

UiState& shop_bench_ui() {
    static UiState* ui = [] {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!a) std::abort();
        return new UiState(ui_state_create(std::move(*a)));
    }();
    return *ui;
}

void shop_frame(benchmark::State& state, uint8_t tab, uint32_t owned_nicks) {
    UiState& ui = shop_bench_ui();
    auto world = std::make_unique<WorldState>();
    world->hero.name = "Dodiduzer";
    world->owned_nick_styles = owned_nicks;
    world->local_player.name_style = owned_nicks ? 21 : 0;
    ui.premium_shop_open = true;
    ui.auth.on_account_screens = false;
    ui.premium_shop_tab = tab;
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui_panel_premium_shop_window(ui, quads, regions, blockers, kW, kH, *world, {400.0f, 900.0f});
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
    state.counters["regions"] = static_cast<double>(regions.size());
}

void BM_ShopFrameBagVault(benchmark::State& state) { shop_frame(state, 1, 0); }
void BM_ShopFrameNickFxNothingOwned(benchmark::State& state) { shop_frame(state, 2, 0); }
// Effects 1..12 owned: 18 cards left in the catalog, 12 rows in the collection.
void BM_ShopFrameNickFxTwelveOwned(benchmark::State& state) { shop_frame(state, 2, (1u << 12) - 1u); }
BENCHMARK(BM_ShopFrameBagVault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopFrameNickFxNothingOwned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopFrameNickFxTwelveOwned)->Unit(benchmark::kMicrosecond);

void BM_NickFxPageAlone(benchmark::State& state) {
    UiState& ui = shop_bench_ui();
    auto world = std::make_unique<WorldState>();
    world->hero.name = "Dodiduzer";
    const UiRect page = shop_layout(kW, kH).page;
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        ui_draw_nick_fx_catalog(ui, quads, regions, page, *world, {400.0f, 900.0f}, 0);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
    state.counters["cards"] = static_cast<double>(regions.size());
}
BENCHMARK(BM_NickFxPageAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
