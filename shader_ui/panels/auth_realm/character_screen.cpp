#include "shader_ui/panels/auth_realm/character_screen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/auth_realm/auth_style.h"
#include "shader_ui/panels/auth_realm/class_info.h"
#include "shader_ui/panels/auth_realm/login_form.h"
#include "shader_ui/panels/class_map_names.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr std::string_view kDot = "  \u00b7  ";
constexpr float kColumnWidth = 304.0f;
constexpr uint8_t kSlots = 5;
constexpr glm::vec4 kDim{0.70f, 0.67f, 0.62f, 1.0f};
constexpr glm::vec4 kMuted{0.55f, 0.53f, 0.50f, 1.0f};
constexpr glm::vec4 kError{0.96f, 0.52f, 0.42f, 1.0f};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

const PlayerRecord* in_slot(const std::vector<PlayerRecord>& sorted, uint8_t slot) {
    for (const PlayerRecord& c : sorted)
        if (c.slot == slot) return &c;
    return nullptr;
}

void slot_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float xr, uint8_t slot,
               const PlayerRecord* c, glm::vec2 cursor, bool column_hover) {
    const AuthScreenState& a = ui.auth;
    const UiRect r{xr, 64.0f + 66.0f * slot, kColumnWidth, 60.0f};
    const bool selected = a.selected_slot == slot;
    const bool hovered = column_hover && ui_point_in(r, cursor);
    widget(ui, quads, r, {selected ? 1.0f : hovered ? 0.35f : 0.0f, 18.0f, 8.0f, 0.0f});
    const glm::vec4 name_colour = selected ? kUiGold : hovered ? kUiIvory : kUiLight;
    const glm::vec4 line_colour = selected ? kUiLight : kDim;
    if (!c) {
        ui_draw_text_center_mid(ui, quads, "+", xr + 33.0f, r.y + 30.0f, 24.0f, 1, 18.0f, name_colour);
        ui_draw_text_fit(ui, quads, "Create New Character", xr + 64.0f, r.y + 20.5f, 220.0f, 1, 13.5f, name_colour, false);
        ui_draw_text_fit(ui, quads, "7 iconic classes available", xr + 64.0f, r.y + 40.5f, 220.0f, 0, 11.0f, line_colour,
                         true);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::CharOpenCreate, UiArgU32{slot}), r.x, r.y, r.w, r.h});
        return;
    }
    const UiRect frame{xr + 12.0f, r.y + 9.0f, 42.0f, 42.0f};
    ui_push_solid_quad_params(ui, quads, frame, kUiBar, kUiHairline, 1.0f);
    const ClassPortrait portrait = catalog_class_portrait(c->class_name);
    if (ui_atlas_region(ui.text_atlas, portrait.atlas_key)) {
        ui_draw_sprite_fit(ui, quads, portrait.atlas_key, {frame.x + 1.0f, frame.y + 1.0f, 40.0f, 40.0f}, 1.0f,
                           glm::vec4(1.0f));
    } else {
        ui_draw_text_center_mid(ui, quads, portrait.tag, frame.x + 21.0f, frame.y + 21.0f, 40.0f, 1, 12.0f, kUiGold);
    }
    if (c->name_style >= 1 && c->name_style <= 30) {
        float size = 13.5f;
        while (size > 9.0f && ui_measure_text(ui.text_atlas, 1, size, c->name) > 152.0f) size -= 0.5f;
        const float baseline = ui_text_baseline_for_centre(ui, 1, size, r.y + 20.5f);
        ui_draw_nick_styled_text(ui, quads, c->name, xr + 64.0f, baseline, 1, size, name_colour, c->name_style);
    } else {
        ui_draw_text_fit(ui, quads, c->name, xr + 64.0f, r.y + 20.5f, 152.0f, 1, 13.5f, name_colour, false);
    }
    const std::string line = fmt::format("{} \u00b7 {}", catalog_class_title_for_code(c->class_name, c->evolution_stage),
                                         catalog_map_name(static_cast<uint32_t>(std::max(c->map_id, 0))));
    ui_draw_text_fit(ui, quads, line, xr + 64.0f, r.y + 40.5f, 160.0f, 0, 11.0f, line_colour, true);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::CharSelectSlot, UiArgU32{slot}), r.x, r.y, r.w, r.h});
}

