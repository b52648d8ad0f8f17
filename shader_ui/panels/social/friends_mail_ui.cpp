// The friends and mail window (friends with the request card, inbox, sent mail, compose form) and
// the notice cards stacked on the right of the screen. Both only read the world state: every
// command leaves as a UI action for the dispatcher.
#include "shader_ui/panels/social/friends_mail_ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using glm::vec4;

constexpr vec4 kFmCream{0.955f, 0.93f, 0.89f, 1.0f};
constexpr vec4 kFmGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr vec4 kFmMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr vec4 kFmDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr vec4 kFmBronze{0.855f, 0.73f, 0.525f, 1.0f};
constexpr vec4 kFmAccentBar{0.863f, 0.694f, 0.361f, 1.0f};
constexpr vec4 kFmDivider{0.235f, 0.22f, 0.204f, 1.0f};
constexpr vec4 kFmIconTint{0.85f, 0.8f, 0.72f, 0.72f};

constexpr uint8_t kReg = kTextStyleRegular;
constexpr uint8_t kFmSemi = kTextStyleSemiBold;
// Bodies are broken into at most 10 lines of a few hundred pixels: a prefix of this many bytes
// always holds them, so a huge body costs no more than a short one.
constexpr size_t kBodyBreakBytes = 4096;

constexpr std::string_view kCmdClaim = "CLAIM_MAIL";
constexpr std::string_view kCmdClaimAll = "CLAIM_ALL_MAIL";
constexpr std::string_view kCmdDelete = "DELETE_MAIL";
constexpr std::string_view kCmdAddFriend = "ADD_FRIEND";
constexpr std::string_view kCmdAccept = "ACCEPT_FRIEND";
constexpr std::string_view kCmdDecline = "DECLINE_FRIEND";
constexpr std::string_view kCmdWhisper = "WHISPER_UI";
constexpr std::string_view kCmdParty = "PARTY_UI";
constexpr std::string_view kCmdRemove = "REMOVE_FRIEND";
constexpr std::string_view kCmdSendMail = "SEND_MAIL";

float fm_nearest(float v) { return std::round(v); }  // halves away from zero

UiAction world_cmd(std::string_view sub, std::string_view text, uint64_t a, uint64_t b) {
    return make_ui_action(UiActionKind::WorldCommand, UiArgWorldCommand{std::string(text), sub, a, b});
}

UiAction focus(uint64_t field) { return make_ui_action(UiActionKind::FocusTextField, UiArgFocus{field, 0}); }

void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float look, bool hovered = false) {
    quads.push_back(widget_quad(ui, r, vec4(hovered ? 1.0f : 0.0f, 17.0f, look, 0.0f)));
}

void fm_solid(UiState& ui, std::vector<UiQuad>& quads, UiRect r, vec4 color) {
    ui_push_solid_quad_params(ui, quads, r, color, kNoBorder, 0.0f);
}

