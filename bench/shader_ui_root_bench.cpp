// One UI root frame over the game screen with the least-form panels and two docked windows, and the
// same over the account-notice screen. The budget is the 2.78 ms frame of a 360 FPS cap: divide the
// reported time by it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/ui_root.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

std::unique_ptr<UiState> bench_ui() {
    auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    if (!atlas) return nullptr;
    return std::make_unique<UiState>(ui_state_create(std::move(*atlas)));
}

void run_frames(benchmark::State& state, UiState& ui, WorldState& world) {
    std::vector<UiQuad> quads;
    draw_ui_frame(ui, quads, 1920.0f, 1080.0f, world);  // sizes the lists
    for (auto _ : state) {
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, world);
        benchmark::DoNotOptimize(quads.data());
    }
}

void BM_RootGameScreen(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    auto world = std::make_unique<WorldState>();
    ui->auth.on_account_screens = false;
    ui->right_window = WindowKind::Inventory;
    ui->left_window = WindowKind::Character;
    run_frames(state, *ui, *world);
}
BENCHMARK(BM_RootGameScreen)->Unit(benchmark::kMicrosecond);

void BM_RootAccountNotice(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    auto world = std::make_unique<WorldState>();
    ui->auth.enforcement = EnforcementNotice{"Account Suspended", "Botting (3h remaining).", 0, false, false};
    run_frames(state, *ui, *world);
}
BENCHMARK(BM_RootAccountNotice)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
