// The account-screen block of the UI state: the login and registration inputs, the character
// list, the account notice and the flags that switch between the login form, the character screen
// and the world. The account screens own its behaviour; the UI core creates it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/player_record.h"

namespace zo {

inline constexpr std::string_view kAuthStatusEnterLogin = "Enter your login and password.";
inline constexpr std::string_view kRealmName = "VARDOZO";

// A server-sent account state (suspension, removal, maintenance) shown as the full-screen notice.
struct EnforcementNotice {
    std::string title;
    std::string body;
    int64_t until_ms = 0;  // end of a suspension, ms since the Unix epoch; 0 = none
    bool account_removed = false;
    bool maintenance = false;
};

// A refused sign-in shown on the login form.
struct LoginBanNotice {
    std::string text;
    int64_t until_ms = 0;
};

// 0: a silent re-login was sent; 1: sent, and the world is entered after it; 2: nothing pending.
inline constexpr uint8_t kPendingLoginNone = 2;

struct AuthScreenState {
    std::string login;
    std::string password;
    std::string register_login;
    std::string register_email;
    std::string register_password;
    std::string register_confirm;
    std::string realm_name{kRealmName};
    std::string status{kAuthStatusEnterLogin};
    std::vector<PlayerRecord> characters;
    std::string create_name;
    std::string delete_account_text;
    std::optional<EnforcementNotice> enforcement;
    std::optional<LoginBanNotice> login_ban;
    bool register_mode = false;
    std::array<std::array<float, 4>, 5> slot_anchors{{{420, 410, 420, 710},
                                                      {690, 455, 690, 740},
                                                      {960, 460, 960, 745},
                                                      {1230, 430, 1230, 735},
                                                      {1490, 415, 1490, 715}}};
    uint64_t create_class = 0;
    std::array<int32_t, 2> realm_counts{};
    int32_t realm_limit = 1000;
    float busy_seconds = 0.0f;
    float clock = 0.0f;
    float create_anim = 0.0f;
    float select_anim = 0.0f;
    bool delete_armed = false;
    uint8_t delete_armed_slot = 0;
    uint8_t pending_login = kPendingLoginNone;
    uint8_t pending_slot = 0;
    // An enter-world request is outstanding; an enter answer nobody asked for is ignored.
    bool enter_requested = false;
    uint32_t enter_session = 0;  // the connection's session count when it was sent
    // When the player asked to enter (monotonic ns; 0: no click, such as the re-entry after a
    // drop): the entry's steps are logged against it.
    uint64_t enter_clicked_ns = 0;
    uint8_t shown_screen = 0;    // 0 login form, 1 character screen, 2 world, as of the last frame
    // The account screens are up (no world UI). A default-constructed record is in the world, the
    // state the shell's own tests start from; ui_state_new raises it, as at boot.
    bool on_account_screens = false;
    bool logged_in = false;
    bool show_password = false;
    bool remember_login = true;
    bool busy = false;
    bool status_is_error = false;
    bool exit_requested = false;
    bool update_restart = false;  // start the client again for an update when it closes
    bool realm_standby = false;
    // How long the standby has stood, and whether it came when a connection went (not at a start
    // with the realm away): a SIGN IN click in its first moments was meant for the form.
    float standby_seconds = 0.0f;
    bool standby_after_drop = false;
    bool was_connected = false;
    bool connection_interrupted = false;
    // The silent sign-in and re-entry after a connection lost in the world are out: the world
    // counts as restored only once the realm has taken both.
    bool restoring = false;
    // The status line holds the realm's message that ended the session (an eviction, a refused
    // automatic sign-in or re-entry): the realm-offline standby keeps it readable and its end
    // keeps it shown. Cleared by the player's next request from the login form.
    bool session_ended_message = false;
    uint32_t seen_sessions = 0;  // the connection thread's session count at the last frame
    bool create_form_open = false;
    bool delete_account_open = false;
    uint8_t selected_slot = 0;
    uint8_t create_slot = 0;
};

}  // namespace zo
