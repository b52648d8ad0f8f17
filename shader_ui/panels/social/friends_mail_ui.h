// The friends and mail window and the friend and mail notice cards. `ui_panel_friends_mail` and
// `ui_panel_friend_notices` (game_panels.h) draw them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "net_protocol/wire/s6_records.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

inline constexpr std::string_view kFriendsMailTitle = "Friends & ZO Mail";
inline constexpr std::string_view kInboxEmpty = "Inbox is empty.";
inline constexpr std::string_view kSentEmpty = "No sent dispatches.";
inline constexpr std::string_view kNoMessagesSelected = "NO MESSAGES SELECTED";
inline constexpr std::string_view kAllClaimed = "All attachments claimed.";
inline constexpr std::string_view kNoAttachments = "No currency or item attachments.";
inline constexpr std::string_view kFriendQelIcon = "ui:qel_icon_friends";
inline constexpr std::string_view kFriendPiconIcon = "ui:picon_friends";
inline constexpr uint8_t kFriendsMailScrollRegion = 28;

// The label of tab 0..3 (FRIENDS, INBOX, SENT MAIL, COMPOSE MAIL).
std::string_view friends_mail_tab_label(std::array<char, 40>& buf, const S6SocialSync& social, uint8_t tab);
// The parcel card's second line for a mail.
std::string_view mail_parcel_line(std::array<char, 200>& buf, const S6MailMessage& m);
// The window's rectangle for a screen size.
UiRect friends_mail_window_rect(float screen_w, float screen_h);

// A mail the server has not marked read (its first flag unset).
inline bool mail_unread(const S6MailMessage& m) { return !m.mail_flag_a; }
inline bool mail_has_attachments(const S6MailMessage& m) {
    return m.zen > 0 || m.qesh > 0 || m.item_attached > 0;
}

// The notice cards' accent colour by kind.
glm::vec3 friend_notice_accent(uint8_t kind);

}  // namespace zo
