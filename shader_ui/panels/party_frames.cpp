// Party member frames of the top-left HUD. Reads the world's party list each frame and keeps
// nothing; the buff tooltip goes to the top layer so later panels do not cover it.
#include "shader_ui/panels/party_frames.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "net_protocol/wire/party_records.h"
#include "platform/ascii.h"
#include "platform/numeric.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/class_map_names.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/party_matching.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using glm::vec4;

constexpr uint8_t kPfSemi = kTextStyleSemiBold;
constexpr uint8_t kPfReg = kTextStyleRegular;
constexpr float kPfSize = 9.8f;
constexpr float kPfFrameW = 236.0f;
constexpr float kPfPanelW = 214.0f;

constexpr vec4 kPfGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr vec4 kPfNameGold{0.93f, 0.78f, 0.44f, 1.0f};
constexpr vec4 kPfLight{0.955f, 0.93f, 0.89f, 1.0f};
constexpr vec4 kPfBeige{0.715f, 0.685f, 0.645f, 1.0f};
constexpr vec4 kPfTan{0.855f, 0.73f, 0.525f, 1.0f};
constexpr vec4 kPfPanel{1.0f, 1.0f, 1.0f, 0.985f};
constexpr vec4 kPfDebuffAccent{0.95f, 0.28f, 0.3f, 1.0f};

constexpr std::string_view kPfDebuffTitle = "ACTIVE DEBUFF";
constexpr std::string_view kPfBuffTitle = "ACTIVE PARTY BUFF";

struct PfBuffKey {
    uint16_t id;
    std::string_view key;
};
constexpr PfBuffKey kPfBuffKeys[] = {
    {1, "buff:greaterdamage"},   {3, "buff:shadowphantomblessing"}, {4, "buff:soulbarrier"},
    {5, "buff:criticaldamage"},  {6, "buff:infinityarrow"},         {7, "buff:shieldrecovery"},
    {8, "buff:greaterfortitude"}, {9, "buff:swellmana"},            {10, "buff:berserker"},
    {81, "buff:berserker"},      {11, "buff:expansionofwizardry"},  {82, "buff:expansionofwizardry"},
    {12, "buff:damagereflection"}, {71, "buff:damagereflection"},   {13, "buff:increaseblock"},
    {131, "buff:increaseblock"}, {14, "buff:increasehealth"},       {130, "buff:increasehealth"},
    {18, "buff:invisibility"},   {55, "buff:poison"},               {56, "buff:chill"},
    {57, "buff:frozen"},         {58, "buff:armorbreak"},           {61, "buff:stun"},
    {72, "buff:sleep"},          {73, "buff:blind"},                {76, "buff:weakness"},
    {83, "buff:weakness"},       {77, "buff:innovation"},           {84, "buff:innovation"},
    {86, "buff:frostbite"},      {129, "buff:ignoredefense"},
};
constexpr std::string_view kPfBuffDefault = "buff:greaterdefense";

constexpr std::array<std::string_view, 7> kPfAvatars{"ui:avatar_dw", "ui:avatar_dk",  "ui:avatar_elf", "ui:avatar_mg",
                                                     "ui:avatar_dl", "ui:avatar_sum", "ui:avatar_rf"};

void pf_solid(UiState& ui, std::vector<UiQuad>& quads, UiRect r, vec4 fill, vec4 second) {
    ui_push_solid_quad_params(ui, quads, r, fill, second, 1.0f);
}

void pf_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, float width,
             vec4 color) {
    ui_draw_text_fit(ui, quads, text, x, cy, width, kPfSemi, kPfSize, color, false);
}

void pf_text_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float right, float cy, vec4 color) {
    ui_draw_text_fit_right(ui, quads, text, right, cy, 90.0f, kPfSemi, kPfSize, color);
}

// The hero's own row decides whether the hero leads.
const PartyMember* pf_hero_row(const WorldState& world) {
    const size_t n = std::min(world.party.members.size(), kPartyFramesMax);
    for (size_t i = 0; i < n; ++i)
        if (party_member_is_hero(world, world.party.members[i])) return &world.party.members[i];
    return nullptr;
}

struct PfHover {
    const PartyMember* member = nullptr;
    uint16_t buff_id = 0;
    float row_y = 0.0f;
    bool own = false;
};

