// The social overlays: duel card, follow bar, player context menu and social prompt card, drawn
// in that order so that the menu's whole-screen close region lies above the first two and the
// prompt card's regions above the menu.
#include "shader_ui/panels/social/social_overlays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "net_protocol/wire/social_records.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using glm::vec4;

constexpr vec4 kSoWhite{0.955f, 0.93f, 0.89f, 1.0f};
constexpr vec4 kSoMutedGold{0.855f, 0.73f, 0.525f, 1.0f};
constexpr vec4 kSoGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr vec4 kSoGoldEdge{0.863f, 0.694f, 0.361f, 1.0f};
constexpr vec4 kSoDuelRed{0.95f, 0.28f, 0.3f, 1.0f};
constexpr vec4 kSoBronzeLine{0.645f, 0.525f, 0.335f, 0.92f};
constexpr vec4 kSoBronzeBar{0.645f, 0.525f, 0.335f, 0.9f};
constexpr vec4 kSoShadow{0.012f, 0.011f, 0.01f, 0.44f};
constexpr vec4 kSoAcceptLabel{0.99f, 0.98f, 0.95f, 1.0f};

constexpr float kMenuWidth = 204.0f;
constexpr float kCardW = 436.0f;
constexpr float kCardH = 238.0f;

struct MenuEntry {
    std::string_view label;
    uint8_t action;
};
constexpr std::array<MenuEntry, 9> kMenuEntries = {{
    {"TRADE", 0}, {"PARTY", 1}, {"WHISPER", 2}, {"FOLLOW", 3}, {"GUILD INVITE", 4},
    {"DUEL CHALLENGE", 5}, {"ADD FRIEND", 6}, {"SEND ZO MAIL", 7}, {"HIT CONTRACT", 8},
}};
constexpr MenuEntry kOffHelperEntry{"PARTY", 1};

float so_nearest(float v) { return std::round(v); }  // halves away from zero

UiQuad frosted_panel(const UiState& ui, UiRect r, float header, vec4 border) {
    UiQuad q = widget_quad(ui, r, vec4(header, 23.0f, 0.0f, 24.0f), vec4(1.0f, 1.0f, 1.0f, 0.985f), border);
    return q;
}

UiQuad divider(const UiState& ui, UiRect r) { return widget_quad(ui, r, vec4(0.0f, 26.0f, 0.0f, 0.0f), kSoGoldEdge); }

const RemotePlayer* find_remote(const WorldState& world, uint32_t id) {
    for (const RemotePlayer& p : world.remote_players)
        if (static_cast<uint32_t>(p.record.player_id) == id) return &p;
    return nullptr;
}

// AI-run: never gets a context menu.
bool ai_run(const RemotePlayer& p) { return pr_always_hostile(p.record) != 0 || p.record.character_key == 0; }

void duel_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
               std::vector<UiRect>& blockers, float sw, float t, const WorldState& world, glm::vec2 cursor) {
    const float x = so_nearest((sw - 376.0f) / 2.0f);
    blockers.push_back({x, t, 376.0f, 52.0f});
    quads.push_back(frosted_panel(ui, {x - 24.0f, t, 424.0f, 52.0f}, 52.0f, kSoDuelRed));
    ui_draw_text_fit(ui, quads, kHonorDuelTitle, x + 14.0f, t + 16.0f, 252.0f, kTextStyleSemiBold, 10.6f, kSoDuelRed,
                     true);
    std::array<char, 160> buf;
    const std::string_view line = format_on_stack(buf, "{}  {} : {}  {}", std::string_view(world.local_player.name),
                                                  world.duel.own_score, world.duel.opponent_score,
                                                  std::string_view(world.duel.opponent_name));
    ui_draw_text_fit(ui, quads, line, x + 14.0f, t + 35.0f, 252.0f, kTextStyleSemiBold, 11.4f, kSoWhite, true);
    ui_framed_button(ui, quads, regions, {x + 276.0f, t + 11.0f, 88.0f, 30.0f}, kSurrenderLabel, 10.6f, 9, true,
                     make_ui_action(UiActionKind::DuelSurrender), cursor);
}

