#include "shader_ui/world_nameplates.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ox_formats/ox_map.h"
#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/utf8_codepoints.h"
#include "shader_ui/panels/guild/guild_crest_atlas.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "shader_ui/world_overlay_texts.h"
#include "world_sim/entities/visuals.h"
#include "world_sim/hostility.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kPlateStyle = kTextStyleSemiBold;
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kHpTextColor{0.99f, 0.98f, 0.96f, 1.0f};
constexpr glm::vec4 kGuildColor{0.784f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWarEnemyColor{1.0f, 0.36f, 0.32f, 1.0f};
constexpr glm::vec4 kTitleColor{0.95f, 0.83f, 0.54f, 1.0f};

struct FrameStyle {
    float cap, centre, height, anchor, pad;
};
constexpr FrameStyle kFrameStyles[20] = {
    {0.226f, 0.082f, 26, 0.5009f, 5},   {0.23f, 0.084f, 25, 0.501f, 5},    {0.258f, 0.078f, 30, 0.5001f, 4.5f},
    {0.226f, 0.086f, 25, 0.5051f, 5},   {0.235f, 0.08f, 26, 0.5034f, 5},   {0.222f, 0.092f, 26, 0.5f, 5},
    {0.232f, 0.095f, 28, 0.5336f, 4.5f}, {0.184f, 0.098f, 28, 0.4987f, 5},  {0.254f, 0.086f, 28, 0.4977f, 4.5f},
    {0.248f, 0.076f, 26, 0.5006f, 4.5f}, {0.22f, 0.082f, 27, 0.4513f, 4.5f}, {0.228f, 0.128f, 30, 0.6465f, 4.5f},
    {0.232f, 0.084f, 26, 0.5f, 5},      {0.21f, 0.084f, 26, 0.5309f, 5},   {0.205f, 0.09f, 27, 0.4994f, 5},
    {0.208f, 0.085f, 26, 0.4986f, 5},   {0.186f, 0.086f, 27, 0.4965f, 5},  {0.145f, 0.132f, 31, 0.5166f, 4.5f},
    {0.204f, 0.094f, 25, 0.5095f, 4.5f}, {0.214f, 0.082f, 27, 0.4965f, 4.5f},
};

constexpr std::string_view kBadgeKeys[9] = {"ui:badge_dodiduzer", "ui:badge_royale", "ui:badge_arena",
                                            "ui:badge_hunter",    "ui:badge_assassin", "ui:badge_conquest",
                                            "ui:badge_guilds",    "ui:badge_dodiduzer", "ui:badge_conquest"};

constexpr glm::vec3 kEmblemPalette[16] = {
    {0, 0, 0},
    {0.10f, 0.11f, 0.14f}, {0.52f, 0.55f, 0.60f}, {0.95f, 0.96f, 0.98f}, {0.86f, 0.14f, 0.18f}, {0.92f, 0.38f, 0.10f},
    {0.92f, 0.74f, 0.22f}, {0.52f, 0.82f, 0.20f}, {0.14f, 0.66f, 0.34f}, {0.10f, 0.62f, 0.58f}, {0.18f, 0.74f, 0.90f},
    {0.20f, 0.44f, 0.88f}, {0.14f, 0.24f, 0.56f}, {0.54f, 0.26f, 0.86f}, {0.84f, 0.22f, 0.52f}, {0.56f, 0.34f, 0.18f},
};
constexpr uint8_t kDefaultEmblem[64] = {
    0, 0, 6, 6, 6, 6, 0, 0,  0, 6, 4, 6, 6, 4, 6, 0,  6, 4, 4, 3, 3, 4, 4, 6,  6, 6, 3, 6, 6, 3, 6, 6,
    6, 6, 3, 6, 6, 3, 6, 6,  0, 6, 4, 3, 3, 4, 6, 0,  0, 0, 6, 4, 4, 6, 0, 0,  0, 0, 0, 6, 6, 0, 0, 0,
};

constexpr int32_t kBossClassIds[] = {10,  11,  12,  13,  14,  25,  33,  34,  49,  59,  295, 309, 361, 412, 459, 491,
                                     561, 601, 602, 603, 604, 605, 606, 608, 609, 610, 611, 612, 613, 614};
constexpr std::string_view kBossKinds[] = {
    "Hydra",          "Vorrak",         "Zarnak",           "Medusa",           "Ivoril",         "RedDragon",
    "HellQuarth",     "Nightmare",      "DeathKing",        "GigasGolem",       "VavudaLord",     "WhiteWizard",
    "GoldenTitan",    "PhoenixLord",    "SkeletonKing",     "GoldenDragon",     "GoldenGoblin",   "HeroWerewolf",
    "GoldenSoldier",  "ThrexDarkElf",   "BlizzardQueen",    "GorgonEmperor",    "VelkeshQueen",   "BrumakOverlord",
    "HollinDurnelLord", "ThrexCommander", "MammothPatriarch", "GoldenPippetDragon", "RadedararOverlord"};
constexpr std::string_view kBossNames[] = {"Vadir Erariv Overlord",   "Abyssal Rift Overlord",
                                           "Crystal Statue of Saint", "Bastion Siege Commander",
                                           "Rerov Izerir Iron Gate",  "Morghast's Pethrine Avatar",
                                           "Archangel Crystal Sarcophagus"};

std::string_view capped(std::string_view s) { return ui_cap_text(s, kPlateTextCap); }

bool within_radius(const WorldState& world, glm::vec3 p) {
    const float dx = p.x - world.hero.position.x;
    const float dz = p.z - world.hero.position.z;
    return dx * dx + dz * dz <= kOverlayRadiusSq;
}

float text_width(UiState& ui, float size, std::string_view text) {
    return ui_measure_text(ui.text_atlas, kPlateStyle, size, text);
}

// The centre line of text drawn on a baseline, weighted between capitals and lower case.
float name_centre_line(UiState& ui, float size, float y) {
    const GlyphEntry A = ui_glyph(ui.text_atlas, kPlateStyle, size, 'A');
    const GlyphEntry a = ui_glyph(ui.text_atlas, kPlateStyle, size, 'a');
    return 0.55f * (y - A.y_offset - 0.5f * A.height) + 0.45f * (y - a.y_offset - 0.5f * a.height) + 1.0f;
}

float icon_width(UiState& ui, std::string_view key, float height) {
    if (key.empty()) return 0.0f;
    const auto r = ui_atlas_region(ui.text_atlas, key);
    if (!r) return 0.0f;
    return std::round(r->width / std::max(r->height, 1.0f) * height);
}

float baseline_on_glyph(UiState& ui, float size, uint32_t glyph, float top_line) {
    const GlyphEntry g = ui_glyph(ui.text_atlas, kPlateStyle, size, glyph);
    return top_line + 0.5f * g.height + g.y_offset;
}

// Everything a player plate shows, resolved from the hero or a remote player.
struct PlateLines {
    float x = 0.0f;
    float nb = 0.0f;  // name baseline
    bool hero = false;
    std::string shown_name;
    glm::vec4 name_color{1.0f};
    uint8_t nick_effect = 0;
    uint8_t frame_style = 0;
    std::string_view icon_key;
    bool vip = false;
    bool off = false;
    std::string_view guild_name;
    std::string_view guild_role;
    bool war_enemy = false;
    std::string_view logo_text;
    std::span<const uint8_t> emblem_cells;
    std::string_view title;
    std::span<const std::array<uint8_t, 2>> badges;
    uint8_t badge_id = 0;
    uint8_t badge_tier = 0;
};

void draw_player_plate(UiState& ui, std::vector<UiQuad>& quads, const PlateLines& p, const OverlayServices& services) {
    const float name_size = p.hero ? 13.8f : 13.4f;
    const float icon_h = p.hero ? 20.0f : 19.0f;
    if (p.frame_style >= 1 && p.frame_style <= 20) {
        const float iw = icon_width(ui, p.icon_key, icon_h);
        const float width = iw + (iw > 0.0f ? 5.0f : 0.0f) + text_width(ui, name_size, p.shown_name) +
                            ui_name_line_badges_width(p.vip, p.off);
        ui_draw_nameplate_frame(ui, quads, p.frame_style, p.x, name_centre_line(ui, name_size, p.nb), width, 0.97f);
    }
    const float guild_step = p.hero ? 20.0f : 19.0f;
    float y = p.nb - (p.hero ? 25.0f : 24.0f);
    std::optional<float> emblem_top;
    if (!p.guild_name.empty()) {
        const float gsize = p.hero ? 12.0f : 11.5f;
        const float side = p.hero ? 22.0f : 21.0f;
        const float gap = p.hero ? 28.0f : 26.0f;
        const std::string line = fmt::format("[{}] {}", p.guild_name, p.guild_role);
        const float tw = text_width(ui, gsize, line);
        const UiRect emblem{std::round(p.x - 0.5f * (tw + gap)), std::round(y - 15.0f), side, side};
        ui_draw_guild_emblem_icon(ui, quads, emblem, p.guild_name, p.logo_text, p.emblem_cells, p.hero, services);
        ui_draw_text(ui, quads, line, emblem.x + gap, y, kPlateStyle, gsize,
                     p.war_enemy && !p.hero ? kWarEnemyColor : kGuildColor, kHaloStandard);
        emblem_top = emblem.y;
        y -= guild_step;
    }
    float badge_y = p.nb - 12.5f;
    if (!p.title.empty()) {
        const float tsize = p.hero ? 11.5f : 11.0f;
        const std::string line = fmt::format("<{}>", p.title);
        ui_draw_text(ui, quads, line, p.x - 0.5f * text_width(ui, tsize, line), y, kPlateStyle, tsize, kTitleColor,
                     kHaloStandard);
        y -= p.hero ? 10.0f : 9.5f;
        badge_y = y;
    } else if (emblem_top) {
        badge_y = *emblem_top;
    }
    ui_draw_badge_row(ui, quads, p.x, badge_y, p.badges, p.badge_id, p.badge_tier);
    ui_draw_player_name_line(ui, quads, p.x, p.nb, p.shown_name, name_size, p.name_color, p.nick_effect, p.icon_key,
                             icon_h, p.vip, p.off);
}

std::string_view role_icon(uint8_t role) {
    return role == 1 ? kBadgeHunterKey : role == 2 ? kBadgeAssassinKey : std::string_view{};
}

std::string shown_player_name(std::string_view name, bool bounty, int64_t wanted) {
    std::string s(capped(name));
    if (bounty && wanted > 0) s += kWantedSuffix;
    return s;
}

// The plate of a monster drawn in the CPU tier's crowd look (WorldEntity::in_crowd): its level and
// name as on the full plate, over a thin life bar of two solid boxes (the cheapest quads there are)
// in place of the shaded bar and its figures. A boss or the target keeps the full plate.
void draw_crowd_plate(UiState& ui, std::vector<UiQuad>& quads, const WorldEntity& e, std::string_view name, float sx,
                      float sy) {
    constexpr float kHalf = 40.0f, kBarH = 5.0f;
    const float x0 = std::round(sx - kHalf);
    const float y0 = std::round(sy - 12.0f - kBarH);
    const float fill = std::clamp(ws_entity_hp_fraction(e), 0.0f, 1.0f);
    ui_push_solid_quad_params(ui, quads, {x0 - 1.0f, y0 - 1.0f, 2.0f * kHalf + 2.0f, kBarH + 2.0f},
                              glm::vec4(0.02f, 0.02f, 0.03f, 0.78f), glm::vec4(0.0f), 0.0f);
    if (fill > 0.0f)
        ui_push_solid_quad_params(ui, quads, {x0, y0, std::round(2.0f * kHalf * fill), kBarH},
                                  glm::vec4(0.78f, 0.12f, 0.10f, 1.0f), glm::vec4(0.0f), 0.0f);
    const std::string level = fmt::format("Lv.{}  ", e.level);
    const float lw = text_width(ui, 10.2f, level);
    const float nw = text_width(ui, 12.2f, name);
    const float lx = std::round(sx - 0.5f * (lw + nw));
    const float base = y0 - 4.5f;
    ui_draw_text(ui, quads, level, lx, base, kPlateStyle, 10.2f, glm::vec4(1.0f, 0.8f, 0.16f, 1.0f), kHaloStandard);
    ui_draw_text(ui, quads, name, lx + lw, base, kPlateStyle, 12.2f, glm::vec4(0.98f, 0.96f, 0.93f, 1.0f),
                 kHaloStandard);
}

void draw_entity_plates(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, glm::vec2 screen,
                        const OverlayServices& services) {
    for (const WorldEntity& e : world.entities.entities) {
        if (e.state == kEntityDying || e.hp <= 0 || !within_radius(world, e.position)) continue;
        const ScreenProjection pr =
            services.project(world.camera, e.position + glm::vec3(0.0f, kOwnerHeadLift, 0.0f), screen);
        if (!pr.visible) continue;
        const float sx = pr.point.x, sy = pr.point.y;
        const bool targeted = world.entity_target && *world.entity_target == e.id;
        const std::string_view raw_name = capped(e.display_name);
        if (!e.is_monster) {
            const glm::vec4 color = targeted ? glm::vec4(0.78f, 0.92f, 1.0f, 1.0f) : glm::vec4(0.62f, 0.78f, 0.86f, 1.0f);
            ui_draw_text(ui, quads, raw_name, sx - 0.5f * text_width(ui, 13.0f, raw_name), sy - 12.0f, kPlateStyle, 13.0f,
                         color, kHaloStandard);
            continue;
        }
        const std::string_view name = ui_monster_shown_name(raw_name);
        const bool boss = ui_monster_is_boss(e, name);
        if (e.in_crowd && !boss && !targeted) {
            draw_crowd_plate(ui, quads, e, name, sx, sy);
            continue;
        }
        const float half = boss ? 98.0f : 64.0f;
        const float bar_h = boss ? 23.0f : 18.0f;
        const float x0 = std::round(sx - half);
        const float y0 = std::round(sy - 12.0f - bar_h);
        const int32_t hp = std::max(e.hp, 0);
        const int32_t max_hp = std::max(e.max_hp, 1);
        UiQuad bar;
        bar.rect = boss ? glm::vec4(x0 - 6.5f, y0 - 5.5f, 209.0f, 34.0f) : glm::vec4(x0 - 4.5f, y0 - 4.0f, 137.0f, 26.0f);
        bar.uv_rect = ui_atlas_white(ui.text_atlas);
        bar.color = kWhite;
        bar.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<float>(UiShader::MonsterHealthBar));
        bar.shader_params = glm::vec4(ws_entity_hp_fraction(e), e.hp_shown,
                                      targeted ? 1.0f : 0.0f, boss ? 1.0f : 0.0f);
        quads.push_back(bar);

        const std::string level = boss ? fmt::format("[BOSS] Lv.{}  ", e.level) : fmt::format("Lv.{}  ", e.level);
        const float name_size = boss ? 13.0f : 12.2f;
        const float lw = text_width(ui, 10.2f, level);
        const float nw = text_width(ui, name_size, name);
        const float lx = std::round(sx - 0.5f * (lw + nw));
        const float base = boss ? y0 - 10.0f : y0 - 7.5f;
        ui_draw_text(ui, quads, level, lx, base, kPlateStyle, 10.2f,
                     boss ? glm::vec4(1.0f, 0.84f, 0.28f, 1.0f) : glm::vec4(1.0f, 0.8f, 0.16f, 1.0f), kHaloStandard);
        ui_draw_text(ui, quads, name, lx + lw, base, kPlateStyle, name_size,
                     boss ? glm::vec4(1.0f, 0.93f, 0.72f, 1.0f) : glm::vec4(0.98f, 0.96f, 0.93f, 1.0f), kHaloStandard);

        const float hsize = boss ? 9.8f : 8.8f;
        const std::string hp_text = fmt::format("{} / {}", hp, max_hp);
        const float hb = std::round(baseline_on_glyph(ui, hsize, '8', y0 + 0.5f * bar_h - 1.0f));
        ui_draw_text(ui, quads, hp_text, x0 + half - 0.5f * text_width(ui, hsize, hp_text), hb, kPlateStyle, hsize,
                     kHpTextColor, kHaloStandard);
    }
}