void pf_remove_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                      int32_t id, glm::vec2 cursor) {
    const UiRect r{x, y, 14.0f, 14.0f};
    const bool hovered = ui_point_in(r, cursor);
    pf_solid(ui, quads, r, hovered ? vec4(0.42f, 0.1f, 0.12f, 0.96f) : vec4(0.12f, 0.1f, 0.1f, 0.92f),
             hovered ? vec4(0.95f, 0.28f, 0.3f, 1.0f) : vec4(0.52f, 0.42f, 0.28f, 0.88f));
    ui_draw_text_fit_centered(ui, quads, "X", x + 7.0f, y + 7.0f, 14.0f, kPfSemi, 8.0f,
                              hovered ? vec4(0.97f, 0.98f, 1.0f, 1.0f) : kPfNameGold, false);
    add_region(regions, make_ui_action(UiActionKind::PartyFrameLeaveOrKick, UiArgI32{id}), r);
}

void pf_gauge(UiState& ui, std::vector<UiQuad>& quads, const PartyMember& m, float x, float gy, float r) {
    const float s = std::max((std::max(r - x - 8.0f, 60.0f) - 9.0f) / 10.0f, 4.0f);
    for (int i = 0; i < 10; ++i) {
        const float sx = x + 8.0f + static_cast<float>(i) * (s + 1.0f);
        pf_solid(ui, quads, {sx, gy, s, 6.0f}, vec4(0.1f, 0.03f, 0.04f, 0.95f), vec4(0.24f, 0.1f, 0.12f, 0.85f));
        const float fill = party_hp_segment_fill(m, i);
        if (fill > 0.02f)
            ui_push_solid_quad_params(ui, quads, {sx + 0.5f, gy + 0.5f, fill * (s - 1.0f), 5.0f},
                                      vec4(0.86f, 0.14f, 0.16f, 0.98f), kNoBorder, 0.0f);
    }
}

// A member frame is taller when it shows a row of buffs.
float pf_frame_height(const PartyMember& m) { return m.effects.empty() ? 56.0f : 72.0f; }

