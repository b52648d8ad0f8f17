// One UI state with the built-in fonts and a few test pictures, built once per test program (the
// atlas warm-up takes a while); each test starts from a fresh state around that atlas, since the
// program's tests run one after another in one process.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/ui_state.h"

namespace zo::test {

// Pictures the tests draw, with their sizes in texels.
struct TestPicture {
    std::string_view key;
    uint32_t w, h;
};
inline constexpr TestPicture kTestPictures[] = {
    {"ui:test_icon", 40, 20},         {"ui:nameplate_frame_01", 200, 40}, {"ui:badge_arena", 32, 32},
    {"ui:badge_hunter", 32, 32},      {"ui:art_test", 200, 100},           {"ui:test_bar", 100, 20},
    {"ui:test_frame", 64, 64},        {"ui:guild_custom_logo", 96, 96},
};

inline UiState& shared_ui() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        for (const auto& p : kTestPictures) {
            RgbaImage img{p.w, p.h, std::vector<uint8_t>(size_t{p.w} * p.h * 4, 200)};
            if (!ui_atlas_insert_image(*atlas, p.key, img)) std::abort();
        }
        return new UiState(ui_state_create(std::move(*atlas)));
    }();
    return *ui;
}

struct UiFixture : ::testing::Test {
    UiState& ui = shared_ui();
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    void SetUp() override {
        ui = ui_state_create(std::move(ui.text_atlas));
        ui.nameplate_targets.clear();
        ui.card_hover.clear();
        ui.item_icon_queue.clear();
        ui.loot_label_mode = false;
        ui.scrollbar_drag = ScrollbarDrag{};
        ui.frame_dt = kFrameDtDefault;
        ui.custom_logo_active = false;
        ui.custom_logo_frames.clear();
        ui.offline_guild_name.clear();
    }
    // Quads with the given shader id (geom_params.w).
    size_t count_shader(float id) const {
        return static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) { return q.geom_params.w == id; }));
    }
};

inline bool same_quads(const std::vector<UiQuad>& a, const std::vector<UiQuad>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].rect != b[i].rect || a[i].uv_rect != b[i].uv_rect || a[i].color != b[i].color ||
            a[i].border_color != b[i].border_color || a[i].geom_params != b[i].geom_params ||
            a[i].shader_params != b[i].shader_params)
            return false;
    return true;
}

}  // namespace zo::test
