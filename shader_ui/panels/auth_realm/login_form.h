// The sign-in and registration panel, the text field the account screens share, the EXIT GAME
// corner button and the suspension card of a refused sign-in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

inline constexpr std::string_view kAuthStatusCreateAccount = "Create a new account.";
inline constexpr std::string_view kBanChipPermanent = "PERMANENT";
inline constexpr std::string_view kBanChipExpired = "EXPIRED";
inline constexpr std::string_view kBanLinePermanent = "Permanent administrative suspension.";
inline constexpr std::string_view kBanLineTimed = "Access unlocks automatically when the timer reaches zero.";
inline constexpr std::string_view kBanLineExpired = "Suspension expired \u2014 click SIGN IN to reconnect.";
inline constexpr std::string_view kBanReasonNone = "Administrative suspension applied to this account.";

// now_ms: the wall clock the suspension card counts down against.
void ui_panel_login_form(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float screen_w,
                         float screen_h, glm::vec2 cursor, int64_t now_ms);
// The form's status line alone, where the form draws it (none while the suspension card stands in
// its place).
void ui_login_form_status_line(UiState& ui, std::vector<UiQuad>& quads, float screen_w, float screen_h);
// One input field; `shown` is what it displays (the value, or the masked password).
void ui_auth_text_field(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                        std::string_view shown, std::string_view placeholder, int64_t field, float reserve,
                        glm::vec2 cursor);
// EXIT GAME at the bottom right, with an optional second button 160 px further left.
struct AuthSecondButton {
    std::string_view label;
    UiAction action;
};
void ui_auth_exit_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float screen_w,
                         float screen_h, const std::optional<AuthSecondButton>& second, glm::vec2 cursor);

// The suspension card's texts at a wall-clock time.
struct BanCardTexts {
    std::string chip;
    std::string_view countdown_line;
    std::string reason;  // "Reason: ..." or the default line
};
BanCardTexts auth_ban_card_texts(std::string_view ban_text, int64_t until_ms, int64_t now_ms);

}  // namespace zo
