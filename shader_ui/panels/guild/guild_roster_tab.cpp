// The guild window's first tab: the page for a hero without a guild, the guild's roster with its
// diplomacy, notice and member cards, and the sample roster shown offline before any login.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "net_protocol/wire/guild_record.h"
#include "platform/ascii.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/class_map_names.h"
#include "shader_ui/panels/guild/guild_palette.h"
#include "shader_ui/panels/guild/guild_window.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {
// Named apart: the guild folder's sources are compiled together and each keeps its own helpers.
namespace roster_tab {

using namespace guild_palette;


constexpr glm::vec4 kBar{0.863f, 0.694f, 0.361f, 1};
constexpr glm::vec4 kStatusOnline{0.24f, 0.90f, 0.54f, 1};
constexpr glm::vec4 kStatusHelper{0.98f, 0.78f, 0.30f, 1};
constexpr glm::vec4 kStatusOffline{0.44f, 0.46f, 0.52f, 0.9f};
constexpr glm::vec4 kRoleLine{0.82f, 0.80f, 0.76f, 0.96f};
constexpr glm::vec4 kAvatarActive{0.72f, 0.58f, 0.34f, 0.85f};
constexpr glm::vec4 kAvatarOffline{0.34f, 0.34f, 0.38f, 0.55f};
constexpr glm::vec4 kRule{0.245f, 0.225f, 0.2f, 0.88f};

constexpr size_t kVisibleCards = 5;
constexpr uint8_t kNoticeField = 4;
constexpr uint8_t kTargetField = 5;

constexpr std::array<std::string_view, 7> kAvatarKeys{"ui:avatar_dw",  "ui:avatar_dk",  "ui:avatar_elf", "ui:avatar_mg",
                                                      "ui:avatar_dl",  "ui:avatar_sum", "ui:avatar_rf"};

// One roster card's values, whether from the server's roster or the sample roster.
struct RosterRow {
    std::string_view name, class_title, role, location;
    uint64_t status_seconds = 0;
    int32_t level = 1, master_level = 0, resets = 0, grand_resets = 0, pos_x = 0, pos_y = 0;
    bool online = false, off_helper = false, vip = false;
    uint8_t class_id = 0, evolution = 0;
};

constexpr std::array<std::string_view, 7> kSampleTitles{"Grand Master", "Blade Master",     "High Elf",   "Duel Master",
                                                        "Lord Emperor", "Dimension Master", "Fist Master"};

struct SampleMember {
    std::string_view name, role, location;
    int32_t level, resets;
    bool online;
};
constexpr std::array<SampleMember, 13> kSampleRoster{{
    {"Aldric", "Guild Master", "Varneth", 400, 24, true},
    {"Brenna", "Assistant GM", "Valley of Wendal", 400, 22, true},
    {"Corvin", "Battle Master", "Hollin", 400, 21, true},
    {"Dagny", "Battle Master", "Bresmor Relics", 400, 19, true},
    {"Eamon", "Guild Member", "Yssfal", 398, 18, true},
    {"Fenna", "Guild Member", "Aurvek", 395, 16, true},
    {"Garrick", "Guild Member", "Okhar 2", 400, 15, true},
    {"Hilde", "Guild Member", "Barracks", 388, 14, true},
    {"Ivor", "Guild Member", "Sabrun 2", 380, 12, false},
    {"Jorun", "Guild Member", "Quorral 3", 372, 11, false},
    {"Kael", "Guild Member", "Lost Tower 7", 365, 10, false},
    {"Liora", "Guild Member", "Ithmar 3", 350, 8, false},
    {"Marek", "Guild Member", "Selvak", 340, 7, false},
}};

RosterRow sample_row(size_t i) {
    const SampleMember& s = kSampleRoster[i];
    RosterRow r;
    r.name = s.name;
    r.class_id = static_cast<uint8_t>(i % 7);
    r.class_title = kSampleTitles[r.class_id];
    r.role = s.role;
    r.location = s.location;
    r.status_seconds = s.online ? 2820 : 14400;
    r.level = s.level;
    r.resets = s.resets;
    r.pos_x = 130;
    r.pos_y = 128;
    r.online = s.online;
    r.vip = i < 3;
    r.evolution = 2;  // shown as tier 3
    return r;
}

RosterRow member_row(const GuildMember& m) {
    RosterRow r;
    r.name = m.name;
    r.class_title = ascii_trim(m.class_title).empty() ? catalog_class_title_for_index(m.class_id, m.evolution_stage)
                                                      : std::string_view(m.class_title);
    r.role = m.role;
    r.location = m.location;
    r.status_seconds = m.offline_seconds;
    r.level = std::max(m.level, 1);
    r.master_level = std::max(m.master_level, 0);
    r.resets = std::max(m.resets, 0);
    r.grand_resets = std::max(m.grand_resets, 0);
    r.pos_x = m.pos_x;
    r.pos_y = m.pos_y;
    r.online = m.online;
    r.off_helper = m.helper_active;
    r.vip = m.vip;
    r.class_id = m.class_id;
    r.evolution = m.evolution_stage;
    return r;
}

void solid(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 fill, glm::vec4 border = {}, float bw = 0.0f) {
    ui_push_solid_quad_params(ui, quads, r, fill, border, bw);
}

void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool lit = false) {
    ui_draw_panel_frame(ui, quads, r, false, lit);
}

