// One settings-window frame with a one-letter search over every section (the window's heaviest
// frame: seven catalog copies, every text compared, the longest list) against the same window
// showing one section without a search. The budget is 100 us, 3.6 % of the 2.78 ms frame of a
// 360 FPS cap: divide the search frame's time by it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/settings_rows_catalog.h"
#include "shader_ui/panels/settings_window/settings_window.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

std::unique_ptr<UiState> bench_ui() {
    auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    if (!atlas) return nullptr;
    auto ui = std::make_unique<UiState>(ui_state_create(std::move(*atlas)));
    ui->auth.on_account_screens = false;
    ui->settings_open = true;
    return ui;
}

void run_frames(benchmark::State& state, UiState& ui) {
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    float time = 1.0f;
    auto frame = [&] {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.clip_entries.clear();
        ui_panel_settings(ui, quads, regions, blockers, 1920.0f, 1080.0f, time, 900.0f, 500.0f);
        time += 0.0028f;
    };
    frame();  // warms the glyph cache
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(quads.data());
    }
}

void BM_SettingsFrameOneLetterSearch(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    ui->settings_block.search_query.assign(1, 'e');
    run_frames(state, *ui);
}
BENCHMARK(BM_SettingsFrameOneLetterSearch)->Unit(benchmark::kMicrosecond);

// Baseline: the same window on one section, no search.
void BM_SettingsFrameSection(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    ui->settings_block.selected_section = 1;
    run_frames(state, *ui);
}
BENCHMARK(BM_SettingsFrameSection)->Unit(benchmark::kMicrosecond);

void BM_SettingsSectionRows(benchmark::State& state) {
    for (auto _ : state) {
        for (uint64_t section = 0; section <= 7; ++section) {
            auto rows = settings_section_rows(section, false, 0);
            benchmark::DoNotOptimize(rows.data());
        }
    }
}
BENCHMARK(BM_SettingsSectionRows);

}  // namespace
}  // namespace zo
