#include "shader_ui/panels/auth_realm/auth_screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/center_banner.h"
#include "shader_ui/panels/hud/hud_common.h"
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
constexpr glm::vec4 kVersionColour{0.82f, 0.79f, 0.74f, 0.88f};
constexpr glm::vec4 kAuthLabelGold{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kAuthStatusDim{0.62f, 0.58f, 0.51f, 1.0f};
constexpr glm::vec4 kAuthWarningSecond{0.715f, 0.685f, 0.645f, 1.0f};
constexpr uint8_t kAuthRegular = 0;
constexpr uint8_t kAuthSemiBold = 1;
// After a drop with nothing held the connection thread waits 1.2 s before it connects again.
constexpr float kStandbySignInGraceSeconds = 2.0f;

constexpr std::string_view kDeleteTitle = "Delete Entire Account";
constexpr std::string_view kDeleteHeading = "IRREVERSIBLE ACTION";
constexpr std::string_view kDeleteSubheading = "Permanent Account Erasure";
constexpr std::string_view kDeleteWarning1 = "Erases this account, all characters (0-5), items, Vault & Jewel Bank.";
constexpr std::string_view kDeleteWarning2 = "Disbands any Guild where your character is Guild Master.";
constexpr std::string_view kDeletePrompt = "Type 'DELETE' to confirm";
constexpr std::string_view kDeletePlaceholder = "Type DELETE here...";
constexpr std::string_view kDeleteConfirm = "PERMANENTLY DELETE";
constexpr std::string_view kDeleteBusy = "DELETING...";
constexpr std::string_view kDeleteCancel = "CANCEL";
constexpr std::string_view kDeleteHint = "Type DELETE and click PERMANENTLY DELETE to erase this account.";
constexpr int64_t kDeleteFieldId = 25;

constexpr std::string_view kStandbyTitle = "Server Offline";
constexpr std::string_view kStandbyHeading = "REALM CONNECTION STANDBY";
constexpr std::string_view kStandbySubheading = "Game Server Is Currently Offline";
constexpr std::string_view kStandbyCardTitle = "WHAT HAPPENED";
constexpr std::string_view kStandbyCardBody = "The realm is temporarily offline or restarting for an update.";
constexpr std::string_view kStandbyProbe = "Auto-reconnecting to realm";
constexpr std::string_view kStandbyLiveProbe = "LIVE PROBE";

void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float sub_style) {
    UiQuad q;
    q.rect = {r.x, r.y, r.w, r.h};
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = glm::vec4(1.0f);
    q.geom_params = {0.0f, 0.0f, 0.0f, kWidgetShader};
    q.shader_params = {0.0f, 17.0f, sub_style, 0.0f};
    quads.push_back(q);
}

void backdrop(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H,
              glm::vec4 colour) {
    ui_push_solid_quad_params(ui, quads, {0.0f, 0.0f, W, H}, colour, glm::vec4(0.0f), 0.0f);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), 0.0f, 0.0f, W, H});
}

// A window frame with a title bar of any height (the shared title bar stops at 34 px).
void auth_window_frame(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float bar, std::string_view title) {
    widget(ui, quads, r, glm::vec4(bar, 16.0f, 0.0f, 0.0f));
    ui_draw_text_fit(ui, quads, title, r.x + 16.0f, r.y + bar * 0.5f, std::max(r.w - 58.0f, 80.0f), kAuthSemiBold,
                     11.8f, kUiLight, true);
}

float auth_centred_origin(float screen, float size) { return std::round(std::max((screen - size) * 0.5f, 8.0f)); }

