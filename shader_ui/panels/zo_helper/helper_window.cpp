#include "shader_ui/panels/zo_helper/helper_window.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ascii.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/helper_queries.h"
#include "shader_ui/panels/hud/skill_tooltip.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/hero/skill_requirements.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kHwRegular = 0;
constexpr uint8_t kHwSemi = kTextStyleSemiBold;

constexpr glm::vec4 kHwGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kHwBright{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kHwMid{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kHwDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kHwMutedGold{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kHwHot{1.0f, 0.98f, 0.94f, 1.0f};
constexpr glm::vec4 kHwSeparator{0.245f, 0.225f, 0.2f, 0.88f};
constexpr glm::vec4 kHwPlaceholder{0.465f, 0.445f, 0.42f, 0.96f};
constexpr glm::vec4 kHwAccent{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kHwAccentHover{0.655f, 0.533f, 0.345f, 1.0f};
constexpr glm::vec4 kHwAccentIdle{0.369f, 0.341f, 0.306f, 1.0f};
constexpr glm::vec4 kHwDropBack{0.086f, 0.082f, 0.078f, 0.98f};
constexpr glm::vec4 kHwDropRow{0.235f, 0.22f, 0.204f, 1.0f};

constexpr float kListBottom = 730.0f;  // below it: START / STOP HUNTING
constexpr uint16_t kHealSkill = 401;
constexpr uint16_t kDrainSkill = 701;

constexpr std::string_view kBasicAttack = "Basic Weapon Attack";
constexpr std::string_view kVipOnly = "VIP ONLY";
constexpr std::string_view kNoSpell = "NO SPELL";
constexpr std::string_view kSearchPlaceholder = "Search item (Medal, Jewel)...";
constexpr std::string_view kWishlistEmpty = "WISHLIST EMPTY";
constexpr std::string_view kWishlistHint = "Type any item name above to pick exact drops.";
constexpr std::string_view kNoMatch = "NO MATCHING ITEM FOUND";

UiAction toggle(uint8_t id) { return make_ui_action(UiActionKind::HelperToggleOption, UiArgU8{id}); }

// Values come from the server: shown clamped to their range, never trusted.
int clamp_shown(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

bool is_fairy_elf(std::string_view class_text) { return ascii_iequals(class_text, "FairyElf"); }
bool is_summoner_kind(std::string_view class_text) {
    return ascii_iequals(class_text, "summoner") || ascii_iequals(class_text, "dimension");
}
bool learned(const WorldState& world, uint16_t skill) {
    const auto& k = world.hero.skills.known_skills;
    return std::find(k.begin(), k.end(), skill) != k.end();
}
bool vip(const WorldState& world) { return world.local_player.vip || world.local_player.vip_alt != 0; }
bool online(const WorldState& world) { return world.net.cached_online != 0; }

void separator(UiState& ui, std::vector<UiQuad>& quads, float x, float y) {
    ui_push_solid_quad_params(ui, quads, {x, std::round(y), kHelperRowWidth, 1.0f}, kHwSeparator, kNoBorder, 0.0f);
}

void row_panel(UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool lit) {
    quads.push_back(widget_quad(ui, r, glm::vec4(lit ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f)));
}

float box_height(float h) { return std::clamp(h - 6.0f, 20.0f, 24.0f); }

struct Frame {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    float x, y, y0;
    const WorldState& world;
    const HelperConfig& c;
    std::string_view class_text;
    glm::vec2 cursor;
    float screen_w;
    // The filled slot under the cursor, whose tooltip draws after the window.
    uint16_t tooltip_skill = 0;
    float tooltip_top = 0.0f;
    float tooltip_x = 0.0f;
    std::array<char, 16> tooltip_title{};
    size_t tooltip_title_len = 0;
};

void note_tooltip(Frame& f, uint16_t id, UiRect r, std::string_view title) {
    if (id == 0 || f.ui.helper_picker_open || !ui_point_in(r, f.cursor)) return;
    f.tooltip_skill = id;
    f.tooltip_top = r.y;
    f.tooltip_x = r.x + r.w / 2.0f;
    f.tooltip_title_len = std::min(title.size(), f.tooltip_title.size());
    std::copy_n(title.data(), f.tooltip_title_len, f.tooltip_title.data());
}

std::string_view tiles(std::array<char, 24>& buf, int v) { return format_on_stack(buf, "{} TILES", v); }
std::string_view percent(std::array<char, 24>& buf, int v) { return format_on_stack(buf, "{}%", v); }

// ---- HUNTING ------------------------------------------------------------------------------------

bool skill_refused(const WorldState& world, uint16_t id) {
    return ws_skill_requirement_error(world.hero, id).has_value();
}

std::string_view skill_name(const WorldState& world, uint16_t id, std::array<char, 96>& buf, bool& refused) {
    const OxSkillDef* d = ws_skill_def(world.hero.skills, id);
    refused = skill_refused(world, id);
    if (!d) return format_on_stack(buf, "Skill #{}", id);
    if (refused) return format_on_stack(buf, "{} (Unmet Req)", d->displayName);
    return format_on_stack(buf, "{}", d->displayName);
}

void skill_icon(Frame& f, std::vector<UiQuad>& quads, uint16_t id, UiRect box, bool dimmed) {
    const OxSkillDef* d = ws_skill_def(f.world.hero.skills, id);
    if (!d) return;
    const glm::vec4 tint = dimmed ? glm::vec4(0.45f, 0.45f, 0.45f, 1.0f) : glm::vec4(1.0f);
    // The atlas key as the action bar builds it: "skill:" and the code name, lower-cased here so the
    // lookup needs no folded copy.
    std::array<char, 96> key{};
    constexpr std::string_view kPrefix = "skill:";
    const size_t n = std::min(d->codeName.size(), key.size() - kPrefix.size());
    std::copy(kPrefix.begin(), kPrefix.end(), key.begin());
    for (size_t i = 0; i < n; ++i) key[kPrefix.size() + i] = ascii_lower(d->codeName[i]);
    ui_push_atlas_quad(f.ui, quads, std::string_view(key.data(), kPrefix.size() + n), box, tint);
}

void combat_slots(Frame& f) {
    const std::array<uint16_t, 5> ids{f.c.skill_1, f.c.skill_2, f.c.skill_3, f.c.skill_4, f.c.skill_5};
    const float l = f.x + 16.0f;
    for (uint8_t i = 0; i < 5; ++i) {
        const float top = f.y0 + 211.0f + 47.0f * i;
        const UiRect r{l, top, kHelperRowWidth, 42.0f};
        const bool open_here = f.ui.helper_picker_open && f.ui.helper_picker_slot == i;
        row_panel(f.ui, f.quads, r, open_here || ui_point_in(r, f.cursor));
        const UiRect box{l + 6.0f, top + 5.0f, 32.0f, 32.0f};
        ui_push_solid_quad_params(f.ui, f.quads, box, glm::vec4(0.133f, 0.129f, 0.125f, 1.0f), kHwAccentIdle, 1.0f);
        std::array<char, 48> label{};
        std::string_view label_text;
        if (f.c.combo_mode) {
            label_text = i < 3 ? format_on_stack(label, "SKILL {}  \u2022  COMBO {}", i + 1, i + 1)
                               : format_on_stack(label, "SKILL {}  \u2022  DEBUFF / CD", i + 1);
        } else {
            label_text = format_on_stack(label, "SKILL {}", i + 1);
        }
        const float text_x = l + 46.0f;
        ui_draw_text_ellipsis(f.ui, f.quads, label_text, text_x, top + 12.18f, 230.0f, kHwRegular, 10.6f, kHwDim);
        if (ids[i] != 0) {
            std::array<char, 96> buf{};
            bool refused = false;
            const std::string_view name = skill_name(f.world, ids[i], buf, refused);
            skill_icon(f, f.quads, ids[i], box, refused);
            ui_draw_text_ellipsis(f.ui, f.quads, name, text_x, top + 29.82f, 230.0f, kHwSemi, 10.8f, kHwGold);
        } else if (i == 0) {
            ui_push_atlas_quad(f.ui, f.quads, "ui:hud_slot_active", box, glm::vec4(1.0f));
            ui_draw_text_ellipsis(f.ui, f.quads, kBasicAttack, text_x, top + 29.82f, 230.0f, kHwSemi, 10.8f, kHwBright);
        } else {
            ui_draw_text_center_mid(f.ui, f.quads, "--", box.x + 16.0f, box.y + 16.0f, 30.0f, kHwRegular, 10.6f, kHwDim);
            ui_draw_text_ellipsis(f.ui, f.quads, "Empty Slot", text_x, top + 29.82f, 230.0f, kHwSemi, 10.8f,
                                  kHwPlaceholder);
        }
        add_region(f.regions, make_ui_action(UiActionKind::HelperToggleSkillPicker, UiArgU8{i}), r);
        std::array<char, 16> title{};
        note_tooltip(f, ids[i], r, format_on_stack(title, "SKILL {}", i + 1));
    }
}

void buff_section(Frame& f, uint64_t slots) {
    const float l = f.x + 16.0f;
    const bool elf = is_fairy_elf(f.class_text);
    const std::string_view toggle_label = elf ? "AUTO BUFF & SUMMON" : slots == 1 ? "AUTO CLASS BUFF" : "AUTO CLASS BUFFS";
    helper_toggle_row(f.ui, f.quads, f.regions, l, f.y + 606.0f, 30.0f, toggle_label, f.c.auto_buff, 7, f.cursor);
    const UiRect panel{l, f.y + 642.0f, kHelperRowWidth, 88.0f};
    row_panel(f.ui, f.quads, panel, false);
    const std::string_view title = elf ? "BUFF & ORB" : slots == 1 ? "CLASS BUFF" : "CLASS BUFFS";
    ui_draw_text_ellipsis(f.ui, f.quads, title, l + 10.0f, panel.y + 13.0f, 160.0f, kHwSemi, 10.6f, kHwMutedGold);
    ui_draw_text_right_mid(f.ui, f.quads, "CLICK TO CYCLE", l + kHelperRowWidth - 10.0f, panel.y + 13.0f, 120.0f,
                           kHwRegular, 10.6f, kHwDim);
    const bool big = slots <= 5;
    const float size = big ? 46.0f : 40.0f;
    const float gap = big ? 9.0f : 6.0f;
    const float n = static_cast<float>(slots);
    const float row_w = n * size + (n - 1.0f) * gap;
    const float sx = l + std::round((kHelperRowWidth - row_w) / 2.0f);
    const float sy = panel.y + (big ? 30.0f : 33.0f);
    for (uint64_t k = 0; k < slots && k < f.c.skill_group.size(); ++k) {
        const UiRect box{sx + static_cast<float>(k) * (size + gap), sy, size, size};
        const bool hovered = ui_point_in(box, f.cursor);
        ui_push_solid_quad_params(f.ui, f.quads, box, glm::vec4(0.133f, 0.129f, 0.125f, 1.0f),
                                  hovered ? kHwAccent : kHwAccentIdle, 1.0f);
        const uint16_t id = f.c.skill_group[k];
        if (id != 0) {
            skill_icon(f, f.quads, id, box, skill_refused(f.world, id));
        } else {
            std::array<char, 8> b{};
            ui_draw_text_center_mid(f.ui, f.quads, format_on_stack(b, "B{}", k + 1), box.x + size / 2.0f,
                                    box.y + size / 2.0f, size - 4.0f, kHwRegular, 10.6f, kHwDim);
        }
        add_region(f.regions, make_ui_action(UiActionKind::HelperCycleBuffSlot, UiArgU64{k}), box);
        std::array<char, 16> title{};
        note_tooltip(f, id, box, format_on_stack(title, "BUFF B{}", k + 1));
    }
}

void skill_picker(Frame& f, std::vector<UiRect>& blockers) {
    const uint8_t s = static_cast<uint8_t>(std::min<uint64_t>(f.ui.helper_picker_slot, 4));
    const std::array<uint16_t, 5> ids{f.c.skill_1, f.c.skill_2, f.c.skill_3, f.c.skill_4, f.c.skill_5};
    std::vector<uint16_t>& candidates = f.ui.helper_memo.picker_candidates;
    helper_rotation_candidates_into(candidates, s, ids, f.world);
    const HelperDropdownLayout d = helper_dropdown_layout(candidates.size(), 30.0f);
    const float top = helper_picker_top(f.y, s, d.height);
    const UiRect rect{f.x + 16.0f, top, kHelperRowWidth, d.height};
    f.ui.helper_picker_rect = rect;
    blockers.push_back(rect);
    add_region(f.regions, make_ui_action(UiActionKind::HelperCloseSkillPicker),
               {f.x, f.y, kDockedWindowWidth, kDockedWindowHeight});
    add_region(f.regions, make_ui_action(UiActionKind::NoAction), rect);
    const auto region = static_cast<uint8_t>(ScrollRegion::HelperSkillPicker);
    f.ui.scroll.maximum[region] = d.scroll_max;
    uint64_t& scroll = f.ui.scroll.offset[region];
    scroll = std::min(scroll, d.scroll_max);

    std::vector<UiQuad>& q = f.ui.top_layer_quads;
    ui_push_solid_quad_params(f.ui, q, rect, kHwDropBack, kHwAccent, 1.0f);
    for (uint64_t k = 0; k < d.visible && scroll + k < candidates.size(); ++k) {
        const uint16_t id = candidates[scroll + k];
        const UiRect row{f.x + 19.0f, top + 3.0f + 30.0f * static_cast<float>(k), d.row_width, 29.0f};
        const bool hovered = ui_point_in(row, f.cursor);
        const bool current = id == ids[s];
        ui_push_solid_quad_params(f.ui, q, row, hovered ? kHwAccentHover : kHwDropRow, kNoBorder, 0.0f);
        std::array<char, 160> buf{};
        std::string_view text;
        glm::vec4 colour = current ? kHwGold : kHwBright;
        float text_x = row.x + 8.0f;
        if (id == 0) {
            text = s == 0 ? "Basic Weapon Attack (0 MP)" : "Empty Slot (AI Pruned)";
        } else {
            const OxSkillDef* def = ws_skill_def(f.world.hero.skills, id);
            const std::optional<std::string_view> refusal = ws_skill_requirement_error(f.world.hero, id);
            const std::string_view name = def ? std::string_view(def->displayName) : std::string_view("Skill");
            if (refusal) {
                text = format_on_stack(buf, "{}  ({})", name, *refusal);
                colour = kHwDim;
            } else {
                text = format_on_stack(buf, "{}  ({}m \u2022 {} MP)", name, def ? def->range : 0, def ? def->manaCost : 0);
                colour = kHwGold;
            }
            skill_icon(f, q, id, {row.x + 4.0f, row.y + 3.5f, 22.0f, 22.0f}, refusal.has_value());
            text_x = row.x + 32.0f;
        }
        ui_draw_text_fit(f.ui, q, text, text_x, row.y + 14.5f, row.x + row.w - text_x - 6.0f, kHwRegular, 10.6f, colour,
                         true);
        add_region(f.regions, make_ui_action(UiActionKind::HelperAssignAttackSlot, UiArgSkillSlot{id, s}), row);
    }
    if (d.scroll_max > 0) {
        const float track_x = rect.x + rect.w - 5.0f;
        ui_push_solid_quad_params(f.ui, q, {track_x, top + 3.0f, 2.0f, d.height - 6.0f}, kHwAccentIdle, kNoBorder, 0.0f);
        const float thumb = std::min(24.0f, d.height - 6.0f);
        const float t = static_cast<float>(scroll) / static_cast<float>(d.scroll_max);
        ui_push_solid_quad_params(f.ui, q, {track_x - 1.0f, top + 3.0f + t * (d.height - 6.0f - thumb), 4.0f, thumb},
                                  kHwAccent, kNoBorder, 0.0f);
    }
}

void hunting_tab(Frame& f) {
    const float l = f.x + 16.0f;
    std::array<char, 24> v{};
    helper_stepper_row(f.ui, f.quads, f.regions, l, f.y0, 30.0f, "HUNTING RANGE",
                       tiles(v, clamp_shown(f.c.hunting_range, 1, 8)), true, 0, f.cursor);
    helper_toggle_row(f.ui, f.quads, f.regions, l, f.y0 + 36.0f, 30.0f, "AUTO HEALING POTION", f.c.auto_potion, 0,
                      f.cursor);
    helper_stepper_row(f.ui, f.quads, f.regions, l, f.y0 + 72.0f, 30.0f, "POTION HP THRESHOLD",
                       percent(v, clamp_shown(f.c.potion_hp_percent, 10, 90)), true, 2, f.cursor);
    helper_toggle_row(f.ui, f.quads, f.regions, l, f.y0 + 108.0f, 30.0f, "LONG-DISTANCE COUNTER",
                      f.c.long_distance_counter, 2, f.cursor);
    separator(f.ui, f.quads, l, f.y0 + 146.0f);
    helper_toggle_row(f.ui, f.quads, f.regions, l, f.y0 + 155.0f, 30.0f, "AUTO-FILL BEST SKILLS", f.c.auto_fill_skills,
                      5, f.cursor);
    ui_draw_text_ellipsis(f.ui, f.quads, "COMBAT SKILLS", l, f.y0 + 193.0f, 140.0f, kHwSemi, 10.6f, kHwMutedGold);
    ui_draw_text_right_mid(f.ui, f.quads, f.c.auto_fill_skills ? "AUTO PEAK DPS" : "CUSTOM ROTATION",
                           l + kHelperRowWidth - 2.0f, f.y0 + 193.0f, 140.0f, kHwSemi, 10.6f,
                           f.c.auto_fill_skills ? kHwGold : kHwMid);
    combat_slots(f);
    const uint64_t slots = helper_class_buff_slots(f.class_text);
    const float last_bottom = f.y0 + 211.0f + 47.0f * 4.0f + 42.0f;
    if (slots == 0) {
        separator(f.ui, f.quads, l, last_bottom + 8.0f);
        ui_helper_combo_mode_row(f.ui, f.quads, f.regions, l, last_bottom + 17.0f, f.c.combo_mode, f.world, f.cursor);
    } else {
        separator(f.ui, f.quads, l, (last_bottom + f.y + 570.0f) / 2.0f);
        ui_helper_combo_mode_row(f.ui, f.quads, f.regions, l, f.y + 570.0f, f.c.combo_mode, f.world, f.cursor);
        buff_section(f, slots);
    }
}

// ---- OBTAINING ----------------------------------------------------------------------------------

struct LootButton {
    std::string_view label;
    uint8_t id;
    bool HelperConfig::*flag;
};

void loot_buttons(Frame& f) {
    const bool elf = is_fairy_elf(f.class_text);
    const std::array<LootButton, 12> buttons{{
        {"ZEN COINS", 13, &HelperConfig::pick_zen},
        {"JEWELS & GEMS", 14, &HelperConfig::pick_jewels},
        {"EXCELLENT", 15, &HelperConfig::pick_excellent},
        {"ANCIENT & SET", 16, &HelperConfig::pick_ancient},
        {"RINGS & PEND.", 21, &HelperConfig::pick_rings},
        {"ORBS & BOOKS", 17, &HelperConfig::pick_orbs_books},
        {"EVENT BOXES", 18, &HelperConfig::pick_event_boxes},
        {"QUEST ITEMS", 19, &HelperConfig::pick_quest_items},
        {elf ? "POTIONS & AMMO" : "POTIONS", 20, &HelperConfig::pick_potions},
        {"PICK ALL NEAR", 11, &HelperConfig::pick_all_near},
        {"MY CLASS ONLY", 22, &HelperConfig::my_class_only},
        {"REQUIRE +LUCK", 23, &HelperConfig::require_luck},
    }};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const LootButton& b = buttons[i];
        const bool on = f.c.*b.flag;
        const UiRect r{f.x + (i % 2 == 0 ? 16.0f : 163.0f), f.y0 + 155.0f + 29.0f * static_cast<float>(i / 2), 141.0f,
                       25.0f};
        std::array<char, 40> label{};
        ui_button_accent(f.ui, f.quads, f.regions, r, on ? format_on_stack(label, "\u2022 {}", b.label) : b.label, on,
                         10.6f, toggle(b.id), f.cursor);
    }
}

HelperItemSource item_source(const WorldState& world) { return {world.item_defs.size(), world.inventory_version}; }

// The wishlist's display names, looked up again only when the list or the world's item data change.
const std::vector<std::string>& wishlist_names(HelperWindowMemo& m, const std::vector<int32_t>& list,
                                               const WorldState& world) {
    const HelperItemSource source = item_source(world);
    if (m.name_ids != list || m.name_source != source || m.names.size() != list.size()) {
        m.name_ids = list;
        m.name_source = source;
        m.names.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) m.names[i] = item_name_by_type(list[i], world);
    }
    return m.names;
}

// The item search's results, searched again only when the query, the wishlist or the world's item
// data change.
const std::vector<ItemSearchHit>& search_hits(HelperWindowMemo& m, std::string_view query,
                                              const std::vector<int32_t>& list, const WorldState& world) {
    const HelperItemSource source = item_source(world);
    if (m.search_valid && m.search_query == query && m.search_wishlist == list && m.search_source == source) {
        return m.search_hits;
    }
    std::vector<uint32_t> skip;
    skip.reserve(list.size());
    for (const int32_t id : list)
        if (id > 0) skip.push_back(static_cast<uint32_t>(id));
    m.search_hits = helper_wishlist_search(world, query, std::move(skip), 64);
    m.search_query.assign(query);
    m.search_wishlist = list;
    m.search_source = source;
    m.search_valid = true;
    return m.search_hits;
}

void wishlist(Frame& f) {
    const float l = f.x + 16.0f;
    const float ys = f.y0 + 378.0f;
    // Search field.
    const UiRect field{l, ys, 236.0f, 30.0f};
    const bool focused = f.ui.focused_field == 6;
    const bool hovered = ui_point_in(field, f.cursor);
    f.quads.push_back(widget_quad(f.ui, field, glm::vec4(hovered || focused ? 1.0f : 0.0f, 3.0f, focused ? 1.0f : 0.0f, 0.0f)));
    const std::string& text = f.ui.text_inputs.helper_wishlist_search;
    const std::string_view trimmed = ascii_trim(text);
    if (trimmed.empty()) {
        ui_draw_text_ellipsis(f.ui, f.quads, kSearchPlaceholder, l + 10.0f, ys + 15.0f, 216.0f, kHwRegular, 10.6f,
                              kHwPlaceholder);
    } else {
        ui_draw_text_ellipsis(f.ui, f.quads, text, l + 10.0f, ys + 15.0f, 216.0f, kHwRegular, 10.6f,
                              focused ? kHwGold : kHwBright);
    }
    add_region(f.regions, make_ui_action(UiActionKind::FocusTextField, UiArgFocus{6, 0}), field);
    ui_button_accent(f.ui, f.quads, f.regions, {f.x + 258.0f, ys, 46.0f, 30.0f}, "CLR", false, 10.0f,
                     make_ui_action(UiActionKind::HelperWishlistClear), f.cursor);

    const std::vector<int32_t>& list = f.c.wishlist;
    const HelperWishlistLayout lay = helper_wishlist_layout(f.y, list.size());
    if (list.empty()) {
        row_panel(f.ui, f.quads, {l, lay.top, kHelperRowWidth, lay.height}, false);
        ui_draw_text_center_mid(f.ui, f.quads, kWishlistEmpty, f.x + 160.0f, lay.top + 0.42f * lay.height, 268.0f,
                                kHwSemi, 10.6f, kHwDim);
        ui_draw_text_center_mid(f.ui, f.quads, kWishlistHint, f.x + 160.0f, lay.top + 0.58f * lay.height, 268.0f,
                                kHwRegular, 10.6f, kHwMid);
    } else {
        const std::vector<std::string>& names = wishlist_names(f.ui.helper_memo, list, f.world);
        const auto region = static_cast<uint8_t>(ScrollRegion::HelperWishlist);
        const uint64_t first = helper_wishlist_first(f.ui.scroll.offset[region], list.size());
        f.ui.scroll.maximum[region] = list.size() > 6 ? list.size() - 6 : 0;
        const UiRect columns{l, lay.top, lay.row_width, lay.height};
        for (uint64_t k = 0; k < 6 && first + k < list.size(); ++k) {
            const float top = lay.top + static_cast<float>(k) * lay.row_pitch;
            const UiRect row{l, top, lay.row_width, lay.row_height};
            row_panel(f.ui, f.quads, row, ui_point_in(row, f.cursor) && ui_point_in(columns, f.cursor));
            const float b = std::min(std::max(lay.row_height - 6.0f, 20.0f), 24.0f);
            const UiRect x_button{row.x + row.w - 5.0f - b, top + std::round((lay.row_height - b) / 2.0f), b, b};
            const std::string_view name = names[first + k];
            ui_draw_text_fit(f.ui, f.quads, name, f.x + 26.0f, top + lay.row_height / 2.0f,
                             std::max(x_button.x - (f.x + 26.0f) - 6.0f, 40.0f), kHwRegular, 10.6f, kHwBright, true);
            ui_button_accent(f.ui, f.quads, f.regions, x_button, "X", false, 10.6f,
                             make_ui_action(UiActionKind::HelperWishlistRemove, UiArgU64{first + k}), f.cursor);
        }
        if (list.size() > 6) {
            ui_vscrollbar(f.ui, f.quads, f.regions, f.x + 296.0f, lay.top, lay.height, first, 6, list.size(), region,
                          f.cursor);
        }
    }
}

void search_dropdown(Frame& f, std::vector<UiRect>& blockers) {
    const std::vector<ItemSearchHit>& hits =
        search_hits(f.ui.helper_memo, ascii_trim(f.ui.text_inputs.helper_wishlist_search), f.c.wishlist, f.world);
    const HelperDropdownLayout d = helper_dropdown_layout(hits.size(), 28.0f);
    const HelperWishlistLayout lay = helper_wishlist_layout(f.y, f.c.wishlist.size());
    const UiRect rect{f.x + 16.0f, lay.top, kHelperRowWidth, d.height};
    f.ui.helper_search_rect = rect;
    blockers.push_back(rect);
    add_region(f.regions, make_ui_action(UiActionKind::NoAction), rect);
    const auto region = static_cast<uint8_t>(ScrollRegion::HelperWishlistSearch);
    f.ui.scroll.maximum[region] = d.scroll_max;
    uint64_t& scroll = f.ui.scroll.offset[region];
    scroll = std::min(scroll, d.scroll_max);

    std::vector<UiQuad>& q = f.ui.top_layer_quads;
    ui_push_solid_quad_params(f.ui, q, rect, kHwDropBack, kHwAccent, 1.0f);
    if (hits.empty()) {
        ui_draw_text_center_mid(f.ui, q, kNoMatch, f.x + 160.0f, rect.y + 3.0f + 13.5f, 272.0f, kHwSemi, 10.6f, kHwMid);
        return;
    }
    for (uint64_t k = 0; k < d.visible && scroll + k < hits.size(); ++k) {
        const ItemSearchHit& hit = hits[scroll + k];
        const UiRect row{f.x + 19.0f, rect.y + 3.0f + 28.0f * static_cast<float>(k), d.row_width, 27.0f};
        const bool hovered = ui_point_in(row, f.cursor);
        ui_push_solid_quad_params(f.ui, q, row, hovered ? kHwAccentHover : kHwDropRow, kNoBorder, 0.0f);
        const float add_w = ui_measure_text(f.ui.text_atlas, kHwSemi, 10.6f, "+ADD");
        ui_draw_text_fit(f.ui, q, hit.name, f.x + 28.0f, row.y + 13.5f, row.x + row.w - 8.0f - add_w - 6.0f - (f.x + 28.0f),
                         kHwRegular, 10.6f, hovered ? kHwGold : kHwBright, true);
        ui_draw_text_right_mid(f.ui, q, "+ADD", row.x + row.w - 8.0f, row.y + 13.5f, 60.0f, kHwSemi, 10.6f,
                               kHwMutedGold);
        add_region(f.regions,
                   make_ui_action(UiActionKind::HelperWishlistAdd, UiArgI32{static_cast<int32_t>(hit.type_id)}), row);
    }
    if (d.scroll_max > 0) {
        const float track_x = rect.x + rect.w - 5.0f;
        ui_push_solid_quad_params(f.ui, q, {track_x, rect.y + 3.0f, 2.0f, d.height - 6.0f}, kHwAccentIdle, kNoBorder,
                                  0.0f);
        const float thumb = std::min(24.0f, d.height - 6.0f);
        const float t = static_cast<float>(scroll) / static_cast<float>(d.scroll_max);
        ui_push_solid_quad_params(f.ui, q, {track_x - 1.0f, rect.y + 3.0f + t * (d.height - 6.0f - thumb), 4.0f, thumb},
                                  kHwAccent, kNoBorder, 0.0f);
    }
}

void obtaining_tab(Frame& f) {
    const float l = f.x + 16.0f;
    std::array<char, 24> v{};
    const PlayerRecord& p = f.world.local_player;
    helper_stepper_row(f.ui, f.quads, f.regions, l, f.y0, 30.0f, "PICKUP RANGE",
                       tiles(v, clamp_shown(f.c.pickup_range, 1, 8)), true, 1, f.cursor);
    if (vip(f.world) || p.remote_repair) {
        helper_toggle_row(f.ui, f.quads, f.regions, l, f.y0 + 36.0f, 30.0f, "AUTO REPAIR EQUIPMENT", f.c.auto_repair, 9,
                          f.cursor);
    } else {
        helper_value_row(f.ui, f.quads, f.regions, l, f.y0 + 36.0f, 30.0f, "AUTO REPAIR EQUIPMENT", kVipOnly, false,
                         make_ui_action(UiActionKind::RemoteRepairDenied), f.cursor);
    }
    helper_toggle_row(f.ui, f.quads, f.regions, l, f.y0 + 72.0f, 30.0f, "BETTER GEAR & AUTO-LEARN", f.c.better_gear, 10,
                      f.cursor);
    if (vip(f.world) || p.vault_overflow) {
        helper_value_row(f.ui, f.quads, f.regions, l, f.y0 + 108.0f, 30.0f, "AUTO-VAULT OVERFLOW", "VIP ACTIVE", true,
                         std::nullopt, f.cursor);
    } else {
        helper_value_row(f.ui, f.quads, f.regions, l, f.y0 + 108.0f, 30.0f, "AUTO-VAULT OVERFLOW", kVipOnly, false,
                         make_ui_action(UiActionKind::RemoteVaultDenied), f.cursor);
    }
    separator(f.ui, f.quads, l, f.y0 + 146.0f);
    loot_buttons(f);
    std::array<char, 8> up{};
    helper_stepper_row(f.ui, f.quads, f.regions, l, f.y0 + 331.0f, 30.0f, "MIN UPGRADE LEVEL",
                       format_on_stack(up, "+{}", clamp_shown(f.c.min_upgrade_level, 0, 15)), true, 5, f.cursor);
    separator(f.ui, f.quads, l, f.y0 + 369.0f);
    wishlist(f);
}

// ---- OTHER --------------------------------------------------------------------------------------

void other_tab(Frame& f) {
    const float l = f.x + 16.0f;
    ui_button_accent(f.ui, f.quads, f.regions, {l, f.y + 694.0f, kHelperRowWidth, 36.0f},
                     "RESET HELPER TO CLASS DEFAULTS", false, 10.2f, make_ui_action(UiActionKind::HelperReset), f.cursor);
    const bool elf = is_fairy_elf(f.class_text);
    const bool summoner = is_summoner_kind(f.class_text);
    const bool heal = learned(f.world, kHealSkill);
    const bool drain = learned(f.world, kDrainSkill);
    const HelperRowSpacing sp = helper_other_row_spacing(f.y, helper_other_layout_count(f.class_text, heal, drain));
    const float h = sp.height;
    const float step = sp.height + sp.gap;
    float y = f.y0;
    std::array<char, 24> v{};
    const auto next = [&] { y += step; };
    // A group ends with the row's bottom, a separator 8 px below and the next row 17 px below that.
    const auto group_break = [&] {
        y += h;
        separator(f.ui, f.quads, l, y + 8.0f);
        y += 17.0f;
    };

    helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "RETURN TO ANCHOR SPOT", f.c.return_to_anchor, 3, f.cursor);
    next();
    std::array<char, 16> secs{};
    helper_stepper_row(f.ui, f.quads, f.regions, l, y, h, "RETURN DELAY",
                       format_on_stack(secs, "{}s", clamp_shown(f.c.return_delay, 3, 300)), false, 4, f.cursor);
    next();
    if (online(f.world) && !vip(f.world)) {
        helper_value_row(f.ui, f.quads, f.regions, l, y, h, "RETURN ON DEATH", kVipOnly, false, toggle(4), f.cursor);
    } else {
        helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "RETURN ON DEATH [VIP]", f.c.return_on_death, 4, f.cursor);
    }
    next();
    helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "PAUSE WHEN BAG IS FULL", f.c.pause_when_bag_full, 27, f.cursor);
    next();
    helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "AUTO SHIELD (SD) POTIONS", f.c.auto_sd_potion, 26, f.cursor);
    group_break();

    const int threshold = clamp_shown(f.c.heal_hp_percent, 10, 90);
    if (elf) {
        helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "PARTY HEAL & BUFF", f.c.party_support, 8, f.cursor);
        next();
        if (heal) {
            helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "AUTO ELF HEAL SPELL", f.c.auto_heal_spell, 1, f.cursor);
            next();
            helper_stepper_row(f.ui, f.quads, f.regions, l, y, h, "HEAL HP THRESHOLD", percent(v, threshold), true, 3,
                               f.cursor);
        } else {
            helper_value_row(f.ui, f.quads, f.regions, l, y, h, "AUTO ELF HEAL SPELL", kNoSpell, false, std::nullopt,
                             f.cursor);
        }
        next();
    } else {
        if (helper_class_buff_slots(f.class_text) > 0) {
            helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "PARTY BUFF SUPPORT", f.c.party_support, 8, f.cursor);
            next();
        }
        if (summoner) {
            if (drain) {
                helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "AUTO DRAIN LIFE (SIPHON)", f.c.auto_heal_spell, 1,
                                  f.cursor);
                next();
                helper_stepper_row(f.ui, f.quads, f.regions, l, y, h, "DRAIN LIFE HP THRESHOLD",
                                   percent(v, clamp_shown(f.c.drain_life_hp_percent, 10, 90)), true, 3, f.cursor);
            } else {
                helper_value_row(f.ui, f.quads, f.regions, l, y, h, "AUTO DRAIN LIFE (SIPHON)", kNoSpell, false,
                                 std::nullopt, f.cursor);
            }
            next();
        }
    }
    helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "AUTO ACCEPT PARTY", f.c.auto_accept_party, 24, f.cursor);
    next();
    helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "GUILD MEMBERS ONLY", f.c.guild_members_only, 25, f.cursor);
    group_break();
    helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "PVP SELF-DEFENSE", f.c.pvp_self_defense, 28, f.cursor);
    next();
    helper_stepper_row(f.ui, f.quads, f.regions, l, y, h, "PVP COUNTER RANGE",
                       tiles(v, clamp_shown(f.c.pvp_counter_range, 1, 8)), true, 6, f.cursor);
    next();
    helper_toggle_row(f.ui, f.quads, f.regions, l, y, h, "RETURN AFTER PVP", f.c.return_after_pvp, 29, f.cursor);
}

}  // namespace