void text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, float w, uint8_t style,
          glm::vec4 color, float size = 10.6f) {
    ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, color, true);
}

float width_of(UiState& ui, std::string_view t, uint8_t style, float size) {
    return ui_measure_text_spaced(ui, style, size, t, 0.0f);
}

void text_field(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                std::string_view shown, std::string_view placeholder, uint8_t field, float label_w, glm::vec2 cursor) {
    const bool focused = ui.focused_field == field;
    quads.push_back(widget_quad(ui, r, glm::vec4(ui_point_in(r, cursor) ? 1.0f : 0.0f, 3.0f, focused ? 1.0f : 0.0f, 0.0f)));
    ui_draw_label_ellipsized(ui, quads, shown, placeholder, focused, r.x + 7, r.y + r.h / 2, label_w, kRegular, 10.6f,
                             kNearWhite, kDim);
    add_region(regions, make_ui_action(UiActionKind::FocusTextField, UiArgFocus{field, 0}), r);
}

void draw_page_without_guild(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                             float y, glm::vec2 cursor) {
    const float u = x + 16;
    card(ui, quads, {u, y + 104, 288, 184});
    ui_draw_sprite_fit(ui, quads, "ui:qel_icon_guild", {x + 132, y + 120, 56, 56}, 1.0f, {0.98f, 0.92f, 0.8f, 0.88f});
    ui_draw_text_fit_centered(ui, quads, "NO ACTIVE GUILD", x + 160, y + 196, 264, kSemi, 12.6f, kGold, true);
    ui_draw_text_fit_centered(ui, quads, "You are not currently sworn to a Guild.", x + 160, y + 224, 264, kRegular, 10.6f,
                              kNearWhite, true);
    ui_draw_text_fit_centered(ui, quads, "Found a new Guild below or accept an invite.", x + 160, y + 246, 264, kRegular,
                              10.6f, kMuted, true);
    card(ui, quads, {u, y + 298, 288, 216});
    quads.push_back(widget_quad(ui, {u + 1, y + 299, 286, 28}, glm::vec4(0.0f, 17.0f, 2.0f, 0.0f)));
    text(ui, quads, "GUILD PRIVILEGES", u + 10, y + 313, 256, kSemi, kLightGold);
    static constexpr std::array<std::array<std::string_view, 2>, 3> kPrivileges{{
        {"Castle Siege & Alliances", "Conquer Valley of Wendal with up to 5 allied Guilds."},
        {"Land of Trials Access", "Unlock private Ancient drop hunting grounds."},
        {"Custom Crest & Buffs", "Fly your custom 8\u00d78 heraldry & shared guild channel."},
    }};
    for (size_t i = 0; i < kPrivileges.size(); ++i) {
        const float row = y + 340 + 56.0f * i;
        solid(ui, quads, {u + 10, row + 3, 3, 36}, kBar);
        text(ui, quads, kPrivileges[i][0], u + 20, row + 11, 256, kSemi, kNearWhite);
        const auto [first, rest] = ui_break_line(ui, kRegular, 10.6f, 256, kPrivileges[i][1]);
        text(ui, quads, first, u + 20, row + 28, 256, kRegular, kMuted);
        if (rest) text(ui, quads, *rest, u + 20, row + 42, 256, kRegular, kMuted);
    }
    solid(ui, quads, {u, std::round(y + 731), 288, 1}, kRule);
    ui_button(ui, quads, regions, {u, y + 742, 288, 42}, "CREATE GUILD CHARTER", 10.8f,
              make_ui_action(UiActionKind::GuildSetTab, UiArgU64{1}), cursor);
}

