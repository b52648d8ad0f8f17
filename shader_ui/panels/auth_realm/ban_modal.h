// The account-state screen: a server-sent suspension, removal, maintenance or mandatory-update
// notice drawn over everything while it is present; only its button acts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shader_ui/panels/auth_realm/auth_screen_state.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

inline constexpr std::string_view kBanModalUpdateTitle = "Client Update Required";
inline constexpr std::string_view kBanModalStatusExpired = "EXPIRED \u2014 RELAUNCH TO SIGN IN";
inline constexpr std::string_view kBanModalButtonUpdate = "UPDATE & RELAUNCH";
inline constexpr std::string_view kBanModalButtonExit = "EXIT CLIENT";
inline constexpr float kBanModalWidth = 496.0f;
inline constexpr float kBanModalHeight = 322.0f;

enum class BanModalKind : uint8_t { Update, Maintenance, Termination, Suspension };

BanModalKind ban_modal_kind(const EnforcementNotice& notice);

// The server's message with its own countdown cut off (from the first " (" when "remaining)"
// follows), trimmed, as valid UTF-8 and never longer than the message.
std::string ban_modal_message(std::string_view message);

// Every text the screen shows for a notice at the given wall-clock time. The views point into the
// notice, into `body_text` or at constants, so a frame over a stock notice allocates nothing.
struct BanModalTexts {
    BanModalKind kind = BanModalKind::Suspension;
    std::string_view title;
    std::string_view kicker;
    std::string_view heading;
    std::string_view body_label;
    std::string_view body;
    std::string body_text;  // the server's message after the countdown cut
    std::string_view status_label;
    std::string_view status_value;  // the second line of the status box
    std::string countdown;
    std::string_view button;

    BanModalTexts() = default;
    BanModalTexts(const BanModalTexts&) = delete;
    BanModalTexts& operator=(const BanModalTexts&) = delete;
};
// Fills `out` (not copyable: its views may point into its own strings).
void ban_modal_texts(const EnforcementNotice& notice, int64_t now_ms, BanModalTexts& out);

// Draws the screen into the quad list and its two regions (the screen-wide NoAction backdrop and
// the button) into `regions`.
void ui_draw_ban_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float screen_w,
                       float screen_h, int64_t now_ms, glm::vec2 cursor);

}  // namespace zo