void draw_remote_plates(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, glm::vec2 screen,
                        const OverlayServices& services) {
    const bool hero_in_party = world.party.in_party;
    for (const RemotePlayer& p : world.remote_players) {
        const PlayerRecord& r = p.record;
        if (!r.visible || r.hp <= 0 || !within_radius(world, p.position)) continue;
        glm::vec3 anchor = ui_remote_player_anchor(p);
        if (r.gm) anchor.y += kGameMasterLift;
        const ScreenProjection pr = services.project(world.camera, anchor, screen);
        if (!pr.visible) continue;
        const float sx = pr.point.x, sy = pr.point.y;

        const bool targeted = world.player_target && *world.player_target == r.player_id;
        bool party = false;
        if (hero_in_party)
            for (const PartyMember& m : world.party.members) party = party || m.member_id == r.player_id;
        const bool war_enemy = world.war_guild && !r.guild_name.empty() && ascii_iequals(r.guild_name, *world.war_guild);
        const bool hostile = services.can_attack_player(world, p);

        const float max_hp = static_cast<float>(std::max(r.max_hp, 1));
        const float hp = std::clamp(static_cast<float>(r.hp), 0.0f, max_hp);
        const float hp_frac = hp / max_hp;
        float mana_frac = 1.0f;  // no mana maximum: the mana part is full
        if (r.max_mp > 0) mana_frac = std::clamp(static_cast<float>(r.mp), 0.0f, static_cast<float>(r.max_mp)) / static_cast<float>(r.max_mp);
        const float x0 = std::round(sx - 69.0f);
        const float y0 = std::round(sy - 12.0f - 25.0f);
        const float relation = (hostile || war_enemy) ? 2.0f : party ? 1.0f : 0.0f;
        glm::vec3 tint;
        if (hostile || war_enemy) tint = targeted ? glm::vec3(0.98f, 0.44f, 0.36f) : glm::vec3(0.8f, 0.3f, 0.25f);
        else if (party) tint = targeted ? glm::vec3(0.64f, 0.96f, 0.78f) : glm::vec3(0.38f, 0.72f, 0.54f);
        else tint = targeted ? glm::vec3(0.92f, 0.78f, 0.48f) : glm::vec3(0.48f, 0.4f, 0.31f);
        UiQuad bar;
        bar.rect = glm::vec4(x0 - 4.5f, y0 - 4.0f, 147.0f, 33.0f);
        bar.uv_rect = ui_atlas_white(ui.text_atlas);
        bar.color = glm::vec4(relation, 1.0f, 1.0f, 1.0f);
        bar.border_color = glm::vec4(tint, 1.0f);
        bar.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<float>(UiShader::PlayerPlaque));
        bar.shader_params = glm::vec4(hp_frac, std::min(std::max(hp_frac, p.hp_shown), 1.0f), mana_frac, targeted ? 1.0f : 0.0f);
        quads.push_back(bar);

        const std::string hp_text = fmt::format("{} / {}", ui_format_plate_hp(static_cast<int64_t>(hp)),
                                                ui_format_plate_hp(static_cast<int64_t>(max_hp)));
        const float hb = std::round(baseline_on_glyph(ui, 8.6f, '8', y0 + 9.0f - 1.0f));
        ui_draw_text(ui, quads, hp_text, x0 + 69.0f - 0.5f * text_width(ui, 8.6f, hp_text), hb, kPlateStyle, 8.6f,
                     kHpTextColor, kHaloStandard);

        glm::vec4 color = hostile ? glm::vec4(1.0f, 0.28f, 0.26f, 1.0f)
                          : r.gm  ? glm::vec4(1.0f, 0.86f, 0.28f, 1.0f)
                          : party ? glm::vec4(0.42f, 0.98f, 0.64f, 1.0f)
                          : targeted ? glm::vec4(1.0f, 0.98f, 0.92f, 1.0f)
                                     : glm::vec4(0.92f, 0.90f, 0.84f, 1.0f);
        if (const auto k = ui_killer_level_color(r.pk_level)) color = *k;
        // Hostile players, and outlaws, lose their cosmetic frame and name effect.
        const bool plain = hostile || r.pk_level >= 4;

        PlateLines pl;
        pl.x = std::round(sx);
        pl.frame_style = plain ? 0 : p.nameplate_frame_style;
        const bool framed = pl.frame_style >= 1 && pl.frame_style <= 20;
        pl.nb = std::round(y0 - 8.5f - (framed ? 4.0f : 0.0f));
        pl.shown_name = shown_player_name(r.name, p.bounty_event, p.wanted_count);
        pl.name_color = color;
        pl.nick_effect = plain ? 0 : r.name_style;
        pl.icon_key = p.bounty_event ? role_icon(p.event_role) : std::string_view{};
        pl.vip = r.vip || r.vip_alt != 0;
        pl.off = pl.icon_key.empty() && !p.off_suppress && p.offline_record != 0 && (p.offline || r.player_id >= 900000);
        pl.guild_name = capped(trim_unicode_white_space(r.guild_name));
        const std::string_view role = capped(trim_unicode_white_space(p.guild_role));
        pl.guild_role = war_enemy ? kRoleWarEnemy : role.empty() ? kRoleMember : role;
        pl.war_enemy = war_enemy;
        pl.logo_text = r.guild_emblem;
        pl.emblem_cells = r.byte_list;
        pl.title = capped(r.title);
        pl.badges = r.byte_pairs;
        pl.badge_id = r.badge_id;
        pl.badge_tier = r.badge_flag;
        draw_player_plate(ui, quads, pl, services);
    }
}

}  // namespace