void follow_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                std::vector<UiRect>& blockers, float sw, float t, const WorldState& world, glm::vec2 cursor) {
    std::array<char, 96> buf;
    const std::string_view label = social_follow_label(buf, world);
    const UiRect r{so_nearest((sw - 276.0f) / 2.0f), world.duel.duel_active ? t + 58.0f : t, 276.0f, 32.0f};
    ui_button_accent(ui, quads, regions, r, label, true, 10.8f, make_ui_action(UiActionKind::FollowStop), cursor);
    blockers.push_back(r);
}

void context_menu(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                  std::vector<UiRect>& blockers, float sw, float sh, const WorldState& world, glm::vec2 cursor) {
    const PlayerContextMenu& menu = *ui.player_context_menu;
    const uint32_t id = menu.player_id;
    bool helper = id >= kOffHelperFirstId;
    if (const RemotePlayer* p = find_remote(world, id)) {
        if (ai_run(*p)) {
            ui.player_context_menu.reset();
            return;
        }
        helper = helper || pr_helper_moving(p->record);
    }
    const std::span<const MenuEntry> entries = helper ? std::span<const MenuEntry>(&kOffHelperEntry, 1)
                                                      : std::span<const MenuEntry>(kMenuEntries);
    const float n = static_cast<float>(entries.size());
    const float d = helper ? 52.0f : 42.0f;
    const float m = n * 35.0f + 10.0f + d + 8.0f;
    const float x = so_nearest(std::min(std::max(sw - 216.0f, 12.0f), std::max(menu.anchor_x, 12.0f)));
    const float y = so_nearest(std::min(std::max(sh - m - 42.0f, 12.0f), std::max(menu.anchor_y, 12.0f)));
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::SocialMenuClose), 0.0f, 0.0f, sw, sh});
    blockers.push_back({x, y, kMenuWidth, m});
    regions.push_back(ClickRegion{UiAction{}, x, y, kMenuWidth, m});
    quads.push_back(frosted_panel(ui, {x - 24.0f, y, 252.0f, m}, d, kSoGoldEdge));
    ui_draw_text_fit_centered(ui, quads, menu.name, x + 102.0f, helper ? y + 18.0f : y + 20.0f, 180.0f,
                              kTextStyleSemiBold, 12.6f, kSoWhite, true);
    if (helper) {
        ui_draw_text_fit_centered(ui, quads, kOffHelperActive, x + 102.0f, y + 35.0f, 180.0f, kTextStyleSemiBold, 9.8f,
                                  kSoMutedGold, true);
    }
    quads.push_back(divider(ui, {x + 12.0f, so_nearest(y + d - 5.5f), 180.0f, 11.0f}));
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries[i];
        const UiRect r{x + 12.0f, y + d + 10.0f + 35.0f * static_cast<float>(i), 180.0f, 30.0f};
        const UiAction action = make_ui_action(UiActionKind::SocialMenuAction,
                                               UiArgSocial{menu.name, static_cast<int32_t>(id), e.action});
        if (e.action == 5 || e.action == 8) {
            ui_framed_button(ui, quads, regions, r, e.label, 10.8f, 9, true, action, cursor);
        } else if (helper) {
            ui_button(ui, quads, regions, r, e.label, 11.2f, action, cursor);
        } else {
            ui_button_accent(ui, quads, regions, r, e.label, false, 10.8f, action, cursor);
        }
    }
}