// The longest prefix of at most n bytes that does not cut a UTF-8 sequence.
std::string_view utf8_prefix(std::string_view s, size_t n) {
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// Lines of `text` that fit `width`, first centred on `top`, `pitch` apart, at most `max_lines`
// and none centred below `limit`; broken one at a time so only the shown lines are measured.
void draw_broken_lines(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float top,
                       float width, float size, float pitch, size_t max_lines, float limit, vec4 color) {
    std::optional<std::string_view> rest = utf8_prefix(text, kBodyBreakBytes);
    for (size_t i = 0; i < max_lines && rest && !rest->empty(); ++i) {
        const float cy = top + pitch * static_cast<float>(i);
        if (cy > limit) break;
        const auto [line, next] = ui_break_line(ui, kReg, size, width, *rest);
        ui_draw_text_fit(ui, quads, line, x, cy, width, kReg, size, color, true);
        rest = next;
    }
}

// The row of the selected mail, else 0 (the first mail). The row found last frame is tried first,
// so a steady frame does not walk the list.
size_t selected_row(UiState& ui, const std::vector<S6MailMessage>& list, uint64_t id) {
    size_t& hint = ui.actions.selected_mail_row;
    if (id == 0) return 0;
    if (hint < list.size() && list[hint].mail_id == id) return hint;
    const auto it = std::find_if(list.begin(), list.end(), [&](const S6MailMessage& e) { return e.mail_id == id; });
    hint = it == list.end() ? 0 : static_cast<size_t>(it - list.begin());
    return hint;
}

struct Paging {
    uint64_t first = 0;
    uint64_t visible = 1;
    bool scrollbar = false;
};

Paging page(UiState& ui, float list_height, float pitch, size_t count) {
    Paging p;
    p.visible = static_cast<uint64_t>(std::max(std::floor((list_height - 16.0f) / pitch), 1.0f));
    const uint64_t max = count > p.visible ? count - p.visible : 0;
    ui.scroll.maximum[kFriendsMailScrollRegion] = max;
    p.first = std::min(ui.scroll.offset[kFriendsMailScrollRegion], max);
    p.scrollbar = count > p.visible;
    return p;
}

struct MailFrame {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    const WorldState& world;
    glm::vec2 cursor;
    float X, Y, W, H, C, B0;
};

void mail_tab(MailFrame& f, bool inbox) {
    UiState& ui = f.ui;
    auto& quads = f.quads;
    const S6SocialSync& social = f.world.s6.social;
    const std::vector<S6MailMessage>& list = inbox ? social.inbox : social.sent_mail;
    const float X = f.X, C = f.C, W = f.W;
    const float CH = std::max(f.B0 - C, 320.0f);
    card(ui, quads, {X + 18.0f, C, 278.0f, CH}, 0.0f);
    card(ui, quads, {X + 306.0f, C, W - 324.0f, CH}, 0.0f);
    const Paging p = page(ui, CH, 54.0f, list.size());
    if (list.empty()) {
        ui_draw_text_fit_centered(ui, quads, inbox ? kInboxEmpty : kSentEmpty, X + 157.0f, C + CH / 2.0f, 262.0f,
                                  kReg, 10.6f, kFmDim, true);
        const float dx = X + 306.0f + (W - 324.0f) / 2.0f;
        ui_draw_text_fit_centered(ui, quads, kNoMessagesSelected, dx, C + 0.48f * CH, W - 348.0f, kFmSemi, 12.4f,
                                  kFmCream, true);
        ui_draw_text_fit_centered(ui, quads, "Offline & online dispatches, bounties & Market payouts arrive here.", dx,
                                  C + 0.48f * CH + 22.0f, W - 348.0f, kReg, 10.6f, kFmMuted, true);
        return;
    }
    const uint64_t selected_id = ui.actions.selected_mail_id;
    const float row_w = p.scrollbar ? 252.0f : 264.0f;
    std::array<char, 160> buf;
    for (uint64_t k = 0; k < p.visible && p.first + k < list.size(); ++k) {
        const S6MailMessage& m = list[p.first + k];
        const UiRect r{X + 25.0f, C + 8.0f + 54.0f * static_cast<float>(k), row_w, 48.0f};
        const bool selected = m.mail_id == selected_id || (selected_id == 0 && k == 0);
        card(ui, quads, r, selected ? 1.0f : 0.0f, ui_point_in(r, f.cursor));
        if (selected) fm_solid(ui, quads, {r.x, r.y, 3.0f, 48.0f}, kFmAccentBar);
        ui_draw_text_fit(ui, quads, m.subject, r.x + 10.0f, r.y + 16.0f, row_w - 18.0f, kFmSemi, 10.6f,
                         inbox && mail_unread(m) ? kFmGold : kFmCream, true);
        const std::string_view who = inbox ? std::string_view(m.sender) : std::string_view(m.recipient);
        ui_draw_text_fit(ui, quads, format_on_stack(buf, "{}  \u2022  {}", who, std::string_view(m.sent_text)),
                         r.x + 10.0f, r.y + 34.0f, row_w - 18.0f, kReg, 10.6f, kFmMuted, true);
        add_region(f.regions, make_ui_action(UiActionKind::MailRead, UiArgU64{m.mail_id}), r);
    }
    if (p.scrollbar) {
        ui_vscrollbar(ui, quads, f.regions, X + 283.0f, C + 8.0f, CH - 16.0f, p.first, p.visible, list.size(),
                      kFriendsMailScrollRegion, f.cursor);
    }

    const S6MailMessage& m = list[selected_row(ui, list, selected_id)];
    card(ui, quads, {X + 307.0f, C + 1.0f, W - 326.0f, 54.0f}, 2.0f);
    ui_draw_text_fit(ui, quads, m.subject, X + 320.0f, C + 19.0f, W - 352.0f, kFmSemi, 12.4f, kFmGold, true);
    std::array<char, 256> from;
    ui_draw_text_fit(ui, quads,
                     format_on_stack(from, "From: {}   \u2022   To: {}   \u2022   {}", std::string_view(m.sender),
                                     std::string_view(m.recipient), std::string_view(m.sent_text)),
                     X + 320.0f, C + 40.0f, W - 352.0f, kReg, 10.6f, kFmMuted, true);
    draw_broken_lines(ui, quads, m.body, X + 320.0f, C + 76.0f, W - 352.0f, 10.8f, 20.0f, 10, C + CH - 146.0f,
                      kFmCream);

    const bool claimable = mail_has_attachments(m) && !m.claimed;
    const UiRect pc{X + 318.0f, C + CH - 118.0f, W - 348.0f, 56.0f};
    card(ui, quads, pc, claimable ? 1.0f : 0.0f);
    ui_draw_text_fit(ui, quads, "PARCEL ATTACHMENTS", pc.x + 12.0f, pc.y + 17.0f, pc.w - 24.0f, kFmSemi, 10.6f,
                     kFmBronze, true);
    std::array<char, 200> parcel;
    ui_draw_text_fit(ui, quads, mail_parcel_line(parcel, m), pc.x + 12.0f, pc.y + 39.0f, pc.w - 24.0f, kFmSemi, 10.6f,
                     claimable ? kFmGold : kFmDim, true);
    if (!inbox) return;

    const float by = C + CH - 48.0f;
    float reply_x = X + 318.0f;
    if (claimable) {
        ui_framed_button(ui, quads, f.regions, {X + 318.0f, by, 128.0f, 36.0f}, "CLAIM PARCEL", 10.2f, 0, true,
                         world_cmd(kCmdClaim, "", 0, m.mail_id), f.cursor);
        reply_x = X + 454.0f;
    }
    ui_framed_button(ui, quads, f.regions, {reply_x, by, 92.0f, 36.0f}, "REPLY", 10.2f, 6, true,
                     make_ui_action(UiActionKind::MailCompose, UiArgText{m.sender}), f.cursor);
    const bool any_claimable = std::any_of(social.inbox.begin(), social.inbox.end(), [](const S6MailMessage& e) {
        return mail_has_attachments(e) && !e.claimed;
    });
    if (any_claimable && reply_x + 214.0f < X + W - 112.0f) {
        ui_framed_button(ui, quads, f.regions, {reply_x + 100.0f, by, 114.0f, 36.0f}, "CLAIM ALL", 10.2f, 1, true,
                         world_cmd(kCmdClaimAll, "", 0, 0), f.cursor);
    }
    ui_framed_button(ui, quads, f.regions, {X + W - 114.0f, by, 84.0f, 36.0f}, "DELETE", 10.2f, 9, true,
                     world_cmd(kCmdDelete, "", 0, m.mail_id), f.cursor);
}

// A text input well with its text or placeholder and the focus region.
void input_well(MailFrame& f, UiRect r, int64_t field, std::string_view text, std::string_view placeholder, uint8_t style,
                float size, vec4 color) {
    const bool focused = f.ui.focused_field == field;
    f.quads.push_back(widget_quad(f.ui, r, vec4(ui_point_in(r, f.cursor) ? 1.0f : 0.0f, 3.0f, focused ? 1.0f : 0.0f, 0.0f)));
    ui_draw_label_ellipsized(f.ui, f.quads, text, placeholder, focused, r.x + 12.0f, r.y + 18.0f, r.w - 24.0f, style,
                             size, color, kFmDim);
    add_region(f.regions, focus(static_cast<uint64_t>(field)), r);
}

void friends_tab(MailFrame& f) {
    UiState& ui = f.ui;
    auto& quads = f.quads;
    const S6SocialSync& social = f.world.s6.social;
    const float X = f.X, C = f.C, W = f.W;
    input_well(f, {X + 18.0f, C, W - 194.0f, 36.0f}, 31, ui.text_inputs.friend_name,
               "Enter character name to add Friend...", kReg, 11.0f, kFmCream);
    const std::string_view name = trim_unicode_white_space(ui.text_inputs.friend_name);
    ui_framed_button(ui, quads, f.regions, {X + W - 166.0f, C, 148.0f, 36.0f}, "ADD FRIEND", 10.6f,
                     name.empty() ? 7 : 0, !name.empty(), name.empty() ? UiAction{} : world_cmd(kCmdAddFriend, name, 0, 0),
                     f.cursor);
    float y = C + 46.0f;
    std::array<char, 160> buf;
    if (!social.friend_requests.empty()) {
        const S6FriendRequest& r = social.friend_requests.front();
        card(ui, quads, {X + 18.0f, y, W - 36.0f, 44.0f}, 1.0f);
        ui_draw_text_fit(ui, quads,
                         format_on_stack(buf, "FRIEND REQUEST  \u2022  {} (Lv.{})", std::string_view(r.name), r.level),
                         X + 32.0f, y + 22.0f, W - 260.0f, kFmSemi, 10.8f, kFmGold, true);
        ui_framed_button(ui, quads, f.regions, {X + W - 220.0f, y + 7.0f, 92.0f, 30.0f}, "ACCEPT", 10.0f, 0, true,
                         world_cmd(kCmdAccept, r.name, r.request_id, 0), f.cursor);
        ui_framed_button(ui, quads, f.regions, {X + W - 120.0f, y + 7.0f, 92.0f, 30.0f}, "DECLINE", 10.0f, 9, true,
                         world_cmd(kCmdDecline, r.name, r.request_id, 0), f.cursor);
        y += 52.0f;
    }
    const float LH = std::max(f.B0 - y, 220.0f);
    card(ui, quads, {X + 18.0f, y, W - 36.0f, LH}, 0.0f);
    const Paging p = page(ui, LH, 46.0f, social.friends.size());
    if (social.friends.empty()) {
        const float cx = X + 18.0f + (W - 36.0f) / 2.0f;
        if (const auto icon = ui_atlas_region(ui.text_atlas, kFriendQelIcon)) {
            const float iw = fm_nearest(icon->width / std::max(icon->height, 1.0f) * 48.0f);
            ui_push_atlas_quad(ui, quads, kFriendQelIcon,
                               {fm_nearest(cx - iw / 2.0f), fm_nearest(y + 0.38f * LH - 24.0f), iw, 48.0f}, kFmIconTint);
        }
        ui_draw_text_fit_centered(ui, quads, "NO FRIENDS ADDED YET", cx, y + 0.53f * LH, W - 60.0f, kFmSemi, 13.0f,
                                  kFmCream, true);
        ui_draw_text_fit_centered(ui, quads, "Enter a hero's character name above or interact in-world to add allies.",
                                  cx, y + 0.53f * LH + 24.0f, W - 60.0f, kReg, 10.6f, kFmMuted, true);
        return;
    }
    const float row_w = p.scrollbar ? W - 66.0f : W - 52.0f;
    const float R = X + 18.0f + row_w;
    for (uint64_t k = 0; k < p.visible && p.first + k < social.friends.size(); ++k) {
        const S6Friend& fr = social.friends[p.first + k];
        const float ry = y + 8.0f + 46.0f * static_cast<float>(k);
        const UiRect r{X + 26.0f, ry, row_w, 40.0f};
        card(ui, quads, r, fr.online ? 1.0f : 0.0f, ui_point_in(r, f.cursor));
        const vec4 status = fr.online ? kFmGold : kFmDim;
        fm_solid(ui, quads, {X + 36.0f, ry + 16.0f, 8.0f, 8.0f}, status);
        ui_draw_text_fit(ui, quads,
                         format_on_stack(buf, "{}  (Lv.{}+{})", std::string_view(fr.name), fr.level, fr.master_level),
                         X + 52.0f, ry + 20.0f, 210.0f, kFmSemi, 11.0f, fr.online ? kFmCream : kFmDim, true);
        const std::string_view where = !fr.online                  ? std::string_view("Offline")
                                       : fr.friend_text_a.empty() ? std::string_view("Online")
                                                                  : std::string_view(fr.friend_text_a);
        ui_draw_text_fit(ui, quads, where, X + 268.0f, ry + 20.0f, 152.0f, kReg, 10.6f, status, true);
        ui_framed_button(ui, quads, f.regions, {R - 266.0f, ry + 6.0f, 78.0f, 28.0f}, "WHISPER", 9.8f, 6, true,
                         world_cmd(kCmdWhisper, fr.name, fr.friend_id, 0), f.cursor);
        ui_framed_button(ui, quads, f.regions, {R - 182.0f, ry + 6.0f, 72.0f, 28.0f}, "PARTY", 9.8f, 6, true,
                         world_cmd(kCmdParty, fr.name, fr.friend_id, 0), f.cursor);
        ui_framed_button(ui, quads, f.regions, {R - 104.0f, ry + 6.0f, 62.0f, 28.0f}, "MAIL", 9.8f, 6, true,
                         make_ui_action(UiActionKind::MailCompose, UiArgText{fr.name}), f.cursor);
        ui_framed_button(ui, quads, f.regions, {R - 36.0f, ry + 6.0f, 32.0f, 28.0f}, "\u00d7", 11.0f, 9, true,
                         world_cmd(kCmdRemove, fr.name, fr.friend_id, 0), f.cursor);
    }
    if (p.scrollbar) {
        ui_vscrollbar(ui, quads, f.regions, X + W - 32.0f, y + 8.0f, LH - 16.0f, p.first, p.visible,
                      social.friends.size(), kFriendsMailScrollRegion, f.cursor);
    }
}

void compose_tab(MailFrame& f) {
    UiState& ui = f.ui;
    auto& quads = f.quads;
    const PanelTextInputs& in = ui.text_inputs;
    const float X = f.X, Y = f.Y, W = f.W, H = f.H, C = f.C;
    ui.scroll.maximum[kFriendsMailScrollRegion] = 0;
    card(ui, quads, {X + 18.0f, C, W - 36.0f, std::max(f.B0 - C, 360.0f)}, 0.0f);
    card(ui, quads, {X + 19.0f, C + 1.0f, W - 38.0f, 34.0f}, 2.0f);
    ui_draw_text_fit(ui, quads, "NEW ZO MAIL DISPATCH", X + 34.0f, C + 18.0f, W / 2.0f - 34.0f, kFmSemi, 11.0f, kFmGold,
                     true);
    ui_draw_text_fit_right(ui, quads, "Delivered across offline & online realms", X + W - 34.0f, C + 18.0f,
                           W / 2.0f - 34.0f, kReg, 10.6f, kFmMuted);
    const float IW = W - 68.0f;
    const float RW = std::floor(0.61f * IW);
    ui_draw_text_fit(ui, quads, "RECIPIENT CHARACTER", X + 34.0f, C + 52.0f, RW, kFmSemi, 10.6f, kFmBronze, true);
    ui_draw_text_fit(ui, quads, "ATTACH ZEN (OPTIONAL)", X + 48.0f + RW, C + 52.0f, IW - RW - 14.0f, kFmSemi, 10.6f,
                     kFmBronze, true);
    input_well(f, {X + 34.0f, C + 64.0f, RW, 36.0f}, 32, in.mail_recipient, "Character name...", kReg, 11.2f, kFmCream);
    input_well(f, {X + 48.0f + RW, C + 64.0f, IW - RW - 14.0f, 36.0f}, 35, in.mail_zen, "0", kFmSemi, 11.2f, kFmGold);
    ui_draw_text_fit(ui, quads, "SUBJECT LINE", X + 34.0f, C + 120.0f, IW, kFmSemi, 10.6f, kFmBronze, true);
    input_well(f, {X + 34.0f, C + 132.0f, IW, 36.0f}, 33, in.mail_subject, "Enter dispatch subject...", kReg, 11.2f,
               kFmCream);
    ui_draw_text_fit(ui, quads, "MESSAGE BODY", X + 34.0f, C + 188.0f, IW, kFmSemi, 10.6f, kFmBronze, true);
    const float BH = std::max((Y + H - 16.0f) - 72.0f - (C + 200.0f), 116.0f);
    const UiRect body{X + 34.0f, C + 200.0f, IW, BH};
    const bool focused = ui.focused_field == 34;
    quads.push_back(widget_quad(ui, body, vec4(ui_point_in(body, f.cursor) ? 1.0f : 0.0f, 3.0f, focused ? 1.0f : 0.0f, 0.0f)));
    if (in.mail_body.empty() && !focused) {
        ui_draw_text_fit(ui, quads, "Write your dispatch message...", body.x + 12.0f, C + 222.0f, IW - 24.0f, kReg,
                         11.0f, kFmDim, true);
    } else {
        // The body holds at most 200 characters, so the caret copy is small and on the stack.
        std::array<char, 512> shown;
        const std::string_view text = focused ? format_on_stack(shown, "{}|", utf8_prefix(in.mail_body, 500))
                                              : std::string_view(in.mail_body);
        draw_broken_lines(ui, quads, text, body.x + 12.0f, C + 222.0f, IW - 24.0f, 11.0f, 20.0f, 7,
                          C + 200.0f + BH - 14.0f, kFmCream);
    }
    add_region(f.regions, focus(34), body);
    fm_solid(ui, quads, {X + 34.0f, Y + H - 76.0f, IW, 1.0f}, kFmDivider);
    ui_draw_text_fit(ui, quads, "Attached Zen is held securely until the recipient claims the parcel.", X + 34.0f,
                     Y + H - 50.0f, IW - 236.0f, kReg, 10.6f, kFmDim, true);
    const std::string_view to = trim_unicode_white_space(in.mail_recipient);
    ui_framed_button(ui, quads, f.regions, {X + W - 254.0f, Y + H - 68.0f, 220.0f, 38.0f}, "DISPATCH ZO MAIL", 11.0f,
                     to.empty() ? 7 : 0, !to.empty(), to.empty() ? UiAction{} : world_cmd(kCmdSendMail, to, 0, 0),
                     f.cursor);
}

}  // namespace

