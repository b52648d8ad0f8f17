#include "shader_ui/panels/center_banner.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr float kBannerTitleSize = 23.0f;
constexpr float kBannerTitleSpacing = 1.8f;
constexpr float kBannerSubtitleSize = 13.8f;
constexpr uint8_t kBannerRegular = 0;
constexpr uint8_t kBannerSemiBold = 1;

}  // namespace

float ui_notice_opacity(float remaining, float duration) {
    const float c = hud_finite(remaining);
    if (!(c > 0.001f)) return 0.0f;
    // A very short notice still fades as if it lasted half a second.
    const float d = std::max(hud_finite(duration), 0.5f);
    const float e = std::clamp(d - c, 0.0f, d);
    const float a = std::clamp(std::min({e / 0.45f, 1.0f, c / 0.75f}), 0.0f, 1.0f);
    return a * a * (3.0f - 2.0f * a);
}

void ui_draw_center_banner(UiState& ui, std::vector<UiQuad>& quads, float screen_w, float screen_h,
                           std::string_view title, std::string_view subtitle, float alpha) {
    if (!(alpha > 0.005f)) return;
    const float op = std::min(alpha, 1.0f);
    const float W = hud_finite(screen_w);
    const float s = std::clamp(hud_finite(screen_h) / 1080.0f, 0.95f, 2.0f);
    const float top = ui.auth.on_account_screens ? hud_round(std::max(84.0f * s, 80.0f))
                                                 : hud_round(std::max(104.0f * s, 102.0f));

    const float spaced_w =
        ui_measure_text_spaced(ui, kBannerSemiBold, kBannerTitleSize, title, kBannerTitleSpacing);
    const float title_w = std::ceil(spaced_w);
    const bool has_subtitle = !subtitle.empty();
    const float sub_w = has_subtitle ? ui_measure_text(ui.text_atlas, kBannerRegular, kBannerSubtitleSize, subtitle) : 0.0f;
    const float plate_h = has_subtitle ? 126.0f : 94.0f;
    const float content = std::max(title_w, sub_w);
    const float bar_w = hud_round(std::clamp(content + 116.0f, 360.0f, 680.0f));
    const float plate_w = hud_round(std::clamp(bar_w + 140.0f, 480.0f, 820.0f));
    const float cx = hud_round(W * 0.5f);
    const float cy = hud_round(top + 54.0f);

    // The soft edge: the shader feathers the plate by the two values in its effect slots.
    quads.push_back(hud_quad(ui, {hud_round(cx - plate_w * 0.5f), hud_round(cy - plate_h * 0.5f), plate_w, plate_h},
                             glm::vec4(0.02f, 0.019f, 0.022f, 0.44f * op), glm::vec4(0.0f), glm::vec3(0.0f),
                             kHudModeSolid, glm::vec4(0.0f, 2.0f, 0.0f, 1.85f)));
    quads.push_back(hud_quad(ui, {hud_round(cx - bar_w * 0.5f), hud_round(cy - 5.5f), std::max(bar_w, 32.0f), 11.0f},
                             glm::vec4(0.863f, 0.694f, 0.361f, 0.96f * op), glm::vec4(0.0f), glm::vec3(0.0f),
                             kHudModeWidget, glm::vec4(0.0f, kHudWidgetDivider, 0.0f, 0.0f)));

    const float title_base = ui_text_baseline_for_centre(ui, kBannerSemiBold, kBannerTitleSize, cy - 26.0f);
    ui_draw_text_spaced(ui, quads, title, cx - spaced_w * 0.5f, title_base, kBannerSemiBold, kBannerTitleSize,
                        kBannerTitleSpacing, glm::vec4(0.945f, 0.825f, 0.565f, op), kHaloTitle);
    if (has_subtitle) {
        const float sub_base = ui_text_baseline_for_centre(ui, kBannerRegular, kBannerSubtitleSize, cy + 24.0f);
        ui_draw_text(ui, quads, subtitle, cx - sub_w * 0.5f, sub_base, kBannerRegular, kBannerSubtitleSize,
                     glm::vec4(0.955f, 0.93f, 0.89f, 0.98f * op), kHaloStandard);
    }
}

}  // namespace zo
