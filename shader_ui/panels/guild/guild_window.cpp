#include "shader_ui/panels/guild/guild_window.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/guild/guild_crest_atlas.h"
#include "shader_ui/panels/guild/guild_palette.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "shader_ui/world_nameplates.h"
#include "world_sim/world_state.h"

namespace zo {

const std::array<glm::vec4, 16> kEmblemPaletteRgba{{
    {0.05f, 0.06f, 0.08f, 1},  {0.10f, 0.11f, 0.14f, 1}, {0.52f, 0.55f, 0.60f, 1}, {0.95f, 0.96f, 0.98f, 1},
    {0.86f, 0.14f, 0.18f, 1},  {0.92f, 0.38f, 0.10f, 1}, {0.92f, 0.74f, 0.22f, 1}, {0.52f, 0.82f, 0.20f, 1},
    {0.14f, 0.66f, 0.34f, 1},  {0.10f, 0.62f, 0.58f, 1}, {0.18f, 0.74f, 0.90f, 1}, {0.20f, 0.44f, 0.88f, 1},
    {0.14f, 0.24f, 0.56f, 1},  {0.54f, 0.26f, 0.86f, 1}, {0.84f, 0.22f, 0.52f, 1}, {0.56f, 0.34f, 0.18f, 1},
}};

const std::array<uint8_t, 64> kEmblemFallbackCells{
    0, 0, 6, 6, 6, 6, 0, 0,  //
    0, 6, 4, 6, 6, 4, 6, 0,  //
    6, 4, 4, 3, 3, 4, 4, 6,  //
    6, 6, 3, 6, 6, 3, 6, 6,  //
    6, 6, 3, 6, 6, 3, 6, 6,  //
    0, 6, 4, 3, 3, 4, 6, 0,  //
    0, 0, 6, 4, 4, 6, 0, 0,  //
    0, 0, 0, 6, 6, 0, 0, 0,
};

namespace {

using namespace guild_palette;


constexpr glm::vec4 kFeeLabel{0.78f, 0.75f, 0.70f, 1};
constexpr glm::vec4 kStrip{0.155f, 0.14f, 0.118f, 1};
constexpr glm::vec4 kTileBorder{0.863f, 0.694f, 0.361f, 1};
constexpr glm::vec4 kDivider{0.245f, 0.225f, 0.2f, 0.88f};

// A solid fill with an optional border (a border quad under the fill).
void solid(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 fill, glm::vec4 border = {}, float bw = 0.0f) {
    UiQuad q;
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    if (bw > 0.0f) {
        q.rect = {r.x, r.y, r.w, r.h};
        q.color = border;
        quads.push_back(q);
        q.rect = {r.x + bw, r.y + bw, std::max(r.w - 2 * bw, 0.0f), std::max(r.h - 2 * bw, 0.0f)};
    } else {
        q.rect = {r.x, r.y, r.w, r.h};
    }
    q.color = fill;
    quads.push_back(q);
}

void sprite(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect r) {
    const auto region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return;
    UiQuad q;
    q.rect = {r.x, r.y, r.w, r.h};
    q.uv_rect = {region->u0, region->v0, region->u1, region->v1};
    q.color = {1, 1, 1, 1};
    q.shader_params = {1, 0, 0, 0};  // sampled from the atlas: without it the quad is a solid box
    quads.push_back(q);
}

template <typename... Args>
std::string_view put(std::span<char> buf, fmt::format_string<Args...> format, Args&&... args) {
    const auto r = fmt::format_to_n(buf.data(), buf.size(), format, std::forward<Args>(args)...);
    return {buf.data(), std::min<size_t>(r.size, buf.size())};
}

void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r) { ui_draw_panel_frame(ui, quads, r, false, false); }

void text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, float w, uint8_t style,
          glm::vec4 color, float size = 10.6f) {
    ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, color, true);
}

std::string_view crest_of(const WorldState& world) {
    return world.guild.crest_text.empty() ? std::string_view(world.local_player.guild_emblem)
                                          : std::string_view(world.guild.crest_text);
}

bool hero_is_free(const WorldState& world) { return world.local_player.vip || world.local_player.vip_alt != 0; }

bool crest_mode(const UiState& ui) { return ui.actions.emblem_mode == 1; }