int helper_other_layout_count(std::string_view class_text, bool heal_learned, bool drain_learned) {
    const int no_buffs = helper_class_buff_slots(class_text) == 0 ? 1 : 0;
    if (is_fairy_elf(class_text)) return 9 + (heal_learned ? 1 : 0);
    if (is_summoner_kind(class_text)) return 9 + (drain_learned ? 1 : 0) - no_buffs;
    return 8 - no_buffs;
}

HelperRowSpacing helper_other_row_spacing(float window_y, int n) {
    const float y0 = window_y + 98.0f;
    const float nf = static_cast<float>(n);
    const float a = std::max((window_y + 694.0f - 12.0f) - y0, 360.0f) - 34.0f;
    const float h = std::clamp(std::floor((a - 6.0f * nf) / (nf + 3.0f)), 28.0f, 36.0f);
    const float g = std::clamp(std::floor((a - h * (nf + 3.0f)) / std::max(nf, 1.0f)), 4.0f, 10.0f);
    return {h, g};
}

HelperWishlistLayout helper_wishlist_layout(float window_y, size_t count) {
    HelperWishlistLayout l;
    l.top = window_y + 98.0f + 378.0f + 36.0f;
    l.height = std::max(window_y + kListBottom - l.top, 120.0f);
    l.row_height = std::max(std::floor((l.height - 20.0f) / 6.0f), 24.0f);
    l.row_pitch = l.row_height + 4.0f;
    l.row_width = count > 6 ? 276.0f : 288.0f;
    return l;
}