// One member frame; returns its height.
float pf_frame(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
               std::vector<UiRect>& blockers, const WorldState& world, const PartyMember& m, bool hero_leads, float x,
               float fy, glm::vec2 cursor, PfHover& hover) {
    const bool has_buffs = !m.effects.empty();
    const float h = pf_frame_height(m);
    const bool self = party_member_is_hero(world, m);
    const bool targeted = !self && world.player_target && *world.player_target == m.member_id;
    const UiRect frame{x, fy, kPfFrameW, h};
    const bool hovered = ui_point_in(frame, cursor);
    const bool leader = m.highlight_flag;
    const bool manage = hero_leads || self;

    blockers.push_back(frame);
    const vec4 second = hovered || targeted ? kPfGold : leader ? vec4(0.72f, 0.58f, 0.28f, 0.9f)
                                                               : vec4(0.44f, 0.37f, 0.27f, 0.86f);
    quads.push_back(widget_quad(ui, {x, fy, kPfPanelW, h}, vec4(hovered || targeted ? 1.0f : 0.0f, 29.0f, 1.0f, 0.0f),
                                kPfPanel, second));
    if (targeted) ui_push_solid_quad_params(ui, quads, {x, fy, 2.0f, h}, kPfGold, kNoBorder, 0.0f);
    add_region(regions, make_ui_action(UiActionKind::PartyFrameTarget, UiArgI32{m.member_id}), frame);

    const float centre = fy + h / 2.0f;
    auto limit = [&](float top, float bottom) { return party_text_right_limit(x, centre, top, bottom); };
    const PartyHp hp = party_member_hp(m);
    std::array<char, 40> hp_buf{};
    const std::string_view hp_text = format_on_stack(hp_buf, "HP {}/{}", hp.hp, hp.max_hp);
    const std::string_view title =
        m.class_title.empty() ? catalog_class_title_for_index(m.class_id, m.evolution_stage)
                              : std::string_view(m.class_title);
    std::array<char, 24> lv_buf{};
    const std::string_view lv = format_on_stack(lv_buf, "Lv. {}", std::max(m.level, 1));
    const std::string_view map = m.map_name.empty() ? kPartyUnknownMap : std::string_view(m.map_name);
    std::array<char, 32> pos_buf{};

    const float name_cy = has_buffs ? fy + 11.5f : fy + 11.2f;
    const float r_name = has_buffs ? limit(fy + 8.0f, fy + 15.0f) : limit(fy + 8.0f, fy + 14.5f);
    pf_text(ui, quads, m.name, x + 8.0f, name_cy, 94.0f, kPfNameGold);
    pf_text_right(ui, quads, hp_text, r_name, name_cy, kPfLight);

    const float class_cy = has_buffs ? fy + 22.2f : fy + 21.2f;
    const float r_class = has_buffs ? limit(fy + 19.0f, fy + 25.5f) : limit(fy + 18.0f, fy + 24.5f);
    pf_text(ui, quads, title, x + 8.0f, class_cy, std::max(r_class - x - 52.0f, 80.0f), kPfBeige);
    pf_text_right(ui, quads, lv, r_class, class_cy, kPfTan);

    const float gy = has_buffs ? fy + 30.0f : fy + 28.0f;
    pf_gauge(ui, quads, m, x, gy, limit(gy, gy + 6.0f));

    if (has_buffs) {
        const float r_map = limit(fy + 40.5f, fy + 47.0f);
        pf_text(ui, quads, map, x + 8.0f, fy + 43.8f, std::max(r_map - x - 56.0f, 64.0f), kPfTan);
        pf_text_right(ui, quads, format_on_stack(pos_buf, "{}, {}", m.pos_x, m.pos_y), r_map, fy + 43.8f, kPfBeige);
        const size_t icons = std::min(m.effects.size(), kPartyFrameBuffIcons);
        for (size_t i = 0; i < icons; ++i) {
            const UiRect slot{x + 8.0f + 17.0f * static_cast<float>(i), fy + 49.0f, 15.0f, 15.0f};
            const bool on = ui_point_in(slot, cursor);
            pf_solid(ui, quads, slot, on ? vec4(0.1f, 0.12f, 0.18f, 0.98f) : vec4(0.04f, 0.05f, 0.08f, 0.95f),
                     on ? vec4(0.96f, 0.8f, 0.36f, 0.98f) : vec4(0.56f, 0.48f, 0.28f, 0.88f));
            ui_push_atlas_quad(ui, quads, party_buff_icon_key(m.effects[i]),
                               {slot.x + 1.0f, slot.y + 1.0f, 13.0f, 13.0f},
                               on ? vec4(1.26f, 1.2f, 1.2f, 1.0f) : vec4(1.0f));
            if (on) hover = PfHover{&m, m.effects[i], slot.y, self};
        }
        if (manage) pf_remove_button(ui, quads, regions, limit(fy + 50.0f, fy + 64.0f) - 14.0f, fy + 50.0f,
                                     m.member_id, cursor);
    } else {
        const float r_bottom = limit(fy + 34.0f, fy + 48.0f);
        if (manage) {
            pf_text(ui, quads, format_on_stack(pos_buf, "{},{} {}", m.pos_x, m.pos_y, map), x + 8.0f, fy + 43.0f,
                    std::max(r_bottom - x - 26.0f, 64.0f), kPfTan);
            pf_remove_button(ui, quads, regions, r_bottom - 14.0f, fy + 34.0f, m.member_id, cursor);
        } else {
            pf_text(ui, quads, map, x + 8.0f, fy + 43.0f, std::max(r_bottom - x - 56.0f, 64.0f), kPfTan);
            pf_text_right(ui, quads, format_on_stack(pos_buf, "{}, {}", m.pos_x, m.pos_y), r_bottom, fy + 43.0f,
                          kPfBeige);
        }
    }

    const float avatar_top = std::round(centre) - 22.0f;
    ui_push_atlas_quad(ui, quads, party_avatar_key(m.class_id, m.flag_19), {x + 192.0f, avatar_top, 44.0f, 44.0f},
                       vec4(1.0f));
    if (leader) {
        pf_solid(ui, quads, {x + 223.0f, avatar_top - 1.0f, 14.0f, 11.0f}, vec4(0.14f, 0.09f, 0.03f, 0.95f),
                 vec4(0.96f, 0.78f, 0.28f, 0.98f));
        ui_draw_text_fit_centered(ui, quads, "L", x + 230.0f, avatar_top - 1.0f + 5.5f, 14.0f, kPfSemi, 7.2f,
                                  kPfNameGold, false);
    }
    return h;
}

// The upper-cased buff name, cut at the buffer.
std::string_view pf_upper(std::array<char, 96>& buf, std::string_view text) {
    const size_t n = std::min(text.size(), buf.size());
    for (size_t i = 0; i < n; ++i) buf[i] = ascii_upper(text[i]);
    return {buf.data(), n};
}