const OverlayServices& default_overlay_services() {
    static const OverlayServices services{
        .project = ws_camera_project,
        .can_attack_player = static_cast<bool (*)(const WorldState&, const RemotePlayer&)>(ws_can_attack_player),
        .height_at = ox_map_height_at,
        .guild_logo_region = guild_logo_atlas_region,
    };
    return services;
}

glm::vec3 ui_remote_player_anchor(const RemotePlayer& player) {
    const PlayerRecord& r = player.record;
    const bool rides = r.companion_item_1 == 1803 || r.companion_item_1 == 1804 || r.companion_item_1 == 1805 ||
                       r.companion_item_1 == 1807 || r.companion_item_2 == 1805;
    if (rides && player.companion_anchor) return *player.companion_anchor;
    return player.position + glm::vec3(0.0f, kPlayerHeadHeight, 0.0f);
}

std::string ui_format_plate_hp(int64_t n) {
    if (n > 999'999) return fmt::format("{:.1f}M", static_cast<double>(n) / 1'000'000.0);
    if (n >= 1000) return fmt::format("{},{:03}", n / 1000, n % 1000);
    return fmt::format("{}", n);
}

std::string_view ui_monster_shown_name(std::string_view name) { return name == "LIch" ? std::string_view("Lich") : name; }

bool ui_monster_is_boss(const WorldEntity& e, std::string_view shown_name) {
    for (const int32_t id : kBossClassIds)
        if (e.type_id == id) return true;
    for (const auto k : kBossKinds)
        if (e.code_name == k) return true;
    for (const auto n : kBossNames)
        if (shown_name == n) return true;
    return e.role_text == "BC_GATE" || e.role_text == "BC_STATUE" || e.role_text.starts_with("Mini-Boss");
}

std::optional<glm::vec4> ui_killer_level_color(uint8_t level) {
    switch (level) {
    case 0:
    case 3: return std::nullopt;
    case 1: return glm::vec4(0.30f, 0.68f, 1.0f, 1.0f);
    case 2: return glm::vec4(0.55f, 0.82f, 1.0f, 1.0f);
    case 4: return glm::vec4(1.0f, 0.67f, 0.22f, 1.0f);
    case 5: return glm::vec4(1.0f, 0.28f, 0.16f, 1.0f);
    default: return glm::vec4(0.92f, 0.09f, 0.13f, 1.0f);
    }
}

std::string_view ui_badge_key(uint8_t id) { return id >= 1 && id <= 9 ? kBadgeKeys[id - 1] : std::string_view{}; }

float ui_name_line_badges_width(bool vip, bool off) {
    float w = 0.0f;
    if (vip) w += 5.0f + 30.0f;
    if (off) w += (vip ? 4.0f : 5.0f) + 30.0f;
    return w;
}

void ui_draw_world_nameplates(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, float viewport_w,
                              float viewport_h, const OverlayServices& services) {
    ui.nameplate_targets.clear();
    const glm::vec2 screen(std::max(viewport_w, 1.0f), std::max(viewport_h, 1.0f));
    draw_entity_plates(ui, quads, world, screen, services);

    const std::string_view hero_name = trim_unicode_white_space(world.hero.name);
    if (!hero_name.empty()) {
        const bool gm = world.local_player.gm;
        glm::vec3 anchor = world.hero.position + glm::vec3(0.0f, kOwnerHeadLift, 0.0f);
        if (gm) anchor.y += kGameMasterLift;
        const ScreenProjection pr = services.project(world.camera, anchor, screen);
        if (pr.visible) {
            const bool framed = world.hero_frame_style >= 1 && world.hero_frame_style <= 20;
            ui_draw_player_nameplate_badges(ui, quads, std::round(pr.point.x),
                                            std::round(pr.point.y - 12.0f - (framed ? 4.0f : 0.0f)), world, {},
                                            services);
        }
    }
    draw_remote_plates(ui, quads, world, screen, services);
    ui_draw_chat_bubbles(ui, quads, world, screen, services);
    ui_draw_loot_labels(ui, quads, world, screen, services);
    ui_draw_combat_texts(ui, quads, world, screen, services);
}

void ui_draw_player_nameplate_badges(UiState& ui, std::vector<UiQuad>& quads, float x, float baseline_y,
                                     const WorldState& world, const NameplatePreview& preview,
                                     const OverlayServices& services) {
    const PlayerRecord& r = world.local_player;
    const bool online = world.net.cached_online != 0;
    std::string_view name = trim_unicode_white_space(world.hero.name);
    if (name.empty()) name = r.name;
    if (name.empty()) name = kHeroFallbackName;
    const bool bounty = world.hero_bounty_flags[0] != 0 || world.hero_bounty_flags[1] != 0;
    const uint8_t role = world.hero_event_roles[0] != 0 ? world.hero_event_roles[0] : world.hero_event_roles[1];

    PlateLines pl;
    pl.hero = true;
    pl.x = x;
    pl.nb = baseline_y;
    pl.shown_name = shown_player_name(name, bounty, world.hero_wanted_count);
    pl.name_color = r.gm ? glm::vec4(1.0f, 0.86f, 0.28f, 1.0f) : glm::vec4(1.0f, 0.91f, 0.471f, 1.0f);
    if (const auto k = ui_killer_level_color(r.pk_level)) pl.name_color = *k;
    pl.nick_effect = preview.nick_effect ? *preview.nick_effect : r.pk_level >= 4 ? uint8_t{0} : r.name_style;
    pl.frame_style = preview.frame_style ? *preview.frame_style : world.hero_frame_style;
    pl.icon_key = bounty ? role_icon(role) : std::string_view{};
    pl.vip = r.vip;
    if (preview.off) pl.off = *preview.off;
    else if (world.hero_off_flags[0] != 0 || world.hero_off_flags[1] != 0) pl.off = true;
    else pl.off = world.hero_off_flags[2] != 0;

    std::string_view guild = world.guild.has_guild ? std::string_view(world.guild.guild_name) : std::string_view{};
    if (trim_unicode_white_space(guild).empty()) guild = r.guild_name;
    if (trim_unicode_white_space(guild).empty() && !online) guild = ui.offline_guild_name;
    pl.guild_name = capped(trim_unicode_white_space(guild));
    const std::string_view own_role = capped(trim_unicode_white_space(world.guild.own_role));
    pl.guild_role = own_role.empty() ? kRoleGuildMaster : own_role;
    pl.logo_text = world.guild.has_guild ? std::string_view(world.guild.crest_text) : std::string_view(r.guild_emblem);
    pl.emblem_cells = world.guild.has_guild ? std::span<const uint8_t>(world.guild.emblem) : std::span<const uint8_t>(r.byte_list);
    std::string_view title = r.title;
    if (title.empty() && !online) title = world.hero_offline_title;
    pl.title = capped(title);
    pl.badges = r.byte_pairs;
    pl.badge_id = world.hero_badge_hide == 255 ? uint8_t{0} : r.badge_id;
    pl.badge_tier = r.badge_flag;
    draw_player_plate(ui, quads, pl, services);
}

void ui_draw_player_name_line(UiState& ui, std::vector<UiQuad>& quads, float x, float baseline_y,
                              std::string_view name, float size, glm::vec4 color, uint8_t nick_effect,
                              std::string_view icon_key, float icon_height, bool vip, bool off) {
    const float iw = icon_width(ui, icon_key, icon_height);
    const float gap = iw > 0.0f ? 5.0f : 0.0f;
    const float nw = text_width(ui, size, name);
    float left = std::round(x - 0.5f * (iw + gap + nw + ui_name_line_badges_width(vip, off)));
    const float c = name_centre_line(ui, size, baseline_y);
    if (iw > 0.0f) {
        ui_draw_icon_outlined(ui, quads, icon_key, {left, std::round(c - icon_height / 2.0f), iw, icon_height}, kWhite);
        left += iw + gap;
    }
    ui_draw_nick_styled_text(ui, quads, name, left, baseline_y, kPlateStyle, size, color, nick_effect);
    if (!vip && !off) return;
    const float top = std::round(c - 7.0f);
    const float label_base = std::round(top + 7.0f + 0.5f * ui_glyph(ui.text_atlas, kPlateStyle, 8.4f, 'V').height +
                                        ui_glyph(ui.text_atlas, kPlateStyle, 8.4f, 'V').y_offset + 0.8f);
    float bx = std::round(left + nw);
    const auto badge = [&](std::string_view key, std::string_view label, glm::vec4 fill, glm::vec4 border,
                           glm::vec4 text) {
        const UiRect r{bx, top, 30.0f, 14.0f};
        if (!ui_draw_icon_outlined(ui, quads, key, r, kWhite)) ui_push_solid_quad_params(ui, quads, r, fill, border, 1.0f);
        ui_draw_text(ui, quads, label, bx + 15.0f - 0.5f * text_width(ui, 8.4f, label), label_base, kPlateStyle, 8.4f,
                     text, kHaloStandard);
        bx += 30.0f;
    };
    if (vip) {
        bx += 5.0f;
        badge(kBadgeVipKey, "VIP", glm::vec4(0.095f, 0.086f, 0.078f, 0.96f), glm::vec4(0.78f, 0.64f, 0.36f, 1.0f),
              glm::vec4(0.97f, 0.85f, 0.52f, 1.0f));
    }
    if (off) {
        bx += vip ? 4.0f : 5.0f;
        badge(kBadgeOffKey, "OFF", glm::vec4(0.072f, 0.088f, 0.106f, 0.96f), glm::vec4(0.57f, 0.68f, 0.81f, 1.0f),
              glm::vec4(0.86f, 0.93f, 1.0f, 1.0f));
    }
}

void ui_draw_badge_row(UiState& ui, std::vector<UiQuad>& quads, float x, float y,
                       std::span<const std::array<uint8_t, 2>> badges, uint8_t single_id, uint8_t single_tier) {
    struct Kept {
        std::string_view key;
        uint8_t tier;
    };
    std::array<Kept, 9> kept{};  // more than nine badges would not fit a plate
    size_t n = 0;
    const auto consider = [&](uint8_t id, uint8_t tier) {
        if (n == kept.size() || tier < 1 || tier > 3) return;
        const std::string_view key = ui_badge_key(id);
        if (key.empty() || !ui_atlas_region(ui.text_atlas, key)) return;
        kept[n++] = {key, tier};
    };
    if (!badges.empty()) {
        for (const auto& b : badges) consider(b[0], b[1]);
    } else if (single_id != 0) {
        consider(single_id, single_tier);
    }
    if (n == 0) return;
    const float top = std::round(y - 16.0f - 28.0f);
    const float left = std::round(x - 0.5f * (static_cast<float>(n - 1) * 7.0f + static_cast<float>(n) * 28.0f));
    struct TierLook {
        glm::vec3 fill, border, digit;
    };
    static constexpr TierLook kTiers[3] = {
        {{0.11f, 0.08f, 0.03f}, {0.96f, 0.81f, 0.36f}, {1.0f, 0.95f, 0.68f}},
        {{0.08f, 0.10f, 0.14f}, {0.80f, 0.87f, 0.96f}, {0.96f, 0.98f, 1.0f}},
        {{0.13f, 0.07f, 0.04f}, {0.84f, 0.56f, 0.32f}, {1.0f, 0.88f, 0.74f}},
    };
    for (size_t i = 0; i < n; ++i) {
        const float bx = left + static_cast<float>(i) * 35.0f;
        ui_draw_icon_outlined(ui, quads, kept[i].key, {bx, top, 28.0f, 28.0f}, kWhite);
        const TierLook& t = kTiers[kept[i].tier - 1];
        const float pcx = std::round(bx + 14.0f), pcy = std::round(top + 27.0f);
        UiQuad pip;
        pip.rect = glm::vec4(pcx - 8.0f, pcy - 8.0f, 16.0f, 16.0f);
        pip.uv_rect = ui_atlas_white(ui.text_atlas);
        pip.color = glm::vec4(t.fill, 0.98f);
        pip.border_color = glm::vec4(t.border, 1.0f);
        pip.geom_params = glm::vec4(8.0f, 1.2f, 0.0f, 0.0f);
        quads.push_back(pip);
        // The digit is rasterised at 21 px and drawn at half size, its ink centred on the pip.
        const GlyphEntry g = ui_glyph(ui.text_atlas, kPlateStyle, 21.0f, static_cast<uint32_t>('0' + kept[i].tier));
        if (!g.has_bitmap) continue;
        UiQuad q;
        q.rect = glm::vec4(pcx - 0.5f * g.ink_centre[0], pcy - 0.5f * g.ink_centre[1], 0.5f * g.width, 0.5f * g.height);
        q.uv_rect = glm::vec4(g.uv[0], g.uv[1], g.uv[2], g.uv[3]);
        q.color = glm::vec4(t.digit, 1.0f);
        q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<float>(UiShader::Glyph));
        q.shader_params = kHaloStandard;
        quads.push_back(q);
    }
}