uint64_t helper_wishlist_first(uint64_t scroll, size_t count) {
    return std::min<uint64_t>(scroll, count > 6 ? count - 6 : 0);
}

HelperDropdownLayout helper_dropdown_layout(size_t count, float row_pitch) {
    HelperDropdownLayout d;
    d.visible = std::max<uint64_t>(std::min<uint64_t>(count, 6), 1);
    d.height = row_pitch * static_cast<float>(d.visible) + 6.0f;
    d.scroll_max = count > d.visible ? count - d.visible : 0;
    d.row_width = d.scroll_max > 0 ? 272.0f : 282.0f;
    return d;
}

float helper_picker_top(float window_y, uint8_t slot, float picker_height) {
    const float slot_top = window_y + 98.0f + 211.0f + 47.0f * static_cast<float>(std::min<uint8_t>(slot, 4));
    const float below = slot_top + 43.0f;
    if (below + picker_height <= window_y + kListBottom) return below;
    return std::max(slot_top - 1.0f - picker_height, window_y + 98.0f);
}

void helper_value_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                      float h, std::string_view label, std::string_view value, bool highlight,
                      const std::optional<UiAction>& action, glm::vec2 cursor) {
    const UiRect row{x, y, kHelperRowWidth, h};
    const bool inside = ui_point_in(row, cursor);
    const bool hovered = inside && action.has_value();
    row_panel(ui, quads, row, inside);
    const float bh = box_height(h);
    const UiRect box{x + kHelperRowWidth - 5.0f - 96.0f, y + std::round((h - bh) / 2.0f), 96.0f, bh};
    ui_draw_text_fit(ui, quads, label, x + 10.0f, y + h / 2.0f, std::max(box.x - (x + 10.0f) - 6.0f, 56.0f), kHwSemi,
                     10.6f, hovered || highlight ? kHwBright : kHwDim, true);
    const glm::vec4 fill = highlight ? glm::vec4(0.195f, 0.165f, 0.125f, 1.0f) : glm::vec4(0.133f, 0.129f, 0.125f, 1.0f);
    const glm::vec4 edge = highlight ? kHwAccent : hovered ? kHwAccentHover : kHwAccentIdle;
    ui_push_solid_quad_params(ui, quads, box, fill, edge, 1.0f);
    ui_draw_text_center_mid(ui, quads, value, box.x + box.w / 2.0f, y + h / 2.0f, 88.0f, kHwSemi, 10.6f,
                            highlight ? kHwGold : hovered ? kHwMutedGold : kHwMid);
    if (action) add_region(regions, *action, row);
}