bool local_crest_shown(const UiState& ui) {
    return ui.custom_logo_active && !ui.custom_logo_frames.empty() && ui_atlas_region(ui.text_atlas, kGuildCustomLogoKey);
}

void emblem_inner(UiState& ui, std::vector<UiQuad>& quads, float x, float y, std::span<const uint8_t> cells) {
    if (local_crest_shown(ui)) {
        solid(ui, quads, {x + 8, y + 8, 40, 40}, {0.055f, 0.052f, 0.05f, 1});
        sprite(ui, quads, kGuildCustomLogoKey, {x + 8, y + 8, 40, 40});
        return;
    }
    ui_draw_emblem_cells(ui, quads, x + 8, y + 8, cells);
}

void emblem_tile(UiState& ui, std::vector<UiQuad>& quads, float x, float y) {
    solid(ui, quads, {x, y, 56, 56}, {0.082f, 0.078f, 0.074f, 1}, kTileBorder, 1.0f);
}

void draw_charter_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float u, float y,
                         const WorldState& world, bool master, glm::vec2 cursor) {
    if (master) {
        card(ui, quads, {u, y + 96, 218, 116});
        std::array<char, 64> buf{};
        text(ui, quads, format_on_stack(buf, "[{}] EMBLEM STUDIO", world.guild.guild_name), u + 10, y + 110, 198, kSemi, kGold);
        text(ui, quads, "Choose 8x8 Pixel Art or Custom Image", u + 10, y + 139.33f, 198, kRegular, kNearWhite);
        text(ui, quads, "below, then press SAVE GUILD EMBLEM.", u + 10, y + 168.67f, 198, kRegular, kMuted);
        text(ui, quads, "Synced live above all Guild members!", u + 10, y + 198, 198, kSemi, kGold);
        solid(ui, quads, {u + 226, y + 123, 62, 62}, kTileFill, kFrameLine, 1.0f);
        if (ui.custom_logo_active && ui.custom_logo_frames.empty()) {
            ui_draw_guild_emblem(ui, quads, u + 229, y + 126, world.guild.guild_name, crest_of(world), ui.emblem_cells);
        } else {
            ui_draw_emblem_preview(ui, quads, u + 229, y + 126, ui.emblem_cells);
        }
        return;
    }
    card(ui, quads, {u, y + 96, 288, 56});
    solid(ui, quads, {u + 1, y + 97, 286, 24}, kStrip);
    solid(ui, quads, {u + 1, y + 121, 286, 1}, kFrameLine);
    text(ui, quads, "ROYAL GUILD CHARTER", u + 10, y + 109, 180, kSemi, kGold);
    ui_draw_text_fit_right_plain(ui, quads, "FIELD CREATION", u + 278, y + 109, 100, kSemi, 10.6f, kMuted);
    text(ui, quads, "Charter Fee", u + 10, y + 136.5f, 150, kRegular, kFeeLabel);
    ui_draw_text_fit_right_plain(ui, quads, hero_is_free(world) ? "FREE (GM)" : "1,000,000 Zen", u + 278, y + 136.5f, 130,
                                 kSemi, 10.6f, kGold);
    text(ui, quads, "GUILD NAME (3\u20138 CHARS)", u + 2, y + 168, 220, kSemi, kLightGold);
    const UiRect field{u, y + 180, 220, 34};
    const bool focused = ui.focused_field == 3;
    solid(ui, quads, field, focused || ui_point_in(field, cursor) ? glm::vec4{0.11f, 0.1f, 0.09f, 1} : kTileFill,
          focused ? kTileBorder : kFrameLine, 1.0f);
    ui_draw_label_ellipsized(ui, quads, ui.guild_name_input, "Enter Guild Name...", focused, u + 10, y + 197, 200, kSemi,
                             10.8f, kNearWhite, kDim);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::FocusTextField, UiArgFocus{3, 0}), field.x, field.y, field.w, field.h});
    solid(ui, quads, {u + 228, y + 157, 60, 60}, kTileFill, kFrameLine, 1.0f);
    ui_draw_emblem_preview(ui, quads, u + 230, y + 159, ui.emblem_cells);
}

