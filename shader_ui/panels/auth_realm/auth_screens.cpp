#include "shader_ui/panels/auth_realm/auth_screens.h"

#include "shader_ui/panels/auth_realm/auth_screen_state.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {

void ui_panel_auth_screens(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                           float, WorldState&, glm::vec2) {}

void ui_auth_fade(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                  float, WorldState&, glm::vec2) {}

void ui_modal_title(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view kicker,
                    std::string_view heading, uint8_t style) {
    const float cx = rect.x + rect.w * 0.5f;
    ui_draw_text_fit_centered(ui, quads, kicker, cx, rect.y + 14.0f, rect.w, 1, 10.6f, kUiBronze, true);
    ui_draw_text_fit_centered(ui, quads, heading, cx, rect.y + 38.0f, rect.w, style, 17.0f, kUiIvory, false);
}

void ui_modal_frame(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view label,
                    std::string_view body, std::optional<std::string_view> extra) {
    ui_push_solid_quad_params(ui, quads, rect, {0.06f, 0.055f, 0.05f, 0.92f}, kUiHairline, 1.0f);
    ui_draw_text_fit(ui, quads, label, rect.x + 12.0f, rect.y + 12.0f, rect.w - 24.0f, 1, 9.8f, kUiBronze, true);
    const float body_h = extra ? rect.h - 40.0f : rect.h - 24.0f;
    ui_draw_text_in_rect(ui, quads, body, {rect.x + 12.0f, rect.y + 22.0f, rect.w - 24.0f, body_h}, 0, 11.5f, kUiLight, 0,
                         false);
    if (extra) ui_draw_text_fit(ui, quads, *extra, rect.x + 12.0f, rect.y + rect.h - 10.0f, rect.w - 24.0f, 0, 10.6f,
                                kUiGold, true);
}

std::optional<uint8_t> auth_first_free_character_slot(const AuthScreenState& auth) {
    for (uint8_t s = 0; s < 5; ++s) {
        bool used = false;
        for (const auto& c : auth.characters) used = used || c.slot == s;
        if (!used) return s;
    }
    return std::nullopt;
}

void ui_process_session_events(UiState&, WorldState&) {}

}  // namespace zo
