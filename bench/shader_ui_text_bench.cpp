// The world overlay's cost per frame: the nameplate pass over 200 monsters and 100 players in view
// against a baseline that pushes the same number of quads without any text layout, one
// ui_draw_text call with its glyphs cached, and the shrink-to-fit of a 100 KB text beside the
// step loop it replaced.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "shader_ui/world_nameplates.h"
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

// 200 monsters (one in ten a boss) and 100 players with guilds and titles, all within the radius.
std::unique_ptr<WorldState> crowded_world() {
    auto world = std::make_unique<WorldState>();
    world->hero.position = {128, 0, 128};
    world->hero.name = "Hero";
    for (int i = 0; i < 200; ++i) {
        WorldEntity e;
        e.id = i + 1;
        e.type_id = i % 10 == 0 ? 12 : 44;
        e.is_monster = 1;
        e.level = 30 + i % 70;
        e.display_name = i % 10 == 0 ? "Skeleton King" : "Cursed Goblin";
        e.hp = 1000 + i;
        e.max_hp = 5000;
        e.position = {128.0f + static_cast<float>(i % 20) * 0.5f, 0, 128.0f + static_cast<float>(i / 20) * 0.5f};
        world->entities.entities.push_back(e);
    }
    for (int i = 0; i < 100; ++i) {
        RemotePlayer p;
        p.record.player_id = 1000 + i;
        p.record.name = "Player" + std::to_string(i);
        p.record.visible = true;
        p.record.hp = 12005 + i;
        p.record.max_hp = 1234567;
        p.record.guild_name = "Knights";
        p.record.title = "Dragon Slayer";
        p.position = {120.0f + static_cast<float>(i % 10), 0, 120.0f + static_cast<float>(i / 10)};
        world->remote_players.push_back(p);
    }
    return world;
}

OverlayServices bench_services() {
    OverlayServices s = default_overlay_services();
    s.project = [](const CameraState&, glm::vec3 p, glm::vec2) {
        return ScreenProjection{true, {p.x * 6.0f, p.z * 4.0f}};
    };
    s.can_attack_player = [](const WorldState&, const RemotePlayer&) { return false; };
    return s;
}

void BM_NameplatePass(benchmark::State& state) {
    UiState& ui = bench_ui();
    const auto world = crowded_world();
    const OverlayServices services = bench_services();
    std::vector<UiQuad> quads;
    quads.reserve(16384);
    ui_draw_world_nameplates(ui, quads, *world, 1920, 1080, services);  // warms every glyph
    const size_t per_frame = quads.size();
    for (auto _ : state) {
        quads.clear();
        ui_draw_world_nameplates(ui, quads, *world, 1920, 1080, services);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(per_frame);
}
BENCHMARK(BM_NameplatePass)->Unit(benchmark::kMicrosecond);

// Baseline: the same number of quads pushed one by one, with no layout, measuring or lookups.
void BM_PushSameQuadCount(benchmark::State& state) {
    UiState& ui = bench_ui();
    const auto world = crowded_world();
    const OverlayServices services = bench_services();
    std::vector<UiQuad> quads;
    quads.reserve(16384);
    ui_draw_world_nameplates(ui, quads, *world, 1920, 1080, services);
    const size_t n = quads.size();
    for (auto _ : state) {
        quads.clear();
        for (size_t i = 0; i < n; ++i) {
            UiQuad q;
            q.rect = glm::vec4(static_cast<float>(i), 1.0f, 8.0f, 12.0f);
            q.geom_params.w = 11.0f;
            quads.push_back(q);
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(n);
}
BENCHMARK(BM_PushSameQuadCount)->Unit(benchmark::kMicrosecond);

void BM_DrawTextCached(benchmark::State& state) {
    UiState& ui = bench_ui();
    std::vector<UiQuad> quads;
    quads.reserve(256);
    const std::string text = "[BOSS] Lv.99  Skeleton King 12,345 / 67,890";
    ui_draw_text(ui, quads, text, 10, 20, 1, 12.2f, glm::vec4(1), kHaloStandard);
    for (auto _ : state) {
        quads.clear();
        ui_draw_text(ui, quads, text, 10, 20, 1, 12.2f, glm::vec4(1), kHaloStandard);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_DrawTextCached);

// A 100 KB name from the server in a 214 px row at 12.6 px: the fit settles on the floor.
std::string hundred_kb_name() { return std::string(100'000, 'N'); }

// The step loop the fitter replaced: the whole text measured at every half point.
void BM_FitText100KBStepLoop(benchmark::State& state) {
    UiState& ui = bench_ui();
    const std::string text = hundred_kb_name();
    for (auto _ : state) {
        float size = 12.6f;
        while (ui_measure_text(ui.text_atlas, 1, size, text) > 214.0f) {
            size = std::max(size - 0.5f, kFitMinSize);
            if (size <= kFitMinSize + 0.01f) break;
        }
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_FitText100KBStepLoop)->Unit(benchmark::kMicrosecond);

void BM_FitText100KB(benchmark::State& state) {
    UiState& ui = bench_ui();
    const std::string text = hundred_kb_name();
    for (auto _ : state) benchmark::DoNotOptimize(ui_fit_text_size(ui, text, 214.0f, 1, 12.6f));
}
BENCHMARK(BM_FitText100KB)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