void prompt_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                 std::vector<UiRect>& blockers, float sw, float sh, const SocialPrompt& prompt, glm::vec2 cursor) {
    const float x = so_nearest(std::max((sw - kCardW) / 2.0f, 8.0f));
    const float y = so_nearest(std::max((sh - kCardH) / 2.0f, 8.0f));
    const SocialPromptCard texts = social_prompt_card(prompt.prompt_kind);
    const UiAction decline = make_ui_action(UiActionKind::SocialPromptReply, UiArgPrompt{prompt.prompt_id, 0});
    ui_push_solid_quad_params(ui, quads, {x - 8.0f, y - 6.0f, 452.0f, 254.0f}, kSoShadow, kNoBorder, 0.0f);
    ui_draw_window_chrome(ui, quads, regions, blockers, {x, y, kCardW, kCardH}, texts.title, decline, cursor);
    quads.push_back(widget_quad(ui, {x + 18.0f, y + 48.0f, 400.0f, 58.0f}, vec4(0.0f, 17.0f, 2.0f, 0.0f)));
    ui_push_solid_quad_params(ui, quads, {x + 19.0f, y + 49.0f, 398.0f, 2.0f}, kSoBronzeLine, kNoBorder, 0.0f);
    ui_draw_text_fit_centered(ui, quads, texts.heading, x + 218.0f, y + 67.0f, 372.0f, kTextStyleSemiBold, 10.6f,
                              kSoMutedGold, true);
    ui_draw_text_fit_centered(ui, quads, prompt.requester_name, x + 218.0f, y + 89.0f, 372.0f, kTextStyleSemiBold,
                              15.0f, kSoGold, true);
    quads.push_back(widget_quad(ui, {x + 18.0f, y + 114.0f, 400.0f, 44.0f}, vec4(0.0f, 17.0f, 0.0f, 0.0f)));
    ui_push_solid_quad_params(ui, quads, {x + 18.0f, y + 114.0f, 3.0f, 44.0f}, kSoBronzeBar, kNoBorder, 0.0f);
    ui_draw_text_fit_centered(ui, quads, social_prompt_message(prompt), x + 218.0f, y + 136.0f, 372.0f,
                              kTextStyleRegular, 11.6f, kSoWhite, true);
    quads.push_back(divider(ui, {x + 18.0f, so_nearest(y + 163.5f), 400.0f, 11.0f}));
    const UiRect accept{x + 18.0f, y + 182.0f, 195.0f, 38.0f};
    ui_small_button(ui, quads, regions, accept, texts.accept, 11.2f, 0.0f, 0.98f, kSoAcceptLabel,
                    make_ui_action(UiActionKind::SocialPromptReply, UiArgPrompt{prompt.prompt_id, 1}),
                    ui_point_in(accept, cursor));
    ui_framed_button(ui, quads, regions, {x + 223.0f, y + 182.0f, 195.0f, 38.0f}, kSocialPromptDecline, 11.2f, 6, true,
                     decline, cursor);
}

}  // namespace

std::string_view social_follow_label(std::array<char, 96>& buf, const WorldState& world) {
    const RemotePlayer* target = world.follow ? find_remote(world, *world.follow) : nullptr;
    const std::string_view name = target ? std::string_view(target->record.name) : kFollowFallbackName;
    return format_on_stack(buf, "FOLLOWING: {}  [STOP]", name);
}

float social_overlay_top(float sh) {
    return so_nearest(std::max(std::min(std::max(sh / 1080.0f, 0.95f), 2.0f) * 104.0f, 102.0f));
}

void ui_panel_social(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                     std::vector<UiRect>& blockers, float sw, float sh, WorldState& world, glm::vec2 cursor) {
    if (ui.auth.on_account_screens) return;
    const float t = social_overlay_top(sh);
    if (world.duel.duel_active) duel_card(ui, quads, regions, blockers, sw, t, world, cursor);
    if (world.follow) follow_bar(ui, quads, regions, blockers, sw, t, world, cursor);
    if (ui.player_context_menu) context_menu(ui, quads, regions, blockers, sw, sh, world, cursor);
    if (world.social_prompt) prompt_card(ui, quads, regions, blockers, sw, sh, *world.social_prompt, cursor);
}

}  // namespace zo