void draw_crest_editor(UiState& ui, std::vector<UiQuad>& quads, float u, float y, const WorldState& world, bool master) {
    const float v = y + 271;
    card(ui, quads, {u, v, 112, 112});
    solid(ui, quads, {u + 8, v + 8, 96, 96}, {0.06f, 0.058f, 0.056f, 1}, kFrameLine, 1.0f);
    const std::string_view crest = crest_of(world);
    bool shown = false;
    if (!ui.custom_logo_frames.empty() && ui_atlas_region(ui.text_atlas, kGuildCustomLogoKey)) {
        sprite(ui, quads, kGuildCustomLogoKey, {u + 8, v + 8, 96, 96});
        shown = true;
    } else if (master && !crest.empty()) {
        if (const auto key = guild_logo_atlas_region(ui, world.guild.guild_name, crest)) {
            sprite(ui, quads, *key, {u + 8, v + 8, 96, 96});
            shown = true;
        }
    }
    if (!shown) {
        ui_draw_text_fit_centered(ui, quads, "NO IMAGE", u + 56, v + 48, 90, kSemi, 10.6f, kDim, true);
        ui_draw_text_fit_centered(ui, quads, "SELECTED", u + 56, v + 66, 90, kRegular, 10.6f, kDim, true);
    }
    card(ui, quads, {u + 120, v, 168, 112});
    text(ui, quads, shown ? "CUSTOM EMBLEM ACTIVE" : "CUSTOM CREST UPLOAD", u + 130, v + 14, 148, kSemi, kGold);
    std::array<char, 64> buf{};
    std::string_view file = "Click UPLOAD LOGO above";
    if (!ui.custom_logo_frames.empty()) file = ui.custom_logo_file_name;
    else if (master && !crest.empty()) file = format_on_stack(buf, "{}.png (Live)", world.guild.guild_name);
    text(ui, quads, file, u + 130, v + 42, 148, kSemi, kNearWhite);
    std::array<char, 64> fbuf{};
    text(ui, quads,
         ui.custom_logo_frames.empty() ? std::string_view("PNG / JPG / WEBP / GIF")
                                       : format_on_stack(fbuf, "FORMAT: {}", ui.custom_logo_format),
         u + 130, v + 70, 148, kSemi, kLightGold);
    text(ui, quads, "RGBA Alpha & GIF Ready", u + 130, v + 98, 148, kRegular, kMuted);
    card(ui, quads, {u, y + 393, 288, 148});
    ui_draw_text_fit_centered(ui, quads, "HIGH-RESOLUTION GUILD CREST", u + 144, y + 407, 270, kSemi, 10.6f, kGold, true);
    ui_draw_text_fit_centered(ui, quads, "Supported: .PNG  \u2022  .JPG  \u2022  .WEBP  \u2022  .GIF  \u2022  .BMP", u + 144,
                              y + 447, 270, kRegular, 10.6f, kNearWhite, true);
    ui_draw_text_fit_centered(ui, quads, "Auto-resampled via Premultiplied Lanczos3 (96x96)", u + 144, y + 487, 270,
                              kRegular, 10.6f, kMuted, true);
    ui_draw_text_fit_centered(ui, quads, "Synced live above Guild members & in Guild Roster!", u + 144, y + 527, 270,
                              kRegular, 10.6f, kLightGold, true);
}

void draw_pixel_editor(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float u, float y,
                       glm::vec2 cursor) {
    const float v = y + 271;
    card(ui, quads, {u, v, 184, 184});
    for (uint64_t r = 0; r < 8; ++r) {
        for (uint64_t c = 0; c < 8; ++c) {
            const UiRect cell{u + 4 + 22.0f * c, v + 4 + 22.0f * r, 21, 21};
            const bool hover = ui_point_in(cell, cursor);
            solid(ui, quads, cell, kEmblemPaletteRgba[ui.emblem_cells[r * 8 + c] & 0x0F],
                  hover ? kGold : glm::vec4{0.24f, 0.23f, 0.21f, 0.72f}, 1.0f);
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::GuildPaintCell, UiArgCellRowColumn{r, c}), cell.x,
                                          cell.y, cell.w, cell.h});
        }
    }
    static constexpr std::array<std::string_view, 4> kPresets{"CROWN", "SKULL", "BLADES", "CLEAR"};
    for (uint8_t i = 0; i < 4; ++i) {
        ui_button_accent(ui, quads, regions, {u + 192, std::round(v + 47.66f * i), 96, 41}, kPresets[i], false, 10.0f,
                         make_ui_action(UiActionKind::GuildApplyPreset, UiArgU8{i}), cursor);
    }
    for (uint8_t i = 0; i < 16; ++i) {
        const UiRect sw{std::round(u + 36.42f * (i % 8)), y + 467 + 36.0f * (i / 8), 33, 30};
        const bool selected = i == (ui.emblem_colour & 0x0F);
        const bool hover = ui_point_in(sw, cursor);
        solid(ui, quads, sw, kEmblemPaletteRgba[i],
              selected ? kTileBorder : hover ? glm::vec4{0.655f, 0.533f, 0.345f, 1} : kFrameLine, selected ? 2.0f : 1.0f);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::GuildPickColour, UiArgU8{i}), sw.x, sw.y, sw.w, sw.h});
    }
}