std::string_view friends_mail_tab_label(std::array<char, 40>& buf, const S6SocialSync& social, uint8_t tab) {
    switch (tab) {
    case 0:
        return social.friend_requests.empty() ? format_on_stack(buf, "FRIENDS ({})", social.friends.size())
                                              : format_on_stack(buf, "FRIENDS (+{})", social.friend_requests.size());
    case 1: return social.mail_count != 0 ? format_on_stack(buf, "INBOX ({})", social.mail_count) : "INBOX";
    case 2: return "SENT MAIL";
    default: return "COMPOSE MAIL";
    }
}

std::string_view mail_parcel_line(std::array<char, 200>& buf, const S6MailMessage& m) {
    if (m.claimed) return kAllClaimed;
    if (!mail_has_attachments(m)) return kNoAttachments;
    std::array<char, 32> zen, qesh;
    const std::string_view z = ui_format_thousands_into(zen, static_cast<uint64_t>(std::max<int64_t>(m.zen, 0)));
    const std::string_view q = ui_format_thousands_into(qesh, static_cast<uint64_t>(std::max<int64_t>(m.qesh, 0)));
    if (m.item_attached <= 0) return format_on_stack(buf, "{} Zen  \u2022  {} Qesh", z, q);
    return format_on_stack(buf, "{} Zen  \u2022  {} Qesh  \u2022  {} x{}", z, q, std::string_view(m.item_name),
                           std::max<uint16_t>(m.item_count, 1));
}