// The hovered member's details, drawn above every panel.
void draw_hover_card(UiState& ui, float x, const RosterRow& m, float top) {
    std::vector<UiQuad>& out = ui.top_layer_quads;
    const bool active = m.online && m.off_helper;
    std::array<char, 24> dbuf{};
    const std::string_view d = guild_member_duration(dbuf, m.status_seconds);
    std::array<char, 96> l1b{}, l2b{}, l3b{}, l4b{};
    const std::string_view l1 = format_on_stack(l1b, "Lv.{}  \u00b7  Master Lv.{}  \u00b7  {} Resets  \u00b7  {} GR",
                                                m.level, m.master_level, m.resets, m.grand_resets);
    const std::string_view l2 = active     ? format_on_stack(l2b, "Status: Off-Helper Active ({})", d)
                                : m.online ? format_on_stack(l2b, "Status: Online ({})", d)
                                : m.status_seconds == 0 ? std::string_view("Status: Offline")
                                                        : format_on_stack(l2b, "Status: Offline (Last seen {} ago)", d);
    const std::string_view l3 = m.online
                                    ? format_on_stack(l3b, "Location: {} ({}, {})", m.location, m.pos_x, m.pos_y)
                                    : format_on_stack(l3b, "Last Location: {} ({}, {})", m.location, m.pos_x, m.pos_y);
    const int tier = std::min(static_cast<int>(m.evolution) + 1, 4);
    const std::string_view l4 = format_on_stack(l4b, "{} (Tier {})  \u00b7  {}", m.class_title, tier, m.role);
    const std::string_view l5 = m.vip ? "Account: VIP Member" : "Account: Standard";
    float widest = std::max(width_of(ui, m.name, kSemi, 12.6f), width_of(ui, l1, kRegular, 10.6f));
    for (const std::string_view l : {l2, l3, l4, l5}) widest = std::max(widest, width_of(ui, l, kRegular, 11.0f));
    const float cw = std::ceil(std::clamp(widest + 36, 248.0f, 340.0f));
    const float W = std::max(ui.screen_size.x, 800.0f), H = std::max(ui.screen_size.y, 600.0f);
    const float cx = W - 8 >= x + 334 + cw ? std::round(x + 332) : std::round(std::max(x - cw - 12, 12.0f));
    const float cy = std::round(std::min(std::max(H - 168, 12.0f), std::max(top, 12.0f)));
    const glm::vec4 accent = active ? kStatusHelper : m.online ? kGold : kMuted;
    out.push_back(widget_quad(ui, {cx - 24, cy, cw + 48, 156}, glm::vec4(52.0f, 23.0f, 0.0f, 24.0f),
                              glm::vec4(1, 1, 1, 0.985f), accent));
    out.push_back(widget_quad(ui, {cx + 14, std::round(cy + 46.5f), std::max(cw - 28, 32.0f), 11},
                              glm::vec4(0.0f, 26.0f, 0.0f, 0.0f), glm::vec4(accent.r, accent.g, accent.b, 0.85f)));
    ui_draw_text_fit_centered(ui, out, m.name, cx + cw / 2, cy + 20, cw, kSemi, 12.6f, accent, false);
    ui_draw_text_fit_centered(ui, out, l1, cx + cw / 2, cy + 39, cw, kRegular, 10.6f, {0.82f, 0.78f, 0.72f, 0.96f}, false);
    const glm::vec4 l3_colour = active ? glm::vec4{0.98f, 0.78f, 0.3f, 1} : m.online ? glm::vec4{0.28f, 0.92f, 0.56f, 1} : kMuted;
    ui_draw_text_fit(ui, out, l2, cx + 16, cy + 72, cw - 16, kRegular, 11.0f, kNearWhite, false);
    ui_draw_text_fit(ui, out, l3, cx + 16, cy + 91, cw - 16, kRegular, 11.0f, l3_colour, false);
    ui_draw_text_fit(ui, out, l4, cx + 16, cy + 110, cw - 16, kRegular, 11.0f, kGold, false);
    ui_draw_text_fit(ui, out, l5, cx + 16, cy + 129, cw - 16, kRegular, 11.0f, m.vip ? kLightGold : kMuted, false);
}