void standby_screen(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H,
                    WorldState& world, glm::vec2 cursor) {
    // The login form stays visible but inert: nothing hovers, its regions are dropped and its
    // quads are dimmed with their hover glow switched off.
    const size_t first_quad = quads.size();
    const size_t first_region = regions.size();
    ui_panel_login_form(ui, quads, regions, W, H, glm::vec2(-1000.0f, -1000.0f), world.clock.unix_ms());
    std::optional<ClickRegion> sign_in;
    for (size_t i = first_region; i < regions.size(); ++i)
        if (regions[i].action.kind == UiActionKind::AuthSignIn) sign_in = regions[i];
    regions.resize(first_region);
    for (size_t i = first_quad; i < quads.size(); ++i) {
        quads[i].geom_params.z = -1.0f;
        quads[i].color.a *= 0.76f;
    }

    backdrop(ui, quads, regions, W, H, glm::vec4(0.014f, 0.013f, 0.012f, 0.54f));
    // A drop puts the standby over the form until the connection thread has tried again: a SIGN IN
    // click in that moment was meant for the form, and is taken (the sign-in waits for the
    // connection) rather than lost under the panel.
    const AuthScreenState& a = ui.auth;
    if (sign_in && a.standby_after_drop && a.standby_seconds < kStandbySignInGraceSeconds) regions.push_back(*sign_in);
    // The message that ended the session (an eviction, a refused automatic sign-in) says why the
    // player is here: it stays readable over the dimmed form, below the panel.
    if (ui.auth.session_ended_message) ui_login_form_status_line(ui, quads, W, H);
    const float px = auth_centred_origin(W, 476.0f);
    const float py = auth_centred_origin(H, 270.0f);
    auth_window_frame(ui, quads, {px, py, 476.0f, 270.0f}, 44.0f, kStandbyTitle);
    ui_modal_title(ui, quads, {px + 18.0f, py + 60.0f, 440.0f, 56.0f}, kStandbyHeading, kStandbySubheading, kUiLight);
    ui_modal_frame(ui, quads, {px + 18.0f, py + 124.0f, 440.0f, 68.0f}, kStandbyCardTitle, kStandbyCardBody,
                   kStandbyThirdLine);
    card(ui, quads, {px + 18.0f, py + 200.0f, 440.0f, 52.0f}, 1.0f);

    const float t = ui.auth.clock;
    const float v = std::sin(2.8f * t) * 0.14f + 0.86f;
    std::array<char, 40> line{};
    const std::string_view probe = format_on_stack(line, "{}{:.<{}}", kStandbyProbe, "", standby_dot_count(t));
    ui_draw_text_fit(ui, quads, probe, px + 34.0f, py + 218.0f, 330.0f, kAuthRegular, 11.5f,
                     glm::vec4(0.945f * v, 0.825f * v, 0.565f * v, 1.0f), false);
    const float live_w = ui_measure_text(ui.text_atlas, kAuthSemiBold, 10.6f, kStandbyLiveProbe);
    ui_draw_text(ui, quads, kStandbyLiveProbe, px + 442.0f - live_w,
                 ui_text_baseline_for_centre(ui, kAuthSemiBold, 10.6f, py + 218.0f), kAuthSemiBold, 10.6f, kAuthLabelGold,
                 kHaloStandard);

    ui_push_solid_quad_params(ui, quads, {px + 34.0f, py + 235.0f, 408.0f, 4.0f}, glm::vec4(0.075f, 0.07f, 0.064f, 1.0f),
                              kUiHairline, 1.0f);
    const float sweep = (std::sin(1.15f * t) * 0.5f + 0.5f) * 292.0f + px + 35.0f;
    ui_push_solid_quad_params(ui, quads, {sweep, py + 236.0f, 114.0f, 2.0f}, kUiBronze, glm::vec4(0.0f), 0.0f);
    ui_push_solid_quad_params(ui, quads, {sweep + 34.2f, py + 236.0f, 45.6f, 2.0f}, kUiGold, glm::vec4(0.0f), 0.0f);

    ui_auth_exit_button(ui, quads, regions, W, H, std::nullopt, cursor);
}