UiRect friends_mail_window_rect(float sw, float sh) {
    const float W = std::min(std::max(sw - 24.0f, 660.0f), 756.0f);
    const float H = std::min(std::max(sh - 24.0f, 520.0f), 576.0f);
    return {std::max(fm_nearest((sw - W) / 2.0f), 12.0f), std::max(fm_nearest((sh - H) / 2.0f), 12.0f), W, H};
}

void ui_panel_friends_mail(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float sw, float sh, WorldState& world, glm::vec2 cursor) {
    if (!ui.friends_mail_open || ui.auth.on_account_screens) return;
    const UiRect w = friends_mail_window_rect(sw, sh);
    ui_draw_window_chrome(ui, quads, regions, blockers, w, kFriendsMailTitle,
                          make_ui_action(UiActionKind::FriendsMailClose), cursor);
    const S6SocialSync& social = world.s6.social;
    std::array<std::array<char, 40>, 4> labels;
    std::array<UiTab, 4> tabs;
    for (uint8_t k = 0; k < 4; ++k)
        tabs[k] = {friends_mail_tab_label(labels[k], social, k), make_ui_action(UiActionKind::FriendsMailTab, UiArgU8{k})};
    const uint8_t tab = std::min<uint8_t>(ui.actions.friends_tab, 3);
    ui_tab_bar_sized(ui, quads, regions, w.x + 18.0f, w.y + 46.0f, w.w - 36.0f, 34.0f, tabs, tab, cursor);
    MailFrame f{ui, quads, regions, world, cursor, w.x, w.y, w.w, w.h, w.y + 90.0f, w.y + w.h - 16.0f};
    switch (tab) {
    case 0: friends_tab(f); break;
    case 1: mail_tab(f, true); break;
    case 2: mail_tab(f, false); break;
    default: compose_tab(f); break;
    }
}

