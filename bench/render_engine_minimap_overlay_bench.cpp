// The minimap overlay at 1920 x 1080 with the TAB map open, 300 and 600 markers (monsters, NPCs,
// portals, party members in equal shares spread over the corner view and the TAB map), against a
// baseline that pushes the same number of sprites and centred labels straight through the UI core
// (no fades, placement or clustering). The overlay should stay under 0.3 ms a call at 300 markers,
// and doubling the markers should cost at most about 4x (the placement scans are linear in the
// boxes already placed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "render_engine/hud/minimap/overlay_ui.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

UiState& overlay_bench_ui() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        for (const char* key : {"ui:marker_spot", "ui:marker_portal", "ui:marker_npc", "ui:marker_guard",
                                "ui:marker_party", "ui:marker_player", "ui:marker_waypoint", "ui:marker_nav_chevron"}) {
            RgbaImage img{8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)};
            if (!ui_atlas_insert_image(*atlas, key, img)) std::abort();
        }
        auto* state = new UiState(ui_state_create(std::move(*atlas)));
        state->auth.on_account_screens = false;
        return state;
    }();
    return *ui;
}

struct OverlayBenchWorld {
    MinimapState minimap;
    std::vector<PartyMember> party;
    MinimapOverlayInputs in;
};

// Markers on a spiral round the hero: the inner ones land on the corner panel, all on the TAB map.
OverlayBenchWorld overlay_bench_world(size_t markers) {
    OverlayBenchWorld w;
    w.minimap.map_id = 3;
    w.minimap.tab_fade = 1.0f;
    w.minimap.tab_zoom = 1.0f;
    const glm::vec2 hero{128.0f, 128.0f};
    for (size_t i = 0; i < markers; ++i) {
        const float a = 2.399963f * static_cast<float>(i);
        const float r = 3.0f + 0.9f * std::sqrt(static_cast<float>(i)) * 5.0f;
        const glm::vec2 p = hero + r * glm::vec2(std::cos(a), std::sin(a));
        const std::string name = "Marker " + std::to_string(i % 37);
        switch (i % 4) {
        case 0: w.minimap.monsters.push_back({.name = name, .position = p, .level = 20, .quantity = 4, .single = uint8_t(i % 16 == 0)}); break;
        case 1: w.minimap.npcs.push_back({.name = i % 3 ? name : "Gate Guard", .position = p, .is_merchant = i % 5 == 0}); break;
        case 2: w.minimap.portal_labels.push_back({"Entrance to " + name, p}); break;
        default: {
            PartyMember m;
            m.name = name;
            m.pos_x = static_cast<int32_t>(p.x);
            m.pos_y = static_cast<int32_t>(p.y);
            w.party.push_back(m);
        }
        }
    }
    w.minimap.route = {hero + glm::vec2(10, 0), hero + glm::vec2(20, 15), hero + glm::vec2(40, 30)};
    w.minimap.marker = {1, 168, 158};
    w.in.screen_width = 1920.0f;
    w.in.screen_height = 1080.0f;
    w.in.hero = hero;
    w.in.camera_pitch = 0.9f;
    w.in.hero_name = "Aldric";
    w.in.frame_rate = 60.0f;
    w.in.party = w.party;
    return w;
}

void BM_MinimapOverlay(benchmark::State& state) {
    UiState& ui = overlay_bench_ui();
    OverlayBenchWorld w = overlay_bench_world(static_cast<size_t>(state.range(0)));
    w.in.party = w.party;
    MinimapOverlayScratch scratch = minimap_overlay_scratch_new();
    std::vector<UiQuad> quads;
    quads.reserve(16384);
    for (auto _ : state) {
        quads.clear();
        minimap_draw_overlay(w.minimap, ui, w.in, scratch, quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_MinimapOverlay)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

// Baseline: one sprite and one centred label per marker, no tests at all.
void BM_MinimapOverlayBaseline(benchmark::State& state) {
    UiState& ui = overlay_bench_ui();
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<UiQuad> quads;
    quads.reserve(16384);
    for (auto _ : state) {
        quads.clear();
        for (size_t i = 0; i < n; ++i) {
            const float x = 200.0f + static_cast<float>(i % 40) * 40.0f, y = 100.0f + static_cast<float>(i / 40) * 50.0f;
            ui_push_atlas_quad(ui, quads, "ui:marker_spot", UiRect{x - 8.0f, y - 8.0f, 16.0f, 16.0f}, glm::vec4(1.0f));
            ui_draw_text_centered(ui, quads, "Marker 12 (Lv.20) x4", x, y - 10.0f, kTextStyleSemiBold, 13.8f,
                                  glm::vec4(1.0f));
        }
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_MinimapOverlayBaseline)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