void ui_draw_guild_emblem_icon(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view guild_name,
                               std::string_view logo_text, std::span<const uint8_t> cells, bool allow_custom,
                               const OverlayServices& services) {
    if (const auto key = services.guild_logo_region(ui, guild_name, logo_text)) {
        if (ui_draw_icon_outlined(ui, quads, *key, rect, kWhite)) return;
    }
    if (allow_custom && ui.custom_logo_active && !ui.custom_logo_frames.empty() &&
        ui_draw_icon_outlined(ui, quads, kGuildCustomLogoKey, rect, kWhite))
        return;
    std::span<const uint8_t> grid(kDefaultEmblem);
    if (cells.size() >= 64 && std::any_of(cells.begin(), cells.begin() + 64, [](uint8_t c) { return (c & 0x0F) != 0; }))
        grid = cells.first(64);
    const float cw = rect.w / 8.0f, ch = rect.h / 8.0f;
    const float dw = std::max(std::ceil(cw), 1.0f), dh = std::max(std::ceil(ch), 1.0f);
    // Up to 128 solid quads: the "white" region is looked up once, not per cell.
    UiQuad q;
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    for (size_t i = 0; i < 64; ++i) {
        if ((grid[i] & 0x0F) == 0) continue;
        const float cx = rect.x + static_cast<float>(i % 8) * cw, cy = rect.y + static_cast<float>(i / 8) * ch;
        q.rect = glm::vec4(cx - 1.0f, cy - 1.0f, dw + 2.0f, dh + 2.0f);
        q.color = glm::vec4(0.02f, 0.02f, 0.02f, 0.85f);
        quads.push_back(q);
    }
    for (size_t i = 0; i < 64; ++i) {
        const uint8_t c = grid[i] & 0x0F;
        if (c == 0) continue;
        q.rect = glm::vec4(rect.x + static_cast<float>(i % 8) * cw, rect.y + static_cast<float>(i / 8) * ch, dw, dh);
        q.color = glm::vec4(kEmblemPalette[c], 1.0f);
        quads.push_back(q);
    }
}

void ui_draw_nameplate_frame(UiState& ui, std::vector<UiQuad>& quads, uint8_t style, float x, float centre_y,
                             float text_width, float scale) {
    if (style < 1 || style > 20) return;
    const FrameStyle& s = kFrameStyles[style - 1];
    // Formatted on the stack: the shop's preview draws a frame every frame.
    std::array<char, 32> key_buf{};
    const auto end = fmt::format_to_n(key_buf.data(), key_buf.size(), "ui:nameplate_frame_{:02}", style);
    const std::string_view key(key_buf.data(), std::min(end.size, key_buf.size()));
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return;
    const float h = std::max(std::round(s.height * scale), 16.0f);
    const float cap_w = region->width * s.cap * (h / std::max(region->height, 1.0f));
    const float W = std::clamp(2.0f * cap_w + text_width + 2.0f * s.pad * scale, 92.0f, 410.0f);
    const float top = std::round(centre_y - s.anchor * h);
    ui_draw_sprite_outlined(ui, quads, key, x, top, W, h, s.cap, s.centre, kWhite);
}

}  // namespace zo