// One member card at top t, w wide; true while the cursor is over it.
bool draw_member_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float u, float t,
                      float w, const RosterRow& m, uint64_t index, glm::vec2 cursor) {
    const UiRect rect{u, t, w, 68};
    const bool hovered = ui_point_in(rect, cursor);
    ui_draw_panel_frame(ui, quads, rect, index == ui.actions.guild_selected_row, hovered);
    const bool active = m.online && m.off_helper;
    const glm::vec4 status = active ? kStatusHelper : m.online ? kStatusOnline : kStatusOffline;
    solid(ui, quads, {u + 7, t + 14, 40, 40}, {0.05f, 0.05f, 0.06f, 0.96f}, m.online ? kAvatarActive : kAvatarOffline, 1.0f);
    const std::string_view avatar = m.class_id < kAvatarKeys.size() ? kAvatarKeys[m.class_id] : kAvatarKeys[1];
    ui_draw_sprite_fit(ui, quads, avatar, {u + 8, t + 15, 38, 38}, 1.0f,
                       m.online ? glm::vec4{1, 1, 1, 0.98f} : glm::vec4{0.52f, 0.52f, 0.56f, 0.88f});
    solid(ui, quads, {u + 37.5f, t + 44.5f, 9.5f, 9.5f}, {0.04f, 0.04f, 0.05f, 1});
    solid(ui, quads, {u + 39, t + 46, 6.5f, 6.5f}, status);
    const float S = std::max(w - 64, 120.0f);
    const float E = u + w - 9;

    GuildMember lv;
    lv.level = m.level;
    lv.master_level = m.master_level;
    lv.resets = m.resets;
    lv.grand_resets = m.grand_resets;
    std::array<char, 48> lvb{};
    const std::string_view level = guild_member_level(lvb, lv);
    const float level_w = width_of(ui, level, kSemi, 10.0f);
    ui_draw_text_fit_right_plain(ui, quads, level, E, t + 15, level_w + 1, kSemi, 10.0f, m.online ? kGold : kMuted);
    std::array<char, 64> nb{};
    const std::string_view name = m.vip ? format_on_stack(nb, "{} [VIP]", m.name) : m.name;
    text(ui, quads, name, u + 55, t + 15, std::max(S - level_w - 6, 60.0f), kSemi, m.online ? kNearWhite : kDim);

    std::array<char, 96> rb{};
    const glm::vec4 role_colour = m.role.find("Master") != std::string_view::npos ? kLightGold
                                  : m.online                                   ? kRoleLine
                                                                               : kDim;
    text(ui, quads, format_on_stack(rb, "{} \u00b7 {}", m.class_title, guild_short_role(m.role)), u + 55, t + 34, S,
         kRegular, role_colour, 10.0f);

    std::array<char, 96> lb{};
    const std::string_view location = format_on_stack(lb, "{} ({},{})", m.location, m.pos_x, m.pos_y);
    const float L = std::max(0.56f * S, 76.0f);
    ui_draw_text_fit_right_plain(ui, quads, location, E, t + 53, L, kSemi, 9.6f, m.online ? kGold : kDim);
    std::array<char, 64> sb{};
    const float loc_w = std::min(width_of(ui, location, kSemi, 9.6f), L);
    text(ui, quads, guild_member_status(sb, m.online, m.off_helper, m.status_seconds), u + 55, t + 53,
         std::max(S - loc_w - 6, 64.0f), kSemi, status, 9.6f);
    add_region(regions, make_ui_action(UiActionKind::GuildSelectMember, UiArgU64{index}), rect);
    return hovered;
}

