#include "shader_ui/panels/refinery_window.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

const std::array<RefineryRecipe, 5> kRefineryForgeRecipes{{
    {"Refine Gemstone  \xE2\x86\x92  Jewel of Harmony", "Ondrea \xE2\x80\xA2 Consumes 1x Bresmor Gemstone (80% base / 85% VIP)",
     "REFINE", "SMELT_GEMSTONE", 0},
    {"Imbue Jewel of Harmony", "Applies a yellow Harmony option onto selected Target Gear", "IMBUE", "APPLY_JOH", 0},
    {"Upgrade Harmony Rank", "Haldric \xE2\x80\xA2 Applies Refining Stone onto Harmony Gear", "UPGRADE",
     "APPLY_REFINE_STONE", 1},
    {"Smelt Gear  \xE2\x86\x92  Refining Stone", "Haldric \xE2\x80\xA2 Dissolves Non-Ancient Gear into Refining Stones", "SMELT",
     "SMELT_REFINING_STONE", 6},
    {"Purify Harmony Option (5M Zen)", "Vossel \xE2\x80\xA2 Cleanses Harmony option to unlock item trading", "PURIFY",
     "RESTORE_JOH", 9},
}};

const std::array<RefineryRecipe, 4> kRefinerySocketRecipes{{
    {"Extract Elemental Seed", "Seed Master \xE2\x80\xA2 Requires Excellent +4, Chaos & Harmony", "EXTRACT", "EXTRACT_SEED", 0},
    {"Assemble Seed Sphere", "Seed Master \xE2\x80\xA2 Combines Elemental Seed (TGT) + Sphere (MAT)", "ASSEMBLE",
     "ASSEMBLE_SPHERE", 0},
    {"Mount Seed Sphere into Gear", "Seed Researcher \xE2\x80\xA2 Mounts Seed Sphere (MAT) into Target Slot", "MOUNT",
     "MOUNT_SOCKET", 1},
    {"Clear Selected Socket (2M Zen)", "Seed Researcher \xE2\x80\xA2 Safely clears chosen Slot on Target Gear", "CLEAR",
     "REMOVE_SOCKET", 9},
}};

