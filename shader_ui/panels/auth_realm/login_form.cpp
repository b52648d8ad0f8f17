#include "shader_ui/panels/auth_realm/login_form.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/utf8.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/auth_realm/auth_style.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr float kPanelWidth = 396.0f;
constexpr float kContentWidth = 360.0f;
constexpr glm::vec4 kPlaceholderColour{0.465f, 0.445f, 0.42f, 0.96f};
constexpr glm::vec4 kFocusedColour{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kValueColour{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kLabelColour{0.72f, 0.69f, 0.64f, 1.0f};
constexpr glm::vec4 kStatusColour{0.78f, 0.75f, 0.70f, 1.0f};
constexpr glm::vec4 kErrorColour{0.96f, 0.52f, 0.42f, 1.0f};
constexpr glm::vec4 kCardFill{0.07f, 0.064f, 0.058f, 0.94f};

void label(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float y) {
    ui_draw_text_fit(ui, quads, text, x, y, kContentWidth, 0, 11.0f, kLabelColour, true);
}

void status_line(UiState& ui, std::vector<UiQuad>& quads, float centre_x, float y) {
    const AuthScreenState& a = ui.auth;
    ui_draw_text_fit_centered(ui, quads, a.status, centre_x, y, 356.0f, 0, 11.0f,
                              a.status_is_error ? kErrorColour : kStatusColour, true);
}

void password_field(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                    const std::string& value, std::string_view placeholder, int64_t field, float reserve,
                    glm::vec2 cursor) {
    if (ui.auth.show_password) {
        ui_auth_text_field(ui, quads, regions, r, value, placeholder, field, reserve, cursor);
    } else {
        ui_auth_text_field(ui, quads, regions, r, ui_mask_password(value), placeholder, field, reserve, cursor);
    }
}

void show_hide_pill(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                    glm::vec2 cursor) {
    ui_pill_button(ui, quads, regions, {x, y, 50.0f, 24.0f}, ui.auth.show_password ? "Hide" : "Show", false,
                   make_ui_action(UiActionKind::AuthToggleShowPassword), cursor);
}

// Buttons and the remember row react to the cursor only inside the content column.
bool hover(UiRect r, glm::vec2 cursor, float c, float right) {
    return cursor.x >= c && cursor.x <= right && ui_point_in(r, cursor);
}

void suspension_card(UiState& ui, std::vector<UiQuad>& quads, float c, float t, int64_t now_ms) {
    const LoginBanNotice& ban = *ui.auth.login_ban;
    const BanCardTexts texts = auth_ban_card_texts(ban.text, ban.until_ms, now_ms);
    const float r = c + kContentWidth;
    ui_push_solid_quad_params(ui, quads, {c, t, kContentWidth, 28.0f}, kCardFill, kUiHairline, 1.0f);
    ui_push_solid_quad_params(ui, quads, {c, t, 3.0f, 28.0f}, kAuthAccent, glm::vec4(0.0f), 0.0f);
    ui_draw_text_fit(ui, quads, "ACCOUNT SUSPENDED", c + 13.0f, t + 14.0f, 160.0f, 1, 10.6f, kUiGold, true);
    ui_draw_text_fit_right_plain(ui, quads, texts.chip, r - 12.0f, t + 14.0f, 180.0f, 1, 10.6f, kUiGold);
    ui_push_solid_quad_params(ui, quads, {c, t + 28.0f, kContentWidth, 58.0f}, kCardFill, kUiHairline, 1.0f);
    ui_push_solid_quad_params(ui, quads, {c, t + 28.0f, 3.0f, 58.0f}, kAuthAccent, glm::vec4(0.0f), 0.0f);
    ui_draw_text_fit(ui, quads, texts.reason, c + 13.0f, t + 48.0f, 336.0f, 0, 11.0f, kValueColour, true);
    ui_draw_text_fit(ui, quads, texts.countdown_line, c + 13.0f, t + 69.0f, 336.0f, 0, 10.6f, kStatusColour, true);
}

}  // namespace

BanCardTexts auth_ban_card_texts(std::string_view ban_text, int64_t until_ms, int64_t now_ms) {
    BanCardTexts out;
    const std::optional<std::string> left =
        ui_format_time_until(until_ms > 0 ? static_cast<uint64_t>(until_ms) : 0, now_ms);
    if (!left) {
        out.chip = kBanChipPermanent;
        out.countdown_line = kBanLinePermanent;
    } else if (left->empty()) {
        out.chip = kBanChipExpired;
        out.countdown_line = kBanLineExpired;
    } else {
        out.chip = *left;
        out.countdown_line = kBanLineTimed;
    }
    std::string reason(trim_unicode_white_space(ban_text));
    // The server may append its own countdown; the card shows a live one instead. " (" is ASCII,
    // so the cut always falls on a character boundary.
    const size_t open = reason.rfind(" (");
    if (open != std::string::npos && reason.find("remaining)", open) != std::string::npos) {
        reason.erase(open);
        while (!reason.empty() && reason.back() == '.') reason.pop_back();
        reason += '.';
    }
    out.reason = reason.empty() ? std::string(kBanReasonNone) : "Reason: " + reason;
    return out;
}

void ui_auth_text_field(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                        std::string_view shown, std::string_view placeholder, int64_t field, float reserve,
                        glm::vec2 cursor) {
    const bool focused = ui.focused_field == field;
    widget(ui, quads, r, {ui_point_in(r, cursor) ? 1.0f : 0.0f, 18.0f, 3.0f, focused ? 1.0f : 0.0f});
    const float width = std::max(r.w - 26.0f - reserve, 24.0f);
    const float y = r.y + r.h * 0.5f;
    if (!focused && shown.empty()) {
        ui_draw_text_fit(ui, quads, placeholder, r.x + 13.0f, y, width, 0, 12.5f, kPlaceholderColour, true);
    } else if (focused) {
        std::string text(shown);
        text += '|';
        ui_draw_text_fit(ui, quads, text, r.x + 13.0f, y, width, 0, 12.5f, kFocusedColour, true);
    } else {
        ui_draw_text_fit(ui, quads, shown, r.x + 13.0f, y, width, 0, 12.5f, kValueColour, true);
    }
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::FocusTextField, UiArgFocus{static_cast<uint64_t>(field), 0}), r.x, r.y, r.w, r.h});
}