void list_view(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H,
               glm::vec2 cursor) {
    const AuthScreenState& a = ui.auth;
    std::vector<PlayerRecord> sorted = a.characters;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PlayerRecord& l, const PlayerRecord& r) { return l.slot < r.slot; });
    const PlayerRecord* shown = in_slot(sorted, a.selected_slot);
    if (!shown && !sorted.empty()) shown = &sorted.front();
    const bool any = !sorted.empty();

    const float detail_w = std::clamp(W - 400.0f, 240.0f, 520.0f);
    if (shown) {
        ui_draw_text_fit(ui, quads, character_details_line(*shown), 24.0f, 31.0f, detail_w, 1, 11.5f, kUiGold, false);
        ui_draw_text_fit(ui, quads, shown->name, 24.0f, 59.0f, detail_w, 1, 28.0f, kUiIvory, false);
        const std::string where = fmt::format("{}   \u00b7   Drag stage to rotate",
                                              catalog_map_name(static_cast<uint32_t>(std::max(shown->map_id, 0))));
        ui_draw_text_fit(ui, quads, where, 24.0f, 87.0f, detail_w, 0, 11.0f, kDim, false);
    } else {
        ui_draw_text_fit(ui, quads, "UNIFIED REALM", 24.0f, 31.0f, detail_w, 1, 11.0f, kUiGold, false);
        ui_draw_text_fit(ui, quads, "Create Your First Character", 24.0f, 59.0f, detail_w, 1, 22.0f, kUiIvory, false);
        ui_draw_text_fit(ui, quads, "Choose from 7 iconic ZO classes to begin your journey.", 24.0f, 85.0f, detail_w, 0,
                         11.0f, kDim, false);
    }

    ui_push_solid_quad_params(ui, quads, {W - 416.0f, 0.0f, 416.0f, H}, {0.02f, 0.019f, 0.018f, 0.72f}, glm::vec4(0.0f),
                              0.0f);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), W - 352.0f, 0.0f, 352.0f, H});
    const float xr = std::max(W - 24.0f - kColumnWidth, 16.0f);
    const bool column_hover = cursor.x >= xr && cursor.x <= xr + kColumnWidth;
    ui_draw_text_fit(ui, quads, "CHARACTERS", xr, 32.0f, 200.0f, 1, 14.5f, kUiGold, false);
    ui_draw_text_fit_right(ui, quads, fmt::format("{} / 5", std::min<size_t>(sorted.size(), kSlots)), xr + kColumnWidth,
                           32.0f, 100.0f, 0, 11.5f, kUiLight);
    ui_push_solid_quad_params(ui, quads, {xr, 50.0f, kColumnWidth, 1.0f}, kUiHairline, glm::vec4(0.0f), 0.0f);
    // Only the five slots get cards; records with a slot of 5 or more have none.
    for (uint8_t s = 0; s < kSlots; ++s) slot_card(ui, quads, regions, xr, s, in_slot(sorted, s), cursor, column_hover);

    const float yb = std::max(H - 60.0f, 16.0f);
    const float yd = std::max(std::max(yb - 16.0f, 200.0f) - 34.0f, 160.0f);
    const float ym = std::max(yd - 52.0f, 110.0f);
    const std::string_view line = character_screen_status(a, any);
    const glm::vec4 line_colour = a.realm_standby || a.status_is_error ? kUiGold : kDim;
    ui_draw_text_fit_centered(ui, quads, line, xr + 152.0f, ym - 16.0f, 300.0f, 0, 11.2f, line_colour, true);

    const UiRect main{xr, ym, kColumnWidth, 44.0f};
    const bool main_hover = column_hover && ui_point_in(main, cursor);
    if (!any) {
        ui_small_button(ui, quads, regions, main, "CREATE CHARACTER", 13.5f, 0.0f, 1.0f, kButtonLabel,
                        make_ui_action(UiActionKind::CharOpenCreate, UiArgU32{a.selected_slot}), main_hover);
    } else {
        ui_small_button(ui, quads, regions, main, character_screen_enter_label(a), 14.0f, 0.0f, 1.0f, kButtonLabel,
                        make_ui_action(UiActionKind::CharEnterWorld), main_hover);
        const bool armed = a.delete_armed && a.delete_armed_slot == std::min<uint8_t>(a.selected_slot, 4);
        ui_draw_text_fit(ui, quads, armed ? "Confirm Delete?" : "Delete Character", xr, yd + 12.0f, 136.0f, 0, 11.5f,
                         armed ? kError : kDim, true);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::CharDelete), xr, yd, 136.0f, 24.0f});
    }
    ui_draw_text_fit_right(ui, quads, "Delete Account", xr + kColumnWidth, yd + 12.0f, 118.0f, 0, 11.5f, kMuted);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::AccountDeleteOpen), xr + 186.0f, yd, 118.0f, 24.0f});

    ui_framed_button(ui, quads, regions, {xr, yb, 160.0f, 36.0f}, "LOG OUT", 11.5f, 6, true,
                     make_ui_action(UiActionKind::AuthLogOut), cursor);
    ui_framed_button(ui, quads, regions, {std::max(W - 172.0f, 16.0f), yb, 148.0f, 36.0f}, "EXIT GAME", 11.5f, 6, true,
                     make_ui_action(UiActionKind::AuthExitGame), cursor);
}