void pf_tooltip(UiState& ui, const WorldState& world, const PfHover& hover, float block_x) {
    const OxBuffDef* def = ws_buff_def(world.hero.skills, hover.buff_id);
    if (!def) return;
    std::vector<UiQuad>& q = ui.top_layer_quads;
    const vec4 accent = def->isDebuff ? kPfDebuffAccent : kPfGold;
    std::array<char, 160> title_buf{};
    const std::string_view title =
        format_on_stack(title_buf, "{}  \u2022  {}", def->isDebuff ? kPfDebuffTitle : kPfBuffTitle,
                        std::string_view(hover.member->name).substr(0, 64));
    std::array<char, 96> upper_buf{};
    const std::string_view upper = pf_upper(upper_buf, def->displayName);
    std::array<char, 32> time_buf{};
    std::string_view time;
    if (hover.own) {
        for (const ActiveBuff& b : world.hero.skills.active_buffs)
            if (b.buff_id == hover.buff_id && b.remaining > 0.0f) time = party_buff_time_text(time_buf, b.remaining);
    }
    std::array<char, 140> name_buf{};
    const std::string_view name_line = time.empty() ? upper : format_on_stack(name_buf, "{} ({})", upper, time);

    // Measure the description's wrapped lines once, then draw them: breaking makes views only.
    constexpr size_t kMaxLines = 12;
    std::array<std::string_view, kMaxLines> lines{};
    size_t line_count = 0;
    float widest = std::max(ui_measure_text(ui.text_atlas, kPfSemi, 13.0f, title),
                            ui_measure_text(ui.text_atlas, kPfReg, 11.2f, name_line));
    std::optional<std::string_view> rest = std::string_view(def->description).substr(0, 2048);
    while (rest && !rest->empty() && line_count < kMaxLines) {
        const auto [line, next] = ui_break_line(ui, kPfReg, 11.4f, 316.0f, *rest);
        if (line.empty() && next && next->size() == rest->size()) break;
        lines[line_count++] = line;
        widest = std::max(widest, ui_measure_text(ui.text_atlas, kPfReg, 11.4f, line));
        rest = next;
    }
    const float W = std::ceil(std::max(widest + 36.0f, 248.0f));
    const float height = line_count == 0 ? 84.0f : std::ceil(19.0f * static_cast<float>(line_count - 1) + 106.0f);
    const float sw = ui.screen_size.x, sh = ui.screen_size.y;
    const float x = std::round(std::min(block_x + 242.0f, std::max(std::max(sw, 800.0f) - W - 12.0f, 12.0f)));
    const float top = party_buff_tooltip_top(sh, height, hover.row_y);

    q.push_back(widget_quad(ui, {x - 24.0f, top, W + 48.0f, height}, vec4(0.0f, 29.0f, 1.0f, 0.0f), kPfPanel, accent));
    q.push_back(widget_quad(ui, {x + 14.0f, std::round(top + 58.5f) - 5.5f, std::max(W - 28.0f, 32.0f), 11.0f},
                            vec4(0.0f, 13.0f, 0.0f, 0.0f), vec4(accent.r, accent.g, accent.b, 0.85f)));
    ui_draw_text_fit_centered(ui, q, title, x + W / 2.0f, top + 21.0f, W, kPfSemi, 13.0f, accent, false);
    ui_draw_text_fit_centered(ui, q, name_line, x + W / 2.0f, top + 42.0f, W, kPfReg, 11.2f,
                              vec4(0.78f, 0.74f, 0.68f, 0.96f), false);
    for (size_t i = 0; i < line_count; ++i)
        ui_draw_text_fit(ui, q, lines[i], x + 18.0f, top + 86.0f + 19.0f * static_cast<float>(i), 316.0f, kPfReg,
                         11.4f, vec4(0.875f, 0.886f, 0.908f, 1.0f), false);
}

}  // namespace

PartyHeaderLine party_frames_header_text(std::array<char, 96>& buf, const PartyExpSummary& s) {
    const uint64_t n = s.member_count;
    if (s.in_range < 2) {
        if (n < 2) return {format_on_stack(buf, "PARTY ({}/7)  +0% EXP", n), false};
        if (s.server_gold_party) return {format_on_stack(buf, "GOLD PARTY ({}/7)  SOLO (FAR)", n), true};
        return {format_on_stack(buf, "PARTY ({}/7)  SOLO (FAR)", n), false};
    }
    if (s.gold_party)
        return {format_on_stack(buf, "GOLD PARTY ({}/7)  +{}% POOL ({}%/EA)", n, s.bonus_percent, s.share_percent), true};
    return {format_on_stack(buf, "PARTY ({}/7)  +{}% POOL ({}%/EA)", n, s.bonus_percent, s.share_percent), false};
}

PartyHp party_member_hp(const PartyMember& m) {
    PartyHp h;
    h.max_hp = std::max(m.max_hp, 1);
    h.hp = std::clamp(m.hp, 0, h.max_hp);
    return h;
}