void delete_account_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H,
                          glm::vec2 cursor) {
    const AuthScreenState& a = ui.auth;
    backdrop(ui, quads, regions, W, H, glm::vec4(0.02f, 0.018f, 0.016f, 0.74f));
    const float mx = auth_centred_origin(W, 468.0f);
    const float my = auth_centred_origin(H, 334.0f);
    auth_window_frame(ui, quads, {mx, my, 468.0f, 334.0f}, 34.0f, kDeleteTitle);
    UiRect close{mx + 436.0f, my + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close, make_ui_action(UiActionKind::AccountDeleteCancel), cursor);
    ui_modal_title(ui, quads, {mx + 18.0f, my + 60.0f, 432.0f, 50.0f}, kDeleteHeading, kDeleteSubheading, kUiGold);

    card(ui, quads, {mx + 18.0f, my + 116.0f, 432.0f, 62.0f}, 0.0f);
    ui_push_solid_quad_params(ui, quads, {mx + 18.0f, my + 116.0f, 3.0f, 62.0f}, kAuthAccent, glm::vec4(0.0f), 0.0f);
    ui_push_solid_quad_params(ui, quads, {mx + 33.0f, my + 135.0f, 4.0f, 4.0f}, kUiBronze, glm::vec4(0.0f), 0.0f);
    ui_push_solid_quad_params(ui, quads, {mx + 33.0f, my + 157.0f, 4.0f, 4.0f}, kUiBronze, glm::vec4(0.0f), 0.0f);
    ui_draw_text_fit(ui, quads, kDeleteWarning1, mx + 44.0f, my + 137.0f, 394.0f, kAuthRegular, 10.8f, kUiLight, false);
    ui_draw_text_fit(ui, quads, kDeleteWarning2, mx + 44.0f, my + 159.0f, 394.0f, kAuthRegular, 10.8f, kAuthWarningSecond,
                     false);

    ui_draw_text(ui, quads, kDeletePrompt, mx + 20.0f, ui_text_baseline_for_centre(ui, kAuthSemiBold, 11.0f, my + 196.0f),
                 kAuthSemiBold, 11.0f, kAuthLabelGold, kHaloStandard);
    ui_auth_text_field(ui, quads, regions, {mx + 18.0f, my + 209.0f, 432.0f, 34.0f}, a.delete_account_text,
                       kDeletePlaceholder, kDeleteFieldId, 0.0f, cursor);

    const UiRect confirm{mx + 18.0f, my + 256.0f, 211.0f, 36.0f};
    if (auth_delete_confirmation_ok(a.delete_account_text)) {
        const std::string_view label = a.realm_standby ? kRealmDownButton : a.busy ? kDeleteBusy : kDeleteConfirm;
        ui_small_button(ui, quads, regions, confirm, label, 11.0f, 0.0f, 1.0f, kButtonLabel,
                        make_ui_action(UiActionKind::AccountDeleteConfirm), ui_point_in(confirm, cursor));
    } else {
        ui_framed_button(ui, quads, regions, confirm, kDeleteConfirm, 11.0f, 7, false,
                         make_ui_action(UiActionKind::NoAction), cursor);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), confirm.x, confirm.y, confirm.w, confirm.h});
    }
    ui_framed_button(ui, quads, regions, {mx + 239.0f, my + 256.0f, 211.0f, 36.0f}, kDeleteCancel, 11.0f, 6, true,
                     make_ui_action(UiActionKind::AccountDeleteCancel), cursor);

    const std::string_view status = a.realm_standby ? kRealmNotAnswering
                                    : a.status.empty() || a.status == kAuthStatusEnterLogin ? kDeleteHint
                                                                                             : std::string_view(a.status);
    ui_draw_text_fit_centered(ui, quads, status, mx + 234.0f, my + 312.0f, 428.0f, kAuthRegular, 10.5f,
                              a.status_is_error || a.realm_standby ? kUiGold : kAuthStatusDim, false);
}

}  // namespace

bool auth_delete_confirmation_ok(std::string_view text) {
    const std::string_view t = trim_unicode_white_space(text);
    return t.size() == 6 && ascii_iequals(t, "delete");
}

uint32_t standby_dot_count(float clock) {
    const float n = std::floor(2.2f * hud_finite(clock));
    if (!(n >= 0.0f) || n > 1.0e6f) return 0;
    return static_cast<uint32_t>(n) % 4u;
}

void ui_panel_auth_screens(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>&, float W, float H, WorldState& world, glm::vec2 cursor) {
    const AuthScreenState& a = ui.auth;
    ui_draw_text(ui, quads, client_version_label(), 24.0f,
                 ui_text_baseline_for_centre(ui, kAuthSemiBold, 10.5f, std::round(std::max(H - 29.0f, 16.0f))),
                 kAuthSemiBold, 10.5f, kVersionColour, kHaloStandard);
    if (a.logged_in && !a.delete_account_open) {
        ui_panel_character_screen(ui, quads, regions, W, H, cursor);
    } else if (a.logged_in) {
        // The character screen shows through the modal but takes no clicks.
        const size_t first_region = regions.size();
        ui_panel_character_screen(ui, quads, regions, W, H, cursor);
        regions.resize(first_region);
        delete_account_modal(ui, quads, regions, W, H, cursor);
    } else if (a.realm_standby) {
        standby_screen(ui, quads, regions, W, H, world, cursor);
    } else {
        ui_auth_exit_button(ui, quads, regions, W, H, std::nullopt, cursor);
        ui_panel_login_form(ui, quads, regions, W, H, cursor, world.clock.unix_ms());
    }
}

void ui_auth_fade(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>&, std::vector<UiRect>&, float W,
                  float H, WorldState&, glm::vec2) {
    const float alpha = ui_notice_opacity(ui.notice_remaining, ui.notice_duration);
    if (!(alpha > 0.005f)) return;
    ui_draw_center_banner(ui, quads, W, H, ui.notice_title, ui.notice_body, alpha);
}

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