void helper_toggle_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       float h, std::string_view label, bool on, uint8_t toggle_id, glm::vec2 cursor) {
    const UiRect row{x, y, kHelperRowWidth, h};
    const bool hovered = ui_point_in(row, cursor);
    row_panel(ui, quads, row, hovered);
    const UiRect sw{std::round(x + kHelperRowWidth - 43.0f), y + std::round((h - 17.0f) / 2.0f), 36.0f, 17.0f};
    ui_draw_text_fit(ui, quads, label, x + 10.0f, y + h / 2.0f, std::max(sw.x - (x + 10.0f) - 8.0f, 60.0f), kHwSemi,
                     10.6f, hovered ? kHwHot : on ? kHwBright : kHwMid, true);
    ui_toggle_switch(ui, quads, sw, on, hovered);
    add_region(regions, toggle(toggle_id), row);
}

void helper_stepper_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                        float h, std::string_view label, std::string_view value, bool gold, uint8_t field_id,
                        glm::vec2 cursor) {
    const UiRect row{x, y, kHelperRowWidth, h};
    const bool hovered = ui_point_in(row, cursor);
    row_panel(ui, quads, row, hovered);
    const float bh = box_height(h);
    const float by = y + std::round((h - bh) / 2.0f);
    const UiRect plus{x + kHelperRowWidth - 5.0f - 22.0f, by, 22.0f, bh};
    const UiRect minus{plus.x - 54.0f - 22.0f, by, 22.0f, bh};
    ui_draw_text_fit(ui, quads, label, x + 10.0f, y + h / 2.0f, std::max(minus.x - (x + 10.0f) - 6.0f, 56.0f), kHwSemi,
                     10.6f, hovered ? kHwHot : kHwBright, true);
    ui_draw_text_center_mid(ui, quads, value, (minus.x + minus.w + plus.x) / 2.0f, y + h / 2.0f, 50.0f, kHwSemi, 10.6f,
                            gold ? kHwGold : kHwBright);
    ui_button_accent(ui, quads, regions, minus, "-", false, 11.0f,
                     make_ui_action(UiActionKind::HelperAdjustNumber, UiArgDeltaIndex{-1, field_id}), cursor);
    ui_button_accent(ui, quads, regions, plus, "+", false, 11.0f,
                     make_ui_action(UiActionKind::HelperAdjustNumber, UiArgDeltaIndex{1, field_id}), cursor);
}