namespace {

constexpr glm::vec4 kRfBright{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kRfGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kRfAmber{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kRfMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kRfGrey{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kRfDarkGrey{0.32f, 0.31f, 0.30f, 1.0f};
constexpr uint8_t kRfRegular = 0;
constexpr uint8_t kRfSemi = 1;
constexpr uint8_t kRfScroll = static_cast<uint8_t>(ScrollRegion::Refinery);
constexpr uint8_t kItemLocationBag = 1;

constexpr std::string_view kRfNoTarget = "Select Target Gear (TGT)";
constexpr std::string_view kRfAutoMaterial = "Auto-Select from Bag";
constexpr std::string_view kRfEnchantLabel = "IMBUE PURPLE 380 PVP OPTIONS (10M ZEN)";

void rf_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, uint8_t style, float size,
             glm::vec4 colour) {
    ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, colour, kGlyphPlain);
}

void rf_text_centre(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float cx, float cy, uint8_t style,
                    float size, glm::vec4 colour) {
    rf_text(ui, quads, t, cx - ui_measure_text(ui.text_atlas, style, size, t) / 2.0f, cy, style, size, colour);
}

void rf_box(UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool lit, bool flagged) {
    quads.push_back(widget_quad(ui, r, glm::vec4(lit ? 1.0f : 0.0f, 17.0f, 0.0f, flagged ? 1.0f : 0.0f)));
}

UiAction rf_recipe_action(std::string_view sub) {
    return make_ui_action(UiActionKind::RefineryCommand, UiArgRefineryCommand{sub, 0});
}

std::string_view rf_trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

struct RfContext {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    glm::vec2 cursor;
};

void draw_recipe_cards(RfContext& c, std::span<const RefineryRecipe> recipes, float r, float R, float top, float card_h,
                       float spacing, bool amber_accent, bool has_target) {
    for (size_t i = 0; i < recipes.size(); ++i) {
        const RefineryRecipe& rc = recipes[i];
        const UiRect card{r + 12.0f, top + static_cast<float>(i) * spacing, R - 24.0f, card_h};
        rf_box(c.ui, c.quads, card, ui_point_in(card, c.cursor), false);
        const glm::vec4 accent = amber_accent ? kRfAmber : rc.look == 0 ? kRfGold : kRfDarkGrey;
        ui_push_solid_quad_params(c.ui, c.quads, {card.x, card.y, 2.5f, card_h}, accent, kNoBorder, 0.0f);
        rf_text(c.ui, c.quads, rc.title, r + 26.0f, card.y + 0.34f * card_h, kRfSemi, 11.2f, kRfBright);
        rf_text(c.ui, c.quads, rc.description, r + 26.0f, card.y + 0.68f * card_h, kRfRegular, 10.6f, kRfMuted);
        const bool enabled = has_target || !refinery_recipe_needs_target(rc.sub_command);
        ui_framed_button(c.ui, c.quads, c.regions,
                         {card.x + card.w - 110.0f, card.y + (card_h - 32.0f) / 2.0f, 100.0f, 32.0f}, rc.button, 10.2f,
                         enabled ? rc.look : uint8_t{7}, enabled, rf_recipe_action(rc.sub_command), c.cursor);
    }
}

}  // namespace

bool refinery_recipe_needs_target(std::string_view sub) {
    // The two recipes that destroy or strip the target: with no visible target they must not run on
    // whatever key happens to be stored.
    return sub == "SMELT_REFINING_STONE" || sub == "REMOVE_SOCKET" || sub == "MIX_380_PVP";
}

bool refinery_is_recipe(std::string_view sub) {
    if (sub == "MIX_380_PVP") return true;
    for (const RefineryRecipe& r : kRefineryForgeRecipes)
        if (r.sub_command == sub) return true;
    for (const RefineryRecipe& r : kRefinerySocketRecipes)
        if (r.sub_command == sub) return true;
    return false;
}

const ItemRecord* refinery_bag_item(const WorldState& world, std::string_view key) {
    if (key.empty()) return nullptr;
    for (const ItemRecord& item : world.inventory)
        if (item.location == kItemLocationBag && item.uid == key) return &item;
    return nullptr;
}

void refinery_drop_stale_keys(GameActionUiState& a, const WorldState& world) {
    if (!refinery_bag_item(world, a.refinery_a)) a.refinery_a.clear();
    if (!refinery_bag_item(world, a.refinery_b)) a.refinery_b.clear();
}

UiRect refinery_window_rect(float screen_w, float screen_h) {
    return ui_centred_window(screen_w, screen_h, 700.0f, 540.0f, 880.0f, 612.0f);
}

RefineryListLayout refinery_list_layout(float pane_h, uint64_t bag_count, uint64_t stored_offset) {
    RefineryListLayout l;
    l.visible = static_cast<uint64_t>(std::max(std::floor((pane_h - 40.0f) / 48.0f), 1.0f));
    l.max_offset = bag_count > l.visible ? bag_count - l.visible : 0;
    l.offset = std::min(stored_offset, l.max_offset);
    l.scrolls = bag_count > l.visible;
    l.row_w = l.scrolls ? 292.0f : 304.0f;
    return l;
}

float refinery_spin_phase(uint64_t bag_index) { return 0.71f * static_cast<float>(bag_index); }

std::string_view refinery_item_name(std::array<char, 96>& buf, const ItemRecord& item) {
    std::string_view name = rf_trim(item.display_name);
    if (name.empty()) name = rf_trim(item.code_name);
    if (item.level > 0) return format_on_stack(buf, "{} +{}", name, item.level);
    const uint16_t count = item_stack_count(item);
    if (count >= 2) return format_on_stack(buf, "{} x{}", name, count);
    return format_on_stack(buf, "{}", name);
}

std::string_view refinery_selection_text(std::array<char, 96>& buf, const ItemRecord* item, bool target) {
    if (item) return refinery_item_name(buf, *item);
    return target ? kRfNoTarget : kRfAutoMaterial;
}

void ui_draw_refinery(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                      glm::vec2 cursor) {
    if (!ui.refinery_open || ui.auth.on_account_screens) return;
    const GameActionUiState& a = ui.actions;
    const S6RefinerySync& rs = world.s6.refinery;
    RfContext c{ui, quads, regions, cursor};

    const UiRect win = refinery_window_rect(screen_w, screen_h);
    const float x = win.x, y = win.y, w = win.w, h = win.h;
    ui_draw_window_chrome(ui, quads, regions, blockers, win, "Arcane Refinery & Relics",
                          make_ui_action(UiActionKind::RefineryClose), cursor);

    const uint8_t tab = std::min<uint8_t>(a.refinery_tab, 2);
    const std::array<UiTab, 3> tabs{{
        {"HARMONY FORGE", make_ui_action(UiActionKind::RefineryTab, UiArgU8{0})},
        {"380 PVP ENCHANT", make_ui_action(UiActionKind::RefineryTab, UiArgU8{1})},
        {"SEED & 5-SOCKETS", make_ui_action(UiActionKind::RefineryTab, UiArgU8{2})},
    }};
    ui_tab_bar_sized(ui, quads, regions, x + 18.0f, y + 46.0f, w - 36.0f, 34.0f, tabs, tab, cursor);

    std::array<char, 32> num{};
    if (!rs.refinery_text.empty()) {
        rf_box(ui, quads, {x + 18.0f, y + 88.0f, w - 36.0f, 42.0f}, false, false);
        ui_draw_text_fit(ui, quads, rs.refinery_text, x + 34.0f, y + 109.0f, w - 68.0f, kRfSemi, 11.4f,
                         rs.refinery_flag_a ? kRfGold : kRfBright, true);
    } else {
        const std::array<std::string_view, 5> labels{"GEMSTONES", "HARMONY", "LOWER STONE", "HIGHER STONE", "GUARDIAN"};
        const std::array<uint32_t, 5> counts{rs.gemstones, rs.harmony, rs.lower_stones, rs.higher_stones, rs.guardians};
        const float bw = std::floor((w - 60.0f) / 5.0f);
        for (size_t i = 0; i < labels.size(); ++i) {
            const float bx = x + 18.0f + static_cast<float>(i) * (bw + 6.0f);
            const float width = i + 1 == labels.size() ? x + w - 18.0f - bx : bw;
            rf_box(ui, quads, {bx, y + 88.0f, width, 42.0f}, false, false);
            rf_text(ui, quads, labels[i], bx + 10.0f, y + 100.0f, kRfSemi, 10.6f, kRfGrey);
            rf_text(ui, quads, format_on_stack(num, "x{}", counts[i]), bx + 10.0f, y + 118.0f, kRfSemi, 11.8f,
                    counts[i] > 0 ? kRfGold : kRfMuted);
        }
    }

    const float P = std::max(h - 154.0f, 380.0f);
    rf_box(ui, quads, {x + 18.0f, y + 138.0f, 318.0f, P}, false, false);
    const float r = x + 348.0f, R = w - 366.0f;
    rf_box(ui, quads, {r, y + 138.0f, R, P}, false, false);

    // One walk over the item list: the bag count and where the selections are.
    uint64_t bag_count = 0;
    const ItemRecord* target = nullptr;
    const ItemRecord* material = nullptr;
    for (const ItemRecord& item : world.inventory) {
        if (item.location != kItemLocationBag) continue;
        ++bag_count;
        if (!target && !a.refinery_a.empty() && item.uid == a.refinery_a) target = &item;
        if (!material && !a.refinery_b.empty() && item.uid == a.refinery_b) material = &item;
    }

    rf_box(ui, quads, {x + 19.0f, y + 139.0f, 316.0f, 30.0f}, false, false);
    rf_text(ui, quads, "INVENTORY BAG", x + 30.0f, y + 154.0f, kRfSemi, 10.8f, kRfAmber);
    const std::string_view count_text = format_on_stack(num, "{} ITEMS", bag_count);
    rf_text(ui, quads, count_text, x + 324.0f - ui_measure_text(ui.text_atlas, kRfSemi, 10.6f, count_text), y + 154.0f,
            kRfSemi, 10.6f, kRfMuted);

    const RefineryListLayout list = refinery_list_layout(P, bag_count, ui_scroll_offset(ui, kRfScroll));
    ui.scroll.maximum[kRfScroll] = list.max_offset;
    std::array<char, 96> name{};
    if (bag_count == 0) {
        rf_text_centre(ui, quads, "Your Inventory bag is empty.", x + 177.0f, y + 200.0f, kRfRegular, 10.6f, kRfGrey);
    } else {
        uint64_t index = 0;
        uint64_t row = 0;
        for (const ItemRecord& item : world.inventory) {
            if (item.location != kItemLocationBag) continue;
            const uint64_t i = index++;
            if (i < list.offset) continue;
            if (row >= list.visible) break;
            const float ry = y + 175.0f + 48.0f * static_cast<float>(row++);
            const UiRect rr{x + 25.0f, ry, list.row_w, 44.0f};
            const bool is_target = &item == target;
            const bool is_material = &item == material;
            const bool hovered = ui_point_in(rr, cursor);
            rf_box(ui, quads, rr, hovered, is_target || is_material);
            if (is_target || is_material)
                ui_push_solid_quad_params(ui, quads, {rr.x, ry, 3.0f, 44.0f}, is_target ? kRfGold : kRfAmber, kNoBorder,
                                          0.0f);
            const UiRect icon{x + 31.0f, ry + 4.0f, 36.0f, 36.0f};
            ui_draw_item_rarity_glow(ui, quads, icon, item, hovered);
            if (!rf_trim(item.model_path).empty()) {
                const size_t first = ui.item_icon_queue.size();
                ui_queue_item_icon_3d(ui, icon, item, hovered, false);
                for (size_t k = first; k < ui.item_icon_queue.size(); ++k)
                    ui.item_icon_queue[k].spin_phase = refinery_spin_phase(i);
            }
            ui_draw_text_fit(ui, quads, refinery_item_name(name, item), x + 73.0f, ry + 22.0f,
                             std::max(list.row_w - 144.0f, 60.0f), kRfSemi, 10.6f,
                             is_target ? kRfGold : is_material ? kRfAmber : kRfBright, true);
            ui_framed_button(ui, quads, regions, {rr.x + rr.w - 92.0f, ry + 9.0f, 42.0f, 26.0f}, "TGT", 9.8f,
                             is_target ? 0 : 6, true,
                             make_ui_action(UiActionKind::RefinerySelectA, UiArgText{item.uid}), cursor);
            ui_framed_button(ui, quads, regions, {rr.x + rr.w - 46.0f, ry + 9.0f, 42.0f, 26.0f}, "MAT", 9.8f,
                             is_material ? 1 : 6, true,
                             make_ui_action(UiActionKind::RefinerySelectB, UiArgText{item.uid}), cursor);
        }
        if (list.scrolls)
            ui_vscrollbar(ui, quads, regions, x + 323.0f, y + 175.0f, P - 45.0f, list.offset, list.visible, bag_count,
                          kRfScroll, cursor);
    }

    const float b = std::floor((R - 32.0f) / 2.0f);
    const UiRect tbox{r + 12.0f, y + 148.0f, b, 54.0f};
    const UiRect mbox{r + 20.0f + b, y + 148.0f, R - 32.0f - b, 54.0f};
    rf_box(ui, quads, tbox, target != nullptr, false);
    rf_box(ui, quads, mbox, material != nullptr, false);
    rf_text(ui, quads, "TARGET GEAR", tbox.x + 12.0f, y + 164.0f, kRfSemi, 10.6f, kRfAmber);
    rf_text(ui, quads, "CATALYST", mbox.x + 12.0f, y + 164.0f, kRfSemi, 10.6f, kRfAmber);
    ui_draw_text_fit(ui, quads, refinery_selection_text(name, target, true), tbox.x + 12.0f, y + 184.0f,
                     tbox.w - 20.0f, kRfSemi, 11.4f, target ? kRfGold : kRfGrey, true);
    ui_draw_text_fit(ui, quads, refinery_selection_text(name, material, false), mbox.x + 12.0f, y + 184.0f,
                     mbox.w - 20.0f, kRfSemi, 11.4f, material ? kRfAmber : kRfMuted, true);

    const float T = y + 212.0f;
    const float B = y + 138.0f + P - 12.0f;
    if (tab == 0) {
        const float card_h = ui_safe_clamp(std::floor((B - 26.0f - T - 24.0f) / 5.0f), 58.0f, 68.0f);
        draw_recipe_cards(c, kRefineryForgeRecipes, r, R, T, card_h, card_h + 6.0f, false, target != nullptr);
        rf_text_centre(ui, quads, "Tip: Drag Jewel of Harmony or Refining Stones directly onto gear in your Bag.",
                       r + R / 2.0f, B - 6.0f, kRfRegular, 10.6f, kRfGrey);
    } else if (tab == 1) {
        rf_box(ui, quads, {r + 12.0f, T, R - 24.0f, 32.0f}, false, false);
        rf_text(ui, quads, "LEVEL 380 PVP ENCHANTMENT", r + 24.0f, T + 16.0f, kRfSemi, 11.8f, kRfGold);
        const std::array<UiRect, 2> cards{{{r + 12.0f, T + 42.0f, b, 180.0f}, {r + 20.0f + b, T + 42.0f, R - 32.0f - b, 180.0f}}};
        const std::array<std::array<std::string_view, 5>, 2> lines{{
            {"REQUIREMENTS", "\xE2\x80\xA2 Lv. 380 Gear (+4 & +4 Opt)", "\xE2\x80\xA2 1x Jewel of Harmony",
             "\xE2\x80\xA2 1x Jewel of Guardian", "\xE2\x80\xA2 10,000,000 Zen Forge Fee"},
            {"PERMANENT PVP BONUSES", "\xE2\x80\xA2 +PvP Attack Success Rate", "\xE2\x80\xA2 +PvP Defense Success Rate",
             "\xE2\x80\xA2 +PvP Damage & Max SD Bonus", "\xE2\x80\xA2 +SD Auto-Recovery in Combat"},
        }};
        constexpr std::array<float, 4> kLineY{49.0f, 80.0f, 111.0f, 142.0f};
        for (size_t k = 0; k < 2; ++k) {
            rf_box(ui, quads, cards[k], false, false);
            rf_text(ui, quads, lines[k][0], cards[k].x + 14.0f, cards[k].y + 20.0f, kRfSemi, 11.2f, kRfAmber);
            for (size_t j = 0; j < kLineY.size(); ++j)
                rf_text(ui, quads, lines[k][j + 1], cards[k].x + 14.0f, cards[k].y + kLineY[j], kRfRegular, 11.0f,
                        kRfBright);
        }
        const UiRect banner{r + 12.0f, T + 232.0f, R - 24.0f, 52.0f};
        rf_box(ui, quads, banner, false, false);
        rf_text_centre(ui, quads, "100% Gear Protection", banner.x + banner.w / 2.0f, banner.y + 18.0f, kRfSemi, 11.0f,
                       kRfGold);
        rf_text_centre(ui, quads, "On failure only Jewels & Zen are consumed \xE2\x80\x94 your 380 item stays intact.",
                       banner.x + banner.w / 2.0f, banner.y + 36.0f, kRfRegular, 10.8f, kRfBright);
        ui_framed_button(ui, quads, regions, {r + 12.0f, B - 48.0f, R - 24.0f, 44.0f}, kRfEnchantLabel, 11.2f,
                         target ? 0 : 7, target != nullptr, rf_recipe_action("MIX_380_PVP"), cursor);
    } else {
        rf_box(ui, quads, {r + 12.0f, T, R - 24.0f, 42.0f}, false, false);
        rf_text(ui, quads, "SOCKET SLOT", r + 24.0f, T + 21.0f, kRfSemi, 10.6f, kRfAmber);
        const float sw = std::floor((R - 170.0f) / 5.0f);
        std::array<char, 16> slot{};
        for (uint8_t i = 0; i < 5; ++i) {
            ui_framed_button(ui, quads, regions, {r + 126.0f + static_cast<float>(i) * (sw + 6.0f), T + 7.0f, sw, 28.0f},
                             format_on_stack(slot, "SLOT {}", i + 1), 10.0f, a.refinery_option == i ? 0 : 6, true,
                             make_ui_action(UiActionKind::RefineryOption, UiArgU8{i}), cursor);
        }
        const float top = T + 52.0f;
        const float card_h = ui_safe_clamp(std::floor((B - top - 24.0f) / 4.0f), 62.0f, 76.0f);
        draw_recipe_cards(c, kRefinerySocketRecipes, r, R, top, card_h, card_h + 8.0f, true, target != nullptr);
    }
}

}  // namespace zo
