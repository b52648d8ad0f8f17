// One frame of each account screen through the UI root, glyphs warm. The budget is 50 us, 2 % of
// the 2.78 ms frame at the 360 FPS cap: the reported time divided by 2780 us is the share. The
// baseline beside them is the account-notice frame, the cheapest account-side screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "net_protocol/request_builders_support.h"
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
    auto ui = std::make_unique<UiState>(ui_state_create(std::move(*atlas)));
    ui->auth.on_account_screens = true;
    return ui;
}

PlayerRecord hero(uint8_t slot) {
    PlayerRecord c;
    c.slot = slot;
    c.name = "Knight" + std::to_string(slot);
    c.class_name = "DarkKnight";
    c.level = 200 + slot;
    c.resets = slot;
    c.map_id = slot * 2;
    return c;
}

void run_frames(benchmark::State& state, UiState& ui, WorldState& world) {
    std::vector<UiQuad> quads;
    for (int i = 0; i < 3; ++i) {  // warms the glyphs and sizes the lists
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, world);
    }
    for (auto _ : state) {
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, world);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["share_of_360fps_frame"] =
        benchmark::Counter(2780e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::unique_ptr<WorldState> offline_world() {
    auto world = std::make_unique<WorldState>();
    world->net = test::make_offline_client();
    return world;
}

void BM_AccountNoticeBaseline(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    auto world = offline_world();
    ui->auth.enforcement = EnforcementNotice{"Account Suspended", "Botting.", 0, false, false};
    run_frames(state, *ui, *world);
}
BENCHMARK(BM_AccountNoticeBaseline)->Unit(benchmark::kMicrosecond);

void BM_LoginForm(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    auto world = offline_world();
    ui->auth.login = "player";
    ui->auth.password = "secret";
    ui->focused_field = 19;
    run_frames(state, *ui, *world);
}
BENCHMARK(BM_LoginForm)->Unit(benchmark::kMicrosecond);

void BM_LoginFormSuspended(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    auto world = offline_world();
    ui->auth.login_ban = LoginBanNotice{"Botting (2h 03m remaining).", 4'000'000'000'000};
    run_frames(state, *ui, *world);
}
BENCHMARK(BM_LoginFormSuspended)->Unit(benchmark::kMicrosecond);

void BM_RegisterForm(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    auto world = offline_world();
    ui->auth.register_mode = true;
    ui->auth.register_login = "newbie";
    ui->auth.register_email = "newbie@example.com";
    run_frames(state, *ui, *world);
}
BENCHMARK(BM_RegisterForm)->Unit(benchmark::kMicrosecond);

void BM_CharacterScreen(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    auto world = offline_world();
    ui->auth.logged_in = true;
    for (uint8_t s = 0; s < 4; ++s) ui->auth.characters.push_back(hero(s));
    ui->auth.selected_slot = 1;
    run_frames(state, *ui, *world);
}
BENCHMARK(BM_CharacterScreen)->Unit(benchmark::kMicrosecond);

void BM_CreateForm(benchmark::State& state) {
    auto ui = bench_ui();
    if (!ui) return state.SkipWithError("no atlas");
    auto world = offline_world();
    ui->auth.logged_in = true;
    ui->auth.create_form_open = true;
    ui->auth.create_name = "Frost";
    ui->auth.create_class = 2;
    run_frames(state, *ui, *world);
}
BENCHMARK(BM_CreateForm)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