// ---- notice cards ---------------------------------------------------------------------------

glm::vec3 friend_notice_accent(uint8_t kind) {
    switch (kind) {
    case 1: return {0.945f, 0.825f, 0.565f};
    case 2: return {0.95f, 0.28f, 0.3f};
    case 3:
    case 4: return {0.855f, 0.73f, 0.525f};
    default: return {0.863f, 0.694f, 0.361f};
    }
}

void ui_panel_friend_notices(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>&,
                             std::vector<UiRect>&, float sw, float sh, WorldState& world, glm::vec2) {
    const auto& notices = world.s6.toasts;
    if (ui.auth.on_account_screens || notices.empty()) return;
    float x = sw - 336.0f, cw = 320.0f, top = 248.0f;
    const UiRect hud = ui.map_hud_rect;
    if (hud.w > 0.0f) {
        x = hud.x;
        cw = hud.w;
        top = std::min(fm_nearest(hud.y + hud.h + 6.0f), std::max(sh - 80.0f, 248.0f));
    } else {
        const DockedWindowLayout docked = ui_window_slots_layout(ui, sw);
        const bool right_docked = std::any_of(docked.begin(), docked.end(),
                                              [&](const DockedWindowPlace& p) { return p.x >= sw / 2.0f; });
        if (sw >= 960.0f && right_docked) x = std::max(fm_nearest(sw - 670.0f), 12.0f);
    }
    const auto region = [&]() -> std::optional<std::pair<std::string_view, AtlasRegion>> {
        for (const std::string_view key : {kFriendQelIcon, kFriendPiconIcon})
            if (const auto r = ui_atlas_region(ui.text_atlas, key)) return std::pair{key, *r};
        return std::nullopt;
    }();
    for (size_t i = 0; i < std::min<size_t>(notices.size(), 3); ++i) {
        const float y = top + 58.0f * static_cast<float>(i);
        if (i > 0 && y + 52.0f > sh - 16.0f) break;
        const S6Toast& n = notices[i];
        // A NaN timer counts as 0: the card is fully faded.
        const float fade = std::isnan(n.timer) ? 0.0f : n.timer;
        const float a = std::min(std::max(fade / 0.55f, 0.0f), 1.0f);
        const glm::vec3 A = friend_notice_accent(n.notice.kind);
        ui_push_solid_quad_params(ui, quads, {x, y, cw, 52.0f}, vec4(0.072f, 0.068f, 0.064f, 0.94f * a),
                                  vec4(0.65f * A, 0.72f * a), 1.0f);
        fm_solid(ui, quads, {x, y, 3.0f, 52.0f}, vec4(A, a));
        if (region) {
            const float iw = fm_nearest(region->second.width / std::max(region->second.height, 1.0f) * 26.0f);
            ui_push_atlas_quad(ui, quads, region->first, {fm_nearest(x + 22.0f - iw / 2.0f), y + 13.0f, iw, 26.0f},
                               vec4(1.0f, 1.0f, 1.0f, a));
        }
        ui_draw_text_fit(ui, quads, n.notice.title, x + 42.0f, y + 18.0f, cw - 50.0f, kFmSemi, 10.6f, vec4(A, a), true);
        ui_draw_text_fit(ui, quads, n.notice.body, x + 42.0f, y + 36.0f, cw - 50.0f, kReg, 10.6f,
                         vec4(0.955f, 0.93f, 0.89f, a), true);
    }
}

}  // namespace zo
