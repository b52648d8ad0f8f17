#include "shader_ui/panels/event_banner.h"

#include <cmath>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr float kEbBadgeShader = 16.0f;
constexpr float kEbHexagonSubMode = 5.0f;
constexpr float kEbStateCrimson = 4.0f;
constexpr float kEbStateObsidianGold = 3.0f;

void eb_push_badge(const UiState& ui, std::vector<UiQuad>& quads, UiRect r, float state, float alpha) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
    q.geom_params = glm::vec4(2.0f, 2.0f, 0.0f, kEbBadgeShader);
    q.shader_params = glm::vec4(0.0f, 0.0f, state, kEbHexagonSubMode);
    quads.push_back(q);
}

}  // namespace

void ui_draw_event_banner(UiState& ui, std::vector<UiQuad>& quads, float cx, float cy, bool active, bool show_next,
                          std::string_view text, float alpha) {
    if (active) {
        const float y0 = cy - 38.0f;
        eb_push_badge(ui, quads, {std::round(cx - 111.0f), std::round(y0 - 21.0f), 222.0f, 42.0f}, kEbStateCrimson, alpha);
        ui_draw_text_fit_centered(ui, quads, "BLOOD MOON  \xE2\x80\xA2  2x EXP & DROP", cx, y0 - 7.5f, 190.0f, 1, 10.2f,
                                  glm::vec4(1.0f, 0.7f, 0.6f, alpha), true);
        ui_draw_text_fit_centered(ui, quads, text, cx, y0 + 8.0f, 110.0f, 1, 11.2f,
                                  glm::vec4(1.0f, 0.94f, 0.84f, alpha), true);
    } else if (show_next) {
        const float y0 = cy - 33.0f;
        eb_push_badge(ui, quads, {std::round(cx - 76.0f), std::round(y0 - 14.5f), 152.0f, 29.0f}, kEbStateObsidianGold,
                   alpha);
        ui_draw_text_fit_centered(ui, quads, "NEXT  \xE2\x80\xA2  EXP x2", cx, y0, 122.0f, 1, 10.6f,
                                  glm::vec4(0.97f, 0.87f, 0.56f, alpha), true);
    }
}

}  // namespace zo