void ui_helper_combo_mode_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                              float y, bool combo_mode, const WorldState& world, glm::vec2 cursor) {
    const UiAction guide = make_ui_action(UiActionKind::HelperComboLocked);
    if (helper_combo_blocked(world)) {
        helper_value_row(ui, quads, regions, x, y, 30.0f, "COMBO MODE", "ARENA OFF", false, guide, cursor);
    } else if (helper_combo_available(world)) {
        helper_toggle_row(ui, quads, regions, x, y, 30.0f, "COMBO MODE", combo_mode, 6, cursor);
    } else {
        helper_value_row(ui, quads, regions, x, y, 30.0f, "COMBO MODE", "RUVODU QUEST", true, guide, cursor);
    }
}

void ui_panel_helper_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float x, float y, float screen_w, const WorldState& world,
                            glm::vec2 cursor) {
    const UiRect window{x, y, kDockedWindowWidth, kDockedWindowHeight};
    ui.helper_window_rect = window;
    blockers.push_back(window);
    add_region(regions, make_ui_action(UiActionKind::NoAction), window);
    ui_title_bar(ui, quads, window, 34.0f, "ZO Helper");
    UiRect close{x + 288.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close,
                    make_ui_action(UiActionKind::CloseWindow, UiArgU8{static_cast<uint8_t>(WindowKind::Helper)}), cursor);

    const uint8_t tab = std::min<uint8_t>(ui.helper_tab, 2);
    const std::array<UiTab, 3> tabs{{{"HUNTING", make_ui_action(UiActionKind::HelperSelectTab, UiArgU64{0})},
                                     {"OBTAINING", make_ui_action(UiActionKind::HelperSelectTab, UiArgU64{1})},
                                     {"OTHER", make_ui_action(UiActionKind::HelperSelectTab, UiArgU64{2})}}};
    ui_tab_bar(ui, quads, regions, x, y + 56.0f, tabs, tab, cursor);

    Frame f{ui, quads, regions, x, y, y + 98.0f, world, ui.helper_config, helper_hero_class_text(world), cursor, screen_w};
    switch (tab) {
    case 0: hunting_tab(f); break;
    case 1: obtaining_tab(f); break;
    default: other_tab(f); break;
    }

    const bool running = world.local_player.helper_running || world.offline_helper_active != 0;
    const UiRect start{x + 16.0f, y + 742.0f, kHelperRowWidth, 42.0f};
    const UiAction start_stop = make_ui_action(UiActionKind::HelperStartStop);
    if (running) {
        ui_button_accent(ui, quads, regions, start, "STOP HUNTING", true, 11.8f, start_stop, cursor);
    } else {
        ui_button(ui, quads, regions, start, "START HUNTING", 11.8f, start_stop, cursor);
    }

    if (f.tooltip_skill != 0) {
        hud_skill_tooltip(ui, f.tooltip_skill, std::string_view(f.tooltip_title.data(), f.tooltip_title_len),
                          f.tooltip_top, screen_w, world, f.tooltip_x);
    }
    if (tab == 0 && ui.helper_picker_open && ui.helper_picker_slot < 5) {
        skill_picker(f, blockers);
    } else {
        ui.helper_picker_rect = {};
    }
    if (tab == 1 && !ascii_trim(ui.text_inputs.helper_wishlist_search).empty()) {
        search_dropdown(f, blockers);
    } else {
        ui.helper_search_rect = {};
    }
}

}  // namespace zo