void draw(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
          WorldState& world, glm::vec2 cursor) {
    const GuildRosterMode mode = guild_roster_mode(world);
    if (mode == GuildRosterMode::NoGuild) {
        draw_page_without_guild(ui, quads, regions, x, y, cursor);
        return;
    }
    const bool sample = mode == GuildRosterMode::Sample;
    const GuildState& g = world.guild;
    const float u = x + 16;
    const bool master = !sample && guild_hero_is_master(world);

    // Emblem and title card.
    solid(ui, quads, {u, y + 96, 62, 62}, kTileFill, kFrameLine, 1.0f);
    const std::string_view hero_crest = world.local_player.guild_emblem;
    if (sample) {
        ui_draw_guild_emblem(ui, quads, u + 3, y + 99, ui.offline_guild_name, hero_crest, ui.emblem_cells);
    } else {
        const std::string_view crest = g.crest_text.empty() ? hero_crest : std::string_view(g.crest_text);
        const std::span<const uint8_t> cells =
            g.emblem.size() >= 64 ? std::span<const uint8_t>(g.emblem) : std::span<const uint8_t>(ui.emblem_cells);
        ui_draw_guild_emblem(ui, quads, u + 3, y + 99, g.guild_name, crest, cells);
    }
    card(ui, quads, {u + 70, y + 96, 218, 62});
    std::array<char, 32> thousands{};
    std::array<char, 48> score_buf{};
    const std::string_view score = format_on_stack(
        score_buf, "Score: {}", ui_format_thousands_into(thousands, sample ? 0u : static_cast<uint64_t>(std::max(g.score, 0))));
    const float score_w = width_of(ui, score, kSemi, 10.6f);
    ui_draw_text_fit_right_plain(ui, quads, score, u + 278, y + 110, score_w + 1, kSemi, 10.6f, kGold);
    std::array<char, 48> name_buf{};
    text(ui, quads, format_on_stack(name_buf, "[{}]", sample ? std::string_view(ui.offline_guild_name) : g.guild_name),
         u + 80, y + 110, std::max(198 - score_w - 6, 74.0f), kSemi, kGold);
    std::array<char, 96> line_buf{};
    if (sample) {
        text(ui, quads, format_on_stack(line_buf, "Master: {} ({})", kSampleRoster[0].name, "Blade Master"), u + 80,
             y + 127, 198, kRegular, kNearWhite);
        text(ui, quads, "Members: 13 / 80  \u2022  Castle: Wendal", u + 80, y + 144, 198, kSemi, kMuted);
    } else {
        text(ui, quads, format_on_stack(line_buf, "Master: {} ({})", g.master_name, g.own_role), u + 80, y + 127, 198,
             kRegular, kNearWhite);
        const size_t on = static_cast<size_t>(
            std::count_if(g.members.begin(), g.members.end(), [](const GuildMember& m) { return m.online; }));
        const uint16_t cap = guild_member_limit_shown(g);
        text(ui, quads, format_on_stack(line_buf, "Members: {} / {} ({} Online)", g.members.size(), cap, on), u + 80,
             y + 144, 198, kSemi, kMuted);
    }

    // Diplomacy.
    card(ui, quads, {u, y + 166, 288, 60}, ui.focused_field == kTargetField);
    std::array<char, 48> ally_buf{}, hostile_buf{};
    const std::string_view ally = sample ? std::string_view("VALKYRIE") : std::string_view(g.ally_text);
    const std::string_view hostile = sample ? std::string_view("NEMESIS") : std::string_view(g.hostile_text);
    text(ui, quads, ally.empty() ? std::string_view("ALLY: NONE") : format_on_stack(ally_buf, "ALLY: [{}]", ally), u + 8,
         y + 180, 132, kSemi, kLightGold);
    ui_draw_text_fit_right_plain(
        ui, quads, hostile.empty() ? std::string_view("HOSTILE: NONE") : format_on_stack(hostile_buf, "HOSTILE: [{}]", hostile),
        u + 280, y + 180, 132, kSemi, 10.6f, kLightGold);
    text_field(ui, quads, regions, {u + 8, y + 194, 120, 24}, ui.guild_target_input, "Target Guild...", kTargetField, 106,
               cursor);
    ui_button_accent(ui, quads, regions, {u + 134, y + 194, 46, 24}, "ALLY", false, 9.8f,
                     make_ui_action(UiActionKind::GuildSetAlliance), cursor);
    ui_button_accent(ui, quads, regions, {u + 184, y + 194, 48, 24}, "RIVAL", false, 9.8f,
                     make_ui_action(UiActionKind::GuildSetHostile), cursor);
    ui_button_accent(ui, quads, regions, {u + 236, y + 194, 44, 24}, "WAR", world.war_guild.has_value(), 9.8f,
                     make_ui_action(UiActionKind::GuildWarChallenge), cursor);

    // Notice.
    const bool notice_focused = ui.focused_field == kNoticeField;
    card(ui, quads, {u, y + 234, 288, 58}, notice_focused);
    text(ui, quads, "GUILD NOTICE", u + 8, y + 247, 200, kSemi, kLightGold);
    const std::string_view notice = notice_focused || sample || g.notice.empty() ? std::string_view(ui.guild_notice_input)
                                                                                 : std::string_view(g.notice);
    text_field(ui, quads, regions, {u + 8, y + 260, 212, 24}, notice, "Click to edit guild notice...", kNoticeField, 198,
               cursor);
    ui_button_accent(ui, quads, regions, {u + 226, y + 260, 54, 24}, "SAVE", notice_focused, 9.8f,
                     make_ui_action(UiActionKind::GuildSaveNotice), cursor);
    solid(ui, quads, {u, std::round(y + 300), 288, 1}, kRule);

    // Roster: five cards from the scrolled row, the hovered one's details on top.
    const size_t n = sample ? kSampleRoster.size() : g.members.size();
    const size_t first = guild_roster_first_shown(n, ui_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::GuildList)));
    const float w = n > kVisibleCards ? 274.0f : 288.0f;
    std::optional<std::pair<RosterRow, float>> hovered;
    for (size_t k = 0; k < kVisibleCards && first + k < n; ++k) {
        const size_t m = first + k;
        const RosterRow row = sample ? sample_row(m) : member_row(g.members[m]);
        const float t = y + 309 + 74.0f * k;
        if (draw_member_card(ui, quads, regions, u, t, w, row, m, cursor)) hovered.emplace(row, t);
    }
    if (n > kVisibleCards) {
        ui_vscrollbar(ui, quads, regions, u + 278, y + 309, 366, first, kVisibleCards, n,
                      static_cast<uint8_t>(ScrollRegion::GuildList), cursor);
    }
    if (hovered) draw_hover_card(ui, x, hovered->first, hovered->second);

    if (master) {
        ui_button_accent(ui, quads, regions, {u, y + 686, 141, 36}, "PROMOTE", false, 10.2f,
                         make_ui_action(UiActionKind::GuildPromoteMember), cursor);
        ui_button_accent(ui, quads, regions, {u + 147, y + 686, 141, 36}, "KICK MEMBER", false, 10.2f,
                         make_ui_action(UiActionKind::GuildKickMember), cursor);
    }
    solid(ui, quads, {u, std::round(y + 732), 288, 1}, kRule);
    ui_button(ui, quads, regions, {u, y + 742, 288, 42}, master ? "DISBAND GUILD CHARTER" : "LEAVE CURRENT GUILD", 10.6f,
              make_ui_action(UiActionKind::GuildLeaveOrDisband), cursor);
}

}  // namespace roster_tab
}  // namespace

GuildRosterMode guild_roster_mode(const WorldState& world) {
    if (world.guild.has_guild) return GuildRosterMode::Roster;
    return world.net.cached_online != 0 || !world.local_player.name.empty() ? GuildRosterMode::NoGuild : GuildRosterMode::Sample;
}

size_t guild_roster_first_shown(size_t members, uint64_t scroll) {
    return static_cast<size_t>(std::min<uint64_t>(members > roster_tab::kVisibleCards ? members - roster_tab::kVisibleCards : 0, scroll));
}

void ui_draw_guild_roster_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                              float y, WorldState& world, glm::vec2 cursor) {
    roster_tab::draw(ui, quads, regions, x, y, world, cursor);
}

}  // namespace zo