void draw_privileges_and_footer(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float u,
                                float y, const WorldState& world, bool master, glm::vec2 cursor) {
    card(ui, quads, {u, y + 612, 288, 110});
    solid(ui, quads, {u + 1, y + 613, 286, 26}, kStrip);
    solid(ui, quads, {u + 1, y + 639, 286, 1}, kFrameLine);
    text(ui, quads, "GUILD PRIVILEGES", u + 10, y + 626, 160, kSemi, kLightGold);
    ui_draw_text_fit_right_plain(ui, quads, "UP TO 80 MEMBERS", u + 278, y + 626, 110, kSemi, 10.6f, kMuted);
    static constexpr std::array<std::string_view, 3> kRows{"Castle Siege & Sign of Lord Registration",
                                                           "Valley of Wendal & Land of Trials Access",
                                                           "Official Guild Wars, Alliances & Custom Crest"};
    for (size_t i = 0; i < 3; ++i) {
        const float row = y + 655 + 25.0f * i;
        solid(ui, quads, {u + 10, std::round(row - 2.5f), 5, 5}, kTileBorder);
        text(ui, quads, kRows[i], u + 22, row, 256, kRegular, kNearWhite);
        if (i < 2) solid(ui, quads, {u + 8, std::round(row + 12.5f), 272, 1}, {0.24f, 0.22f, 0.195f, 0.3f});
    }
    solid(ui, quads, {u, std::round(y + 732), 288, 1}, kDivider);
    const std::string_view label = master               ? "SAVE GUILD EMBLEM"
                                   : hero_is_free(world) ? "ESTABLISH NEW GUILD (FREE)"
                                                         : "ESTABLISH NEW GUILD (1,000,000 ZEN)";
    ui_button(ui, quads, regions, {u, y + 742, 288, 42}, label, 10.4f, make_ui_action(UiActionKind::GuildSaveCharter), cursor);
}

}  // namespace

void ui_draw_emblem_cells(UiState& ui, std::vector<UiQuad>& quads, float x, float y, std::span<const uint8_t> cells) {
    std::span<const uint8_t> grid = kEmblemFallbackCells;
    if (cells.size() >= 64 && std::any_of(cells.begin(), cells.begin() + 64, [](uint8_t c) { return (c & 0x0F) != 0; }))
        grid = cells.first(64);
    for (size_t i = 0; i < 64; ++i) {
        const uint8_t c = grid[i] & 0x0F;
        if (c == 0) continue;
        solid(ui, quads, {x + 5.0f * (i % 8), y + 5.0f * (i / 8), 5, 5}, kEmblemPaletteRgba[c]);
    }
}

void ui_draw_emblem_preview(UiState& ui, std::vector<UiQuad>& quads, float x, float y, std::span<const uint8_t> cells) {
    emblem_tile(ui, quads, x, y);
    emblem_inner(ui, quads, x, y, cells);
}

void ui_draw_guild_emblem(UiState& ui, std::vector<UiQuad>& quads, float x, float y, std::string_view guild_name,
                          std::string_view crest_text, std::span<const uint8_t> cells) {
    emblem_tile(ui, quads, x, y);
    if (const auto key = guild_logo_atlas_region(ui, guild_name, crest_text)) {
        solid(ui, quads, {x + 8, y + 8, 40, 40}, {0.055f, 0.052f, 0.05f, 1});
        sprite(ui, quads, *key, {x + 8, y + 8, 40, 40});
        return;
    }
    emblem_inner(ui, quads, x, y, cells);
}