float party_hp_segment_fill(const PartyMember& m, int segment) {
    const PartyHp h = party_member_hp(m);
    const double f = std::clamp(static_cast<double>(h.hp) / static_cast<double>(h.max_hp), 0.0, 1.0);
    return static_cast<float>(std::clamp((f - segment / 10.0) * 10.0, 0.0, 1.0));
}

std::string_view party_buff_icon_key(uint16_t id) {
    for (const PfBuffKey& k : kPfBuffKeys)
        if (k.id == id) return k.key;
    return kPfBuffDefault;
}

std::string_view party_avatar_key(uint8_t class_index, bool game_master) {
    if (game_master) return "ui:avatar_gm";
    return class_index < kPfAvatars.size() ? kPfAvatars[class_index] : kPfAvatars[1];
}

std::string_view party_buff_time_text(std::array<char, 32>& buf, float remaining_s) {
    if (!(remaining_s > 0.0f)) return {};
    const uint64_t s = saturating_cast<uint64_t>(std::ceil(static_cast<double>(remaining_s)));
    if (s < 60) return format_on_stack(buf, "{}s", s);
    if (s < 3600) return format_on_stack(buf, "{}m {}s", s / 60, s % 60);
    return format_on_stack(buf, "{}h {}m", s / 3600, s % 3600 / 60);
}

float party_text_right_limit(float x, float centre_y, float top, float bottom) {
    const float d = centre_y >= top && centre_y <= bottom ? 0.0f : std::min(std::abs(centre_y - top), std::abs(centre_y - bottom));
    if (d >= 27.5f) return x + 206.0f;
    return std::round(std::min(x + 214.0f - std::sqrt(756.25f - d * d), x + 206.0f));
}

bool party_member_is_hero(const WorldState& world, const PartyMember& m) {
    return ascii_iequals(m.name, world.local_player.name);
}

bool party_member_removable(const WorldState& world, const PartyMember& m) {
    if (party_member_is_hero(world, m)) return true;
    const PartyMember* hero = pf_hero_row(world);
    return hero && hero->highlight_flag;
}

float party_buff_tooltip_top(float screen_h, float height, float icon_row_y) {
    return std::round(std::min(std::max(std::max(screen_h, 600.0f) - height - 12.0f, 12.0f), std::max(icon_row_y, 12.0f)));
}

void ui_panel_party_frames(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor,
                           float bottom_limit) {
    if (!world.party.in_party || world.party.members.empty()) return;
    if (!(y + 28.0f <= bottom_limit)) return;
    const PartyExpSummary s = party_exp_bonus_summary(world);
    const UiRect bar{x, y, kPfPanelW, 28.0f};
    blockers.push_back(bar);
    const bool hovered = ui_point_in(bar, cursor);
    std::array<char, 96> header_buf{};
    const PartyHeaderLine header = party_frames_header_text(header_buf, s);
    const bool gold = s.in_range >= 2 ? s.gold_party : s.server_gold_party;
    const float alpha = gold ? (hovered ? 0.96f : 0.78f) : (hovered ? 0.92f : 0.72f);
    const vec4 second = gold ? vec4(0.863f, 0.694f, 0.361f, alpha) : vec4(0.54f, 0.48f, 0.38f, alpha);
    quads.push_back(widget_quad(ui, bar, vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, 0.0f), kPfPanel, second));
    ui_push_solid_quad_params(ui, quads, {x, y, 2.0f, 28.0f}, gold ? kPfGold : vec4(0.863f, 0.694f, 0.361f, 1.0f),
                              kNoBorder, 0.0f);
    ui_draw_text_fit(ui, quads, header.text, x + 10.0f, y + 14.0f, 194.0f, kPfSemi, 10.6f,
                     header.gold && s.in_range >= 2 ? kPfGold : kPfTan, false);
    add_region(regions, make_ui_action(UiActionKind::PartyMatchingToggle), bar);

    const PartyMember* hero = pf_hero_row(world);
    const bool hero_leads = hero && hero->highlight_flag;
    PfHover hover;
    float fy = y + 32.0f;
    const size_t n = std::min(world.party.members.size(), kPartyFramesMax);
    for (size_t i = 0; i < n; ++i) {
        const PartyMember& m = world.party.members[i];
        if (!(fy + pf_frame_height(m) <= bottom_limit)) break;
        fy += pf_frame(ui, quads, regions, blockers, world, m, hero_leads, x, fy, cursor, hover) + 4.0f;
    }
    if (hover.member) pf_tooltip(ui, world, hover, x);
}

}  // namespace zo