void create_form(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W, float H,
                 glm::vec2 cursor) {
    const AuthScreenState& a = ui.auth;
    const bool compact = H < 900.0f;
    const float Z = compact ? 88.0f : 112.0f;
    const bool has_logo = ui_atlas_region(ui.text_atlas, "ui:auth_logo_crest").has_value();
    if (has_logo) ui_draw_sprite_fit(ui, quads, "ui:auth_logo_crest", {24.0f, 24.0f, 112.0f, 40.0f}, 1.0f, glm::vec4(1.0f));
    ui_draw_text_fit(ui, quads, "CREATE CHARACTER", 148.0f, 24.0f + (has_logo ? 40.0f : 39.0f) * 0.5f, 240.0f, 1, 11.5f,
                     kUiGold, false);

    const ClassInfoRow& row = catalog_class_info(a);
    const float tw = std::max(std::min(0.32f * W, 420.0f), 356.0f);
    ui_draw_text_fit(ui, quads, fmt::format("{}{}{}", row.role_title, kDot, class_info_start_town(row)), 24.0f, Z, tw, 1,
                     11.0f, kUiGold, false);
    ui_draw_text_fit(ui, quads, row.upper_name, 24.0f, Z + 34.0f, tw, 1, compact ? 34.0f : 40.0f, kUiIvory, false);
    ui_draw_text_fit(ui, quads, fmt::format("{}{}{}{}{}", row.titles[0], kDot, row.titles[1], kDot, row.titles[2]), 24.0f,
                     Z + 66.0f, tw, 0, 12.5f, kUiLight, false);
    ui_push_solid_quad_params(ui, quads, {24.0f, Z + 82.0f, 356.0f, 1.0f}, kUiHairline, glm::vec4(0.0f), 0.0f);
    ui_draw_text_fit(ui, quads, row.description[0], 24.0f, Z + 99.0f, tw, 0, 12.0f, kDim, false);
    ui_draw_text_fit(ui, quads, row.description[1], 24.0f, Z + 117.0f, tw, 0, 12.0f, kDim, false);
    ui_draw_text_fit(ui, quads,
                     fmt::format("+{} Stat Pts / Level   \u00b7   HP {}   \u00b7   MP {}", class_info_points_per_level(row),
                                 row.hp, row.mp),
                     24.0f, Z + 140.0f, tw, 0, 11.0f, kDim, false);

    if (a.realm_standby) {
        ui_draw_text_fit(ui, quads, kRealmNotAnswering, 24.0f, Z + 174.0f, 352.0f, 0, 11.5f, kError, true);
    } else if (a.busy || a.status_is_error) {
        ui_draw_text_fit(ui, quads, a.status, 24.0f, Z + 174.0f, 352.0f, 0, 11.5f, a.status_is_error ? kError : kUiLight,
                         true);
    } else {
        ui_draw_text_fit(ui, quads, "Character Name", 24.0f, Z + 174.0f, 240.0f, 0, 11.5f, kDim, true);
        ui_draw_text_fit_right_plain(ui, quads, "3-12 chars", 380.0f, Z + 174.0f, 100.0f, 0, 11.0f, kMuted);
    }
    ui_auth_text_field(ui, quads, regions, {24.0f, Z + 187.0f, 356.0f, 40.0f}, a.create_name, "Enter character name...",
                       24, 0.0f, cursor);
    const UiRect button{24.0f, Z + 239.0f, 356.0f, 42.0f};
    const std::string_view create = a.realm_standby ? kRealmDownButton : a.busy ? "CREATING..." : "CREATE CHARACTER";
    ui_small_button(ui, quads, regions, button, create, 13.5f, 0.0f, 1.0f, kButtonLabel,
                    make_ui_action(UiActionKind::CharConfirmCreate), ui_point_in(button, cursor));

    const float s = compact ? 72.0f : 108.0f;
    const float step_x = compact ? 86.0f : 124.0f;
    const float step_y = compact ? 92.0f : 132.0f;
    const auto& rows = class_info_rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const UiRect tile{24.0f + static_cast<float>(i % 3) * step_x, Z + 301.0f + static_cast<float>(i / 3) * step_y, s, s};
        const ClassPortrait portrait = catalog_class_portrait(rows[i].code);
        ui_icon_tile(ui, quads, regions, tile, portrait.atlas_key, portrait.tag, rows[i].display_name,
                     i == std::min<uint64_t>(a.create_class, 6), make_ui_action(UiActionKind::CharSelectClass, UiArgU64{i}),
                     cursor);
    }
    const float yb = std::max(H - 60.0f, 16.0f);
    const float xe = std::max(W - 172.0f, 16.0f);
    ui_framed_button(ui, quads, regions, {xe, yb, 148.0f, 36.0f}, "EXIT GAME", 11.5f, 6, true,
                     make_ui_action(UiActionKind::AuthExitGame), cursor);
    ui_framed_button(ui, quads, regions, {xe - 156.0f, yb, 148.0f, 36.0f}, "BACK", 11.5f, 6, true,
                     make_ui_action(UiActionKind::CharCancelCreate), cursor);
}

}  // namespace

std::string_view character_screen_status(const AuthScreenState& a, bool has_characters) {
    if (a.realm_standby) return kRealmNotAnswering;
    if (a.busy || a.status_is_error) return a.status;
    return has_characters ? "Double-click character or press Enter" : "Create a character to enter Varneth";
}

std::string_view character_screen_enter_label(const AuthScreenState& a) {
    if (a.realm_standby) return kRealmDownButton;
    return a.busy ? "ENTERING..." : "ENTER WORLD";
}

std::string character_details_line(const PlayerRecord& c) {
    std::string line = fmt::format("LV. {}{}{}", c.level, kDot, upper(catalog_class_title_for_code(c.class_name, c.evolution_stage)));
    if (c.grand_resets >= 1) {
        line += fmt::format("{}{} GR \u00b7 {} R", kDot, c.grand_resets, c.resets);
    } else if (c.resets >= 1) {
        line += fmt::format("{}{} RESETS", kDot, c.resets);
    }
    return line;
}

void ui_panel_character_screen(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W,
                               float H, glm::vec2 cursor) {
    if (ui.auth.create_form_open) {
        create_form(ui, quads, regions, W, H, cursor);
    } else {
        list_view(ui, quads, regions, W, H, cursor);
    }
}

}  // namespace zo
