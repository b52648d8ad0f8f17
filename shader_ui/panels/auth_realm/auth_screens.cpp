#include "shader_ui/panels/auth_realm/auth_screens.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/auth_realm/auth_screen_state.h"
#include "shader_ui/panels/auth_realm/auth_style.h"
#include "shader_ui/panels/auth_realm/character_screen.h"
#include "shader_ui/panels/auth_realm/login_form.h"
#include "shader_ui/panels/version_record.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kAccentLine{0.645f, 0.525f, 0.335f, 0.92f};
constexpr glm::vec4 kBody{0.90f, 0.87f, 0.82f, 1.0f};
constexpr glm::vec4 kThird{0.78f, 0.75f, 0.70f, 1.0f};
constexpr glm::vec4 kVersionColour{0.62f, 0.59f, 0.55f, 0.9f};
constexpr glm::vec4 kDanger{0.96f, 0.52f, 0.42f, 1.0f};

void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float sub_style) {
    UiQuad q;
    q.rect = {r.x, r.y, r.w, r.h};
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = glm::vec4(1.0f);
    q.geom_params = {0.0f, 0.0f, 0.0f, kWidgetShader};
    q.shader_params = {0.0f, 17.0f, sub_style, 0.0f};
    quads.push_back(q);
}

void backdrop(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H) {
    ui_push_solid_quad_params(ui, quads, {0.0f, 0.0f, W, H}, {0.015f, 0.014f, 0.013f, 0.72f}, glm::vec4(0.0f), 0.0f);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), 0.0f, 0.0f, W, H});
}

void standby_screen(UiState& ui, std::vector<UiQuad>& quads, float W, float H) {
    const float w = 460.0f;
    const float x = std::round(std::max((W - w) / 2.0f, 8.0f));
    const float y = std::round(std::max((H - 150.0f) / 2.0f, 8.0f));
    ui_modal_title(ui, quads, {x, y, w, 58.0f}, ui.auth.realm_name, "REALM STANDBY", kUiGold);
    ui_modal_frame(ui, quads, {x, y + 66.0f, w, 72.0f}, "CONNECTING", "Waiting for the realm server to come online.",
                   kStandbyThirdLine);
}

void delete_account_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H,
                          glm::vec2 cursor) {
    const AuthScreenState& a = ui.auth;
    backdrop(ui, quads, regions, W, H);
    const float w = 460.0f;
    const float h = 300.0f;
    const float x = std::round(std::max((W - w) / 2.0f, 8.0f));
    const float y = std::round(std::max((H - h) / 2.0f, 8.0f));
    ui_title_bar(ui, quads, {x, y, w, h}, 34.0f, "Delete Account");
    ui_modal_title(ui, quads, {x + 18.0f, y + 48.0f, w - 36.0f, 58.0f}, "PERMANENT ACTION", "DELETE THIS ACCOUNT",
                   kDanger);
    ui_modal_frame(ui, quads, {x + 18.0f, y + 114.0f, w - 36.0f, 58.0f}, "WHAT IS REMOVED",
                   "Every character, item and the account vault.", std::nullopt);
    ui_auth_text_field(ui, quads, regions, {x + 18.0f, y + 182.0f, w - 36.0f, 36.0f}, a.delete_account_text,
                       "Type DELETE to confirm...", 25, 0.0f, cursor);
    ui_draw_text_fit_centered(ui, quads, a.status, x + w / 2.0f, y + 230.0f, w - 36.0f, 0, 11.0f,
                              a.status_is_error ? kDanger : kThird, true);
    const UiRect cancel{x + 18.0f, y + 246.0f, 150.0f, 38.0f};
    ui_framed_button(ui, quads, regions, cancel, "CANCEL", 11.5f, 6, true,
                     make_ui_action(UiActionKind::AccountDeleteCancel), cursor);
    const UiRect confirm{x + 180.0f, y + 246.0f, w - 198.0f, 38.0f};
    ui_small_button(ui, quads, regions, confirm, a.busy ? "DELETING..." : "PERMANENTLY DELETE", 12.0f, 0.0f, 1.0f,
                    kButtonLabel, make_ui_action(UiActionKind::AccountDeleteConfirm), ui_point_in(confirm, cursor));
}

}  // namespace

void ui_panel_auth_screens(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>&, float W, float H, WorldState& world, glm::vec2 cursor) {
    const AuthScreenState& a = ui.auth;
    if (a.logged_in) {
        ui_panel_character_screen(ui, quads, regions, W, H, cursor);
        if (a.delete_account_open) delete_account_modal(ui, quads, regions, W, H, cursor);
    } else if (a.realm_standby) {
        standby_screen(ui, quads, W, H);
    } else {
        ui_panel_login_form(ui, quads, regions, W, H, cursor, world.clock.unix_ms());
    }
    // The character screen draws its own EXIT GAME beside LOG OUT.
    if (!a.logged_in) ui_auth_exit_button(ui, quads, regions, W, H, std::nullopt, cursor);
    const float baseline = std::max(H - 29.0f, 16.0f);
    ui_draw_text(ui, quads, client_version_label(), 24.0f, std::round(baseline), 0, 10.5f, kVersionColour,
                 glm::vec4(0.0f));
}

void ui_auth_fade(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float,
                  float, WorldState&, glm::vec2) {}

void ui_modal_title(UiState& ui, std::vector<UiQuad>& quads, UiRect r, std::string_view heading, std::string_view title,
                    glm::vec4 title_colour) {
    card(ui, quads, r, 2.0f);
    ui_push_solid_quad_params(ui, quads, {r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, 2.0f}, kAccentLine, glm::vec4(0.0f), 0.0f);
    const float cx = r.x + r.w * 0.5f;
    ui_draw_text_fit_centered(ui, quads, heading, cx, r.y + 19.0f, r.w - 28.0f, 1, 10.6f, kUiBronze, false);
    ui_draw_text_fit_centered(ui, quads, title, cx, r.y + r.h - 18.0f, r.w - 24.0f, 1, 13.0f, title_colour, true);
}

void ui_modal_frame(UiState& ui, std::vector<UiQuad>& quads, UiRect r, std::string_view title, std::string_view body,
                    std::optional<std::string_view> third) {
    card(ui, quads, r, 0.0f);
    ui_push_solid_quad_params(ui, quads, {r.x, r.y, 3.0f, r.h}, kAuthAccent, glm::vec4(0.0f), 0.0f);
    const float x = r.x + 16.0f;
    const float width = std::max(r.w - 28.0f, 60.0f);
    ui_draw_text_fit(ui, quads, title, x, r.y + 16.0f, width, 1, 10.6f, kUiBronze, false);
    if (third) {
        ui_draw_text_fit(ui, quads, body, x, r.y + 35.0f, width, 0, 11.5f, kBody, true);
        ui_draw_text_fit(ui, quads, *third, x, r.y + 53.0f, width, 0, 11.0f, kThird, true);
    } else {
        ui_draw_text_fit(ui, quads, body, x, r.y + 38.0f, width, 0, 11.8f, kBody, true);
    }
}

std::optional<uint8_t> auth_first_free_character_slot(const AuthScreenState& auth) {
    for (uint8_t s = 0; s < 5; ++s) {
        bool used = false;
        for (const auto& c : auth.characters) used = used || c.slot == s;
        if (!used) return s;
    }
    return std::nullopt;
}

}  // namespace zo