void ui_auth_exit_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H,
                         const std::optional<AuthSecondButton>& second, glm::vec2 cursor) {
    const float x = std::max(W - 172.0f, 16.0f);
    const float y = std::max(H - 60.0f, 16.0f);
    ui_framed_button(ui, quads, regions, {x, y, 148.0f, 36.0f}, "EXIT GAME", 11.5f, 6, true,
                     make_ui_action(UiActionKind::AuthExitGame), cursor);
    if (second) {
        ui_framed_button(ui, quads, regions, {x - 160.0f, y, 152.0f, 36.0f}, second->label, 11.5f, 6, true,
                         second->action, cursor);
    }
}

void ui_login_form_status_line(UiState& ui, std::vector<UiQuad>& quads, float W, float H) {
    const AuthScreenState& a = ui.auth;
    if (!a.register_mode && a.login_ban) return;
    const float height = a.register_mode ? 436.0f : 362.0f;
    const float x0 = std::round(std::max((W - kPanelWidth) / 2.0f, 8.0f));
    const float y0 = std::round((H - height) / 2.0f);
    status_line(ui, quads, x0 + 198.0f, y0 + (a.register_mode ? 410.0f : 336.0f));
}

void ui_panel_login_form(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H,
                         glm::vec2 cursor, int64_t now_ms) {
    const AuthScreenState& a = ui.auth;
    const bool reg = a.register_mode;
    const bool banned = !reg && a.login_ban.has_value();
    const float height = reg ? 436.0f : banned ? 438.0f : 362.0f;
    const float x0 = std::round(std::max((W - kPanelWidth) / 2.0f, 8.0f));
    const float y0 = std::round((H - height) / 2.0f);
    const float c = x0 + 18.0f;
    const float r = c + kContentWidth;

    if (const auto logo = ui_atlas_region(ui.text_atlas, "ui:auth_logo_crest")) {
        const float scale = std::min({128.0f / std::max(logo->width, 1.0f), 48.0f / std::max(logo->height, 1.0f), 1.0f});
        const float lw = std::round(logo->width * scale);
        const float lh = std::round(logo->height * scale);
        const UiRect at{std::round((W - lw) / 2.0f), std::max(y0 - lh - 46.0f, 16.0f), lw, lh};
        ui_draw_sprite_fit(ui, quads, "ui:auth_logo_crest", at, 1.0f, glm::vec4(1.0f));
    }
    ui_title_bar(ui, quads, {x0, y0, kPanelWidth, height}, 44.0f, reg ? "Create Account" : "Account Login");
    const std::array<UiTab, 2> tabs{UiTab{"Sign In", make_ui_action(UiActionKind::AuthSetRegisterMode, UiArgU64{0})},
                                    UiTab{"Register", make_ui_action(UiActionKind::AuthSetRegisterMode, UiArgU64{1})}};
    ui_tab_bar_underlined(ui, quads, regions, c, y0 + 60.0f, kContentWidth, tabs, reg ? 1 : 0, cursor);

    if (!reg) {
        label(ui, quads, "Login", c + 2.0f, y0 + 112.0f);
        ui_auth_text_field(ui, quads, regions, {c, y0 + 125.0f, kContentWidth, 36.0f}, a.login, "Account login...", 18,
                           0.0f, cursor);
        label(ui, quads, "Password", c + 2.0f, y0 + 177.0f);
        password_field(ui, quads, regions, {c, y0 + 190.0f, kContentWidth, 36.0f}, a.password, "Password...", 19, 60.0f,
                       cursor);
        show_hide_pill(ui, quads, regions, r - 56.0f, y0 + 196.0f, cursor);

        const UiRect row{c, y0 + 236.0f, kContentWidth, 30.0f};
        const bool row_hover = hover(row, cursor, c, r);
        if (row_hover) ui_push_solid_quad_params(ui, quads, row, kUiTabHover, glm::vec4(0.0f), 0.0f);
        ui_draw_text_fit(ui, quads, "Remember login & password", c + 4.0f, y0 + 251.0f, 312.0f, 0, 11.5f,
                         row_hover || a.remember_login ? kValueColour : kLabelColour, true);
        ui_toggle_switch(ui, quads, {r - 38.0f, y0 + 242.0f, 34.0f, 18.0f}, a.remember_login, row_hover);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::AuthToggleRememberLogin), row.x, row.y, row.w, row.h});

        const UiRect button{c, y0 + 278.0f, kContentWidth, 38.0f};
        ui_small_button(ui, quads, regions, button, a.busy ? "SIGNING IN..." : "SIGN IN", 12.5f, 0.0f, 1.0f, kButtonLabel,
                        make_ui_action(UiActionKind::AuthSignIn), hover(button, cursor, c, r));
        if (banned) {
            suspension_card(ui, quads, c, y0 + 332.0f, now_ms);
        } else {
            status_line(ui, quads, x0 + 198.0f, y0 + 336.0f);
        }
        return;
    }
    label(ui, quads, "Login", c + 2.0f, y0 + 111.0f);
    ui_auth_text_field(ui, quads, regions, {c, y0 + 123.0f, kContentWidth, 34.0f}, a.register_login,
                       "3-16 characters...", 20, 0.0f, cursor);
    label(ui, quads, "Email", c + 2.0f, y0 + 171.0f);
    ui_auth_text_field(ui, quads, regions, {c, y0 + 183.0f, kContentWidth, 34.0f}, a.register_email,
                       "you@example.com", 21, 0.0f, cursor);
    label(ui, quads, "Password", c + 2.0f, y0 + 231.0f);
    password_field(ui, quads, regions, {c, y0 + 243.0f, kContentWidth, 34.0f}, a.register_password,
                   "Min. 4 characters...", 22, 60.0f, cursor);
    show_hide_pill(ui, quads, regions, r - 56.0f, y0 + 248.0f, cursor);
    label(ui, quads, "Confirm Password", c + 2.0f, y0 + 291.0f);
    password_field(ui, quads, regions, {c, y0 + 303.0f, kContentWidth, 34.0f}, a.register_confirm,
                   "Repeat password...", 23, 0.0f, cursor);
    const UiRect button{c, y0 + 351.0f, kContentWidth, 38.0f};
    ui_small_button(ui, quads, regions, button, a.busy ? "CREATING ACCOUNT..." : "CREATE ACCOUNT", 12.5f, 0.0f, 1.0f,
                    kButtonLabel, make_ui_action(UiActionKind::AuthCreateAccount), hover(button, cursor, c, r));
    status_line(ui, quads, x0 + 198.0f, y0 + 410.0f);
}

}  // namespace zo