bool guild_hero_is_master(const WorldState& world) {
    if (!world.guild.has_guild) return false;
    return ui_str_eq_ignore_ascii_case(world.guild.own_role, "guild master") ||
           ui_str_eq_ignore_ascii_case(world.guild.master_name, world.local_player.name);
}

void ui_draw_guild_charter_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                               float y, WorldState& world, glm::vec2 cursor) {
    const float u = x + 16;
    const bool master = guild_hero_is_master(world);
    draw_charter_header(ui, quads, regions, u, y, world, master, cursor);
    const bool crest = crest_mode(ui);
    ui_button_accent(ui, quads, regions, {u, y + 222, 188, 32}, "UPLOAD LOGO (PNG/JPG/GIF)", crest, 9.8f,
                     make_ui_action(UiActionKind::GuildUploadLogo), cursor);
    ui_button_accent(ui, quads, regions, {u + 194, y + 222, 94, 32}, "8x8 PIXEL", !crest, 9.8f,
                     make_ui_action(UiActionKind::GuildSetEmblemMode, UiArgU8{0}), cursor);
    solid(ui, quads, {u, std::round(y + 262), 288, 1}, kDivider);
    if (crest) draw_crest_editor(ui, quads, u, y, world, master);
    else draw_pixel_editor(ui, quads, regions, u, y, cursor);
    draw_privileges_and_footer(ui, quads, regions, u, y, world, master, cursor);
}

std::string_view guild_member_duration(std::span<char> buf, uint64_t s) {
    if (s < 60) return "<1m";
    if (s < 3600) return put(buf, "{}m", s / 60);
    if (s < 86400) {
        const uint64_t r = s % 3600;
        return r >= 60 ? put(buf, "{}h {}m", s / 3600, r / 60) : put(buf, "{}h", s / 3600);
    }
    const uint64_t r = s % 86400;
    return r >= 3600 ? put(buf, "{}d {}h", s / 86400, r / 3600) : put(buf, "{}d", s / 86400);
}

std::string_view guild_member_status(std::span<char> buf, bool online, bool off_helper, uint64_t s) {
    std::array<char, 24> d{};
    const std::string_view dur = guild_member_duration(d, s);
    if (online && off_helper) return put(buf, "Off-Helper \u00b7 {}", dur);
    if (online) return put(buf, "Online \u00b7 {}", dur);
    if (s == 0) return "Offline";
    return put(buf, "Offline \u00b7 {} ago", dur);
}

std::string_view guild_member_level(std::span<char> buf, const GuildMember& m) {
    if (m.grand_resets > 0) return put(buf, "Lv.{} ({}R\u00b7{}GR)", m.level, m.resets, m.grand_resets);
    if (m.master_level > 0) return put(buf, "Lv.{}+{}M ({}R)", m.level, m.master_level, m.resets);
    return put(buf, "Lv.{} ({}R)", m.level, m.resets);
}

std::string_view guild_short_role(std::string_view role) {
    if (role == "Guild Master") return "Master";
    if (role == "Assistant GM" || role == "Assistant") return "Assist";
    if (role == "Battle Master") return "B.Master";
    return "Member";
}

void ui_panel_guild_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                           WorldState& world, glm::vec2 cursor) {
    std::array<char, 16> title{};
    ui_title_bar(ui, quads, {x, y, kDockedWindowWidth, kDockedWindowHeight}, 34.0f, ui_title_case_into(title, "GUILD"));
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), x, y,
                                  kDockedWindowWidth, kDockedWindowHeight});
    const std::array<UiTab, 2> tabs{{{"ROSTER & WAR", make_ui_action(UiActionKind::GuildSetTab, UiArgU64{0})},
                                     {guild_hero_is_master(world) ? "GUILD EMBLEM" : "CREATE GUILD",
                                      make_ui_action(UiActionKind::GuildSetTab, UiArgU64{1})}}};
    ui_tab_bar(ui, quads, regions, x, y + 56.0f, tabs, ui.actions.guild_tab != 0 ? 1 : 0, cursor);
    if (ui.actions.guild_tab != 0) ui_draw_guild_charter_tab(ui, quads, regions, x, y, world, cursor);
    else ui_draw_guild_roster_tab(ui, quads, regions, x, y, world, cursor);
    UiRect close{x + 288.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close,
                    make_ui_action(UiActionKind::CloseWindow, UiArgU8{static_cast<uint8_t>(WindowKind::Guild)}), cursor);
}

}  // namespace zo
