#include "shader_ui/panels/chaos_machine/chaos_machine_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/chaos_machine/chaos_grid.h"
#include "shader_ui/panels/chaos_machine/chaos_recipes.h"
#include "shader_ui/panels/inventory/inventory_window.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float cm_kText = 10.6f;
constexpr glm::vec4 cm_kReady{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 cm_kNeedDot{0.44f, 0.41f, 0.37f, 0.9f};
constexpr glm::vec4 cm_kNeedText{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 cm_kBonus{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 cm_kTagDim{0.82f, 0.78f, 0.73f, 1.0f};
constexpr glm::vec4 cm_kReasonIdle{0.74f, 0.7f, 0.65f, 1.0f};
constexpr glm::vec4 cm_kFeeShort{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 cm_kPanel{0.12f, 0.11f, 0.1f, 0.92f};
constexpr glm::vec4 cm_kPanelEdge{0.235f, 0.22f, 0.204f, 1.0f};
constexpr glm::vec4 cm_kDivider{0.245f, 0.225f, 0.2f, 0.88f};
constexpr glm::vec4 cm_kStripe{1.0f, 1.0f, 1.0f, 0.03f};
constexpr glm::vec4 cm_kDropFill{0.1f, 0.44f, 0.24f, 0.34f};
constexpr glm::vec4 cm_kDropEdge{0.28f, 0.92f, 0.52f, 0.92f};
constexpr std::array<std::string_view, 5> cm_kFamilies = {"UPGRADE", "CHAOS", "WINGS", "MOUNTS", "CUSTOM"};
constexpr std::string_view cm_kNoteExcess = "Excess stacked jewels stay safely in bag.";
constexpr std::string_view cm_kNoteReady = "Ready \u2014 click COMBINE below.";
constexpr std::string_view cm_kNoteNotReady = "Place required items into grid to combine.";
constexpr std::string_view cm_kDash = "\u2014";

bool cm_online(const WorldState& world) { return world.net.cached_online != 0; }
uint8_t cm_span_of(uint8_t v) { return v == 0 ? 1 : v; }

void cm_panel(UiState& ui, std::vector<UiQuad>& quads, UiRect r) {
    ui_push_solid_quad_params(ui, quads, r, cm_kPanel, cm_kPanelEdge, 1.0f);
}
void cm_line(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 c) {
    ui_push_solid_quad_params(ui, quads, r, c, glm::vec4(0.0f), 0.0f);
}

}  // namespace

namespace {

// The outcome for a local check's outcome and the server's preview; every field is assigned, so a
// kept outcome reuses its texts' storage.
void cm_outcome_from(ChaosOutcome& o, const ChaosOutcome& local, uint32_t hash, const std::optional<ChaosPreview>& preview) {
    o.excess = local.excess;
    if (hash != 0 && preview && preview->request_id == hash) {
        o.ready = preview->ok;
        o.title.assign(preview->ok ? std::string_view(preview->preview_text) : std::string_view());
        o.output.assign(preview->ok ? std::string_view(preview->output_name) : std::string_view());
        o.reason.assign(preview->ok ? std::string_view() : std::string_view(preview->reason));
        o.fee = preview->ok ? static_cast<uint64_t>(std::max<int64_t>(preview->mix_fee, 0)) : 0;
        o.rate = preview->ok ? preview->success_chance : 0;
        o.vip_part = preview->ok ? preview->vip_bonus : 0;
        return;
    }
    o.ready = local.ready;
    o.title.assign(local.title);
    o.output.assign(local.output);
    o.reason.assign(local.reason);
    o.fee = local.fee;
    o.rate = local.rate;
    o.vip_part = local.vip_part;
}

ChaosOutcome cm_local_outcome(std::span<const ItemRecord> placed, std::string_view key, bool vip) {
    const ChaosRecipePreview local = chaos_recipe_check(placed, key, vip ? 5 : 0);
    ChaosOutcome o;
    o.excess = local.excess;
    if (local.ready()) {
        o.ready = true;
        o.title = local.name;
        o.output = local.description;
        o.fee = local.fee;
        o.rate = local.rate;
        o.vip_part = local.vip_part;
    } else {
        o.reason = *local.message;
    }
    return o;
}

}  // namespace

ChaosOutcome chaos_window_outcome(std::span<const ItemRecord> placed, std::string_view key, bool vip, uint32_t hash,
                                  const std::optional<ChaosPreview>& preview) {
    ChaosOutcome o;
    cm_outcome_from(o, cm_local_outcome(placed, key, vip), hash, preview);
    return o;
}

const ChaosOutcome& chaos_window_outcome_kept(ChaosWindowState& state, std::string_view key, bool vip, uint32_t hash,
                                              const std::optional<ChaosPreview>& preview) {
    if (!state.checked || state.checked_vip != vip || state.checked_key != key || state.checked_items != state.placed) {
        state.local = cm_local_outcome(state.placed, key, vip);
        state.lines = chaos_requirement_lines(state.placed, key);
        state.checked_items = state.placed;
        state.checked_key.assign(key);
        state.checked_vip = vip;
        state.checked = true;
    }
    cm_outcome_from(state.shown, state.local, hash, preview);
    return state.shown;
}

size_t chaos_recipe_button_rects_into(std::span<UiRect> out, size_t n) {
    size_t written = 0;
    const auto put = [&](UiRect r) {
        if (written < out.size()) out[written++] = r;
    };
    if (n == 0) return 0;
    const auto row = [&](size_t count, float y, float h, float gap) {
        const float w = std::floor((288.0f - gap * static_cast<float>(count - 1)) / static_cast<float>(count));
        for (size_t i = 0; i < count; ++i) {
            const float bx = std::round(16.0f + static_cast<float>(i) * (w + gap));
            float bw = w;
            if (i + 1 == count) bw = std::max(w, 304.0f - bx);
            put({bx, y, bw, h});
        }
    };
    if (n <= 5) {
        row(n, 100.0f, 32.0f, 5.0f);
    } else {
        for (size_t i = 0; i < 4; ++i) {
            const float bx = std::round(16.0f + 73.0f * static_cast<float>(i));
            put({bx, 92.0f, i == 3 ? 304.0f - bx : 69.0f, 24.0f});
        }
        row(n - 4, 120.0f, 24.0f, 4.0f);
    }
    return written;
}

std::vector<UiRect> chaos_recipe_button_rects(size_t n) {
    std::vector<UiRect> out(n);
    out.resize(chaos_recipe_button_rects_into(out, n));
    return out;
}

ChaosGridCell chaos_machine_drop_cell(UiRect grid, const ItemRecord& held, glm::vec2 cursor) {
    const int w = std::min<int>(cm_span_of(held.width), kChaosGridColumns);
    const int h = std::min<int>(cm_span_of(held.height), kChaosGridRows);
    const auto cell_of = [](float offset, int size, int max) {
        const float v = std::floor((offset - kChaosCell / 2.0f * static_cast<float>(size - 1)) / kChaosCell);
        return std::isfinite(v) ? std::clamp(static_cast<int>(std::clamp(v, 0.0f, 8.0f)), 0, max) : 0;
    };
    return {static_cast<uint8_t>(cell_of(cursor.x - grid.x, w, kChaosGridColumns - w)),
            static_cast<uint8_t>(cell_of(cursor.y - grid.y, h, kChaosGridRows - h))};
}

float chaos_rate_fill_width(uint32_t rate) { return static_cast<float>(std::min<uint32_t>(rate, 100)) / 100.0f * 266.0f; }

void ui_panel_chaos_machine_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                   float y, WorldState& world, glm::vec2 cursor) {
    std::array<char, 32> title;
    ui_title_bar(ui, quads, {x, y, kDockedWindowWidth, kDockedWindowHeight}, 34.0f,
                 ui_title_case_into(title, "CHAOS MACHINE"));
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), x, y,
                                  kDockedWindowWidth, kDockedWindowHeight});

    // Placements whose item left the bag are dropped for good.
    std::erase_if(ui.chaos_grid_entries, [&](const ChaosGridEntry& e) {
        return std::none_of(world.inventory.begin(), world.inventory.end(),
                            [&](const ItemRecord& i) { return i.uid == e.item_key && i.location == kItemBag; });
    });
    // Copied into the window's list: element assignment reuses its storage.
    std::vector<ItemRecord>& placed = ui.chaos_window.placed;
    placed.resize(ui.chaos_grid_entries.size());
    for (size_t k = 0; k < ui.chaos_grid_entries.size(); ++k)
        for (const ItemRecord& i : world.inventory)
            if (i.uid == ui.chaos_grid_entries[k].item_key && i.location == kItemBag) {
                placed[k] = i;
                break;
            }

    const uint8_t family = std::min<uint8_t>(ui.actions.chaos_recipe, 4);
    const auto recipes = chaos_recipes_in_category(family);
    const uint64_t index = recipes.empty() ? 0 : std::min<uint64_t>(ui.actions.chaos_list_value, recipes.size() - 1);
    const std::string_view key = chaos_current_recipe(ui);
    const PlayerRecord& hero = world.local_player;
    const bool vip = hero.vip || hero.vip_alt != 0;

    const uint32_t hash = chaos_preview_hash(placed, key, vip);
    if (cm_online(world)) {
        if (!placed.empty() && hash != ui.actions.chaos_hint) {
            ui.actions.chaos_hint = hash;
            std::vector<std::string> uids;
            uids.reserve(ui.chaos_grid_entries.size());
            for (const ChaosGridEntry& e : ui.chaos_grid_entries) uids.push_back(e.item_key);
            net_send_chaos_preview(world.net, hash, std::move(uids), key);
        } else if (placed.empty()) {
            ui.actions.chaos_hint = 0;
        }
    }

    std::array<UiTab, 5> tabs;
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i] = UiTab{cm_kFamilies[i], make_ui_action(UiActionKind::ChaosSelectRecipe, UiArgU64{i})};
    ui_tab_bar(ui, quads, regions, x, y + 56.0f, tabs, family, cursor);

    std::array<UiRect, kChaosRecipeCount> button_rects;
    const std::span<const UiRect> buttons(button_rects.data(),
                                          chaos_recipe_button_rects_into(button_rects, recipes.size()));
    for (size_t i = 0; i < buttons.size(); ++i) {
        const UiRect b = buttons[i];
        ui_button_accent(ui, quads, regions, {x + b.x, y + b.y, b.w, b.h}, recipes[i].label, i == index, 9.8f,
                         make_ui_action(UiActionKind::ChaosListValue, UiArgU64{i}), cursor);
    }

    // Recipe card.
    const ChaosRecipe& recipe = recipes.empty() ? chaos_recipe_table()[0] : recipes[index];
    cm_panel(ui, quads, {x + 16.0f, y + 150.0f, 288.0f, 164.0f});
    cm_line(ui, quads, {x + 17.0f, y + 151.0f, 286.0f, 22.0f}, cm_kStripe);
    ui_draw_text_fit(ui, quads, recipe.title, x + 26.0f, y + 163.0f, 268.0f, kTextStyleSemiBold, cm_kText, kUiLight, false);
    const ChaosOutcome& o = chaos_window_outcome_kept(ui.chaos_window, key, vip, hash, world.chaos_preview);
    const ChaosRequirementLines& lines = ui.chaos_window.lines;
    for (uint8_t k = 0; k < lines.count; ++k) {
        const ChaosRequirementLine& l = lines.lines[k];
        const float row = y + 177.0f + 22.0f * k;
        if (k % 2 == 1) cm_line(ui, quads, {x + 17.0f, row, 286.0f, 22.0f}, cm_kStripe);
        const bool bonus = l.bonus();
        const glm::vec4 dot = bonus ? cm_kBonus : l.ready ? cm_kReady : cm_kNeedDot;
        const glm::vec4 text = bonus ? cm_kBonus : l.ready ? cm_kReady : cm_kNeedText;
        cm_line(ui, quads, {x + 26.0f, row + 8.5f, 5.0f, 5.0f}, dot);
        ui_draw_text_fit(ui, quads, l.text(), x + 36.0f, row + 11.0f, 212.0f, kTextStyleRegular, cm_kText, text, false);
        const std::string_view tag = bonus ? "BONUS" : l.ready ? "READY" : "NEED";
        ui_draw_text_fit_right(ui, quads, tag, x + 294.0f, row + 11.0f, 60.0f, kTextStyleSemiBold, 9.0f,
                               (l.ready && !bonus) ? kUiLight : cm_kTagDim);
    }
    cm_line(ui, quads, {x + 16.0f, y + 267.0f, 288.0f, 1.0f}, cm_kDivider);
    cm_line(ui, quads, {x + 17.0f, y + 268.0f, 287.0f, 45.0f}, cm_kStripe);
    std::array<char, 160> buf;
    ui_draw_text_fit(ui, quads, format_on_stack(buf, "Result: {}", recipe.subtitle), x + 26.0f, y + 281.0f, 268.0f,
                     kTextStyleRegular, cm_kText, kUiLight, false);
    ui_draw_text_fit(ui, quads, recipe.note, x + 26.0f, y + 300.0f, 268.0f, kTextStyleRegular, 9.6f, cm_kNeedText, false);

    ui_draw_text_fit(ui, quads, "COMBINATION GRID", x + 16.0f, y + 327.0f, 150.0f, kTextStyleSemiBold, 9.6f, kUiGold, false);
    ui_draw_text_fit_right(ui, quads, "DRAG OR RIGHT-CLICK", x + 304.0f, y + 327.0f, 140.0f, kTextStyleRegular, 9.0f,
                           cm_kNeedText);

    // Grid.
    const UiRect grid = chaos_machine_grid(x, y);
    const float gx = grid.x;
    const float gy = grid.y;
    for (int r = 0; r < kChaosGridRows; ++r)
        for (int c = 0; c < kChaosGridColumns; ++c) {
            const UiRect cell{gx + kChaosCell * c, gy + kChaosCell * r, kChaosCell, kChaosCell};
            const float alpha = ui_point_in(cell, cursor) ? 0.11f : 0.069f;
            ui_push_solid_quad_params(ui, quads, cell, glm::vec4(1.0f, 1.0f, 1.0f, alpha), glm::vec4(0.0f, 0.0f, 0.0f, 0.5f),
                                      1.0f);
        }
    const ItemRecord* hovered = nullptr;
    for (size_t k = 0; k < placed.size(); ++k) {
        const ChaosGridEntry& e = ui.chaos_grid_entries[k];
        const ItemRecord& item = placed[k];
        const float cw = std::min<float>(8 - e.column, cm_span_of(item.width)) * kChaosCell - 2.0f;
        const float ch = std::min<float>(4 - e.row, cm_span_of(item.height)) * kChaosCell - 2.0f;
        const UiRect r{gx + kChaosCell * e.column + 1.0f, gy + kChaosCell * e.row + 1.0f, cw, ch};
        const bool over = ui_point_in(r, cursor);
        if (over) hovered = &item;
        ui_draw_item_rarity_glow(ui, quads, r, item, over);
        ui_draw_item_slot(ui, quads, r, item, over);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::ChaosRemove, UiArgText{item.uid}), r.x, r.y, r.w, r.h});
    }
    if (ui.held_item && ui.held_item->source == HeldItemSource::InventoryBag && ui_point_in(grid, cursor)) {
        const ItemRecord& held = ui.held_item->item;
        const float w = std::min<float>(cm_span_of(held.width), kChaosGridColumns);
        const float h = std::min<float>(cm_span_of(held.height), kChaosGridRows);
        const ChaosGridCell cell = chaos_machine_drop_cell(grid, held, cursor);
        ui_push_solid_quad_params(ui, quads,
                                  {gx + kChaosCell * cell.column + 1.0f, gy + kChaosCell * cell.row + 1.0f,
                                   kChaosCell * w - 2.0f, kChaosCell * h - 2.0f},
                                  cm_kDropFill, cm_kDropEdge, 1.0f);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::ChaosPlaceHeld, UiArgBytePair{cell.column, cell.row}),
                                      grid.x, grid.y, grid.w, grid.h});
    }

    // A mix's result flashes over the grid while it lasts.
    ui_draw_item_result_flash(ui, grid, world);

    // Success, fee and output.
    cm_panel(ui, quads, {x + 16.0f, y + 492.0f, 288.0f, 60.0f});
    if (!o.ready) {
        ui_draw_text_fit(ui, quads, "SUCCESS CHANCE", x + 26.0f, y + 511.0f, 200.0f, kTextStyleSemiBold, cm_kText, kUiLight, false);
        ui_draw_text_fit_right(ui, quads, cm_kDash, x + 294.0f, y + 511.0f, 60.0f, kTextStyleSemiBold, 12.4f, kUiLight);
        ui_draw_text_fit(ui, quads, o.reason, x + 26.0f, y + 534.0f, 268.0f, kTextStyleRegular, 9.6f,
                         placed.empty() ? cm_kReasonIdle : cm_kBonus, false);
    } else {
        const std::string_view label = o.vip_part != 0 ? format_on_stack(buf, "SUCCESS CHANCE (+{}% VIP)", o.vip_part)
                                                       : std::string_view("SUCCESS CHANCE");
        ui_draw_text_fit(ui, quads, label, x + 26.0f, y + 511.0f, 204.0f, kTextStyleSemiBold, cm_kText, kUiLight, false);
        ui_draw_text_fit_right(ui, quads, format_on_stack(buf, "{}%", o.rate), x + 294.0f, y + 511.0f, 70.0f,
                               kTextStyleSemiBold, 13.2f, kUiGold);
        cm_line(ui, quads, {x + 26.0f, y + 530.0f, 268.0f, 9.0f}, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
        const float fill = chaos_rate_fill_width(o.rate);
        if (fill > 1.0f) cm_line(ui, quads, {x + 27.0f, y + 531.0f, fill, 7.0f}, kUiBronze);
    }

    const uint64_t zen = static_cast<uint64_t>(std::max<int64_t>(hero.zen, 0));
    cm_panel(ui, quads, {x + 16.0f, y + 560.0f, 288.0f, 112.0f});
    ui_draw_text_fit(ui, quads, "Mix Fee", x + 26.0f, y + 576.0f, 120.0f, kTextStyleRegular, cm_kText, kUiLight, false);
    if (o.ready) {
        ui_draw_text_fit_right(ui, quads, format_on_stack(buf, "{} Zen", ui_format_thousands(o.fee)), x + 294.0f,
                               y + 576.0f, 160.0f, kTextStyleSemiBold, cm_kText, zen >= o.fee ? cm_kReady : cm_kFeeShort);
    } else {
        ui_draw_text_fit_right(ui, quads, cm_kDash, x + 294.0f, y + 576.0f, 60.0f, kTextStyleSemiBold, cm_kText, cm_kFeeShort);
    }
    cm_line(ui, quads, {x + 16.0f, y + 590.0f, 288.0f, 1.0f}, cm_kDivider);
    ui_draw_text_fit(ui, quads, "Your Zen", x + 26.0f, y + 604.0f, 120.0f, kTextStyleRegular, cm_kText, kUiLight, false);
    ui_draw_text_fit_right(ui, quads, format_on_stack(buf, "{} Zen", ui_format_thousands(zen)), x + 294.0f, y + 604.0f,
                           160.0f, kTextStyleSemiBold, cm_kText, kUiLight);
    cm_line(ui, quads, {x + 16.0f, y + 618.0f, 288.0f, 1.0f}, cm_kDivider);
    cm_line(ui, quads, {x + 17.0f, y + 620.0f, 287.0f, 51.0f}, cm_kStripe);
    const float shift = o.ready ? 2.0f : 0.0f;
    if (o.ready) cm_line(ui, quads, {x + 17.0f, y + 620.0f, 3.0f, 51.0f}, kUiBronze);
    const std::string_view output = o.ready ? std::string_view(o.output) : recipe.subtitle;
    ui_draw_text_fit(ui, quads, format_on_stack(buf, "Output: {}", output), x + 26.0f + shift, y + 635.0f, 266.0f,
                     kTextStyleRegular, cm_kText, kUiLight, false);
    const std::string_view note = !o.ready ? cm_kNoteNotReady : o.excess ? cm_kNoteExcess : cm_kNoteReady;
    ui_draw_text_fit(ui, quads, note, x + 26.0f + shift, y + 656.0f, 266.0f, kTextStyleRegular, 9.6f, cm_kNeedText, false);

    ui_button(ui, quads, regions, {x + 16.0f, y + 681.0f, 288.0f, 40.0f}, "COMBINE", 11.4f,
              make_ui_action(UiActionKind::ChaosMix), cursor);
    cm_line(ui, quads, {x + 16.0f, y + 731.0f, 288.0f, 1.0f}, cm_kDivider);
    const std::array<UiFooterSpec, 1> footer = {
        UiFooterSpec{make_ui_action(UiActionKind::ToggleWindow, UiArgU8{static_cast<uint8_t>(WindowKind::JewelBank)}),
                     "ui:picon_jewel", false}};
    ui_window_footer_from_specs(ui, quads, regions, x, y, footer,
                                make_ui_action(UiActionKind::CloseWindow, UiArgU8{static_cast<uint8_t>(WindowKind::ChaosMachine)}),
                                cursor);

    if (hovered && !ui.held_item) {
        const glm::vec2 screen = glm::max(ui.screen_size, glm::vec2(800.0f, 600.0f));
        std::vector<UiQuad> top = std::exchange(ui.top_layer_quads, {});
        ui_draw_item_tooltip(ui, top, *hovered, "[ CHAOS COMBINATION INPUT ]",
                             TooltipExtraLine{"Click or Right-Click to Return to Bag", kTipGreen}, screen.x, screen.y,
                             world, cursor.x, cursor.y);
        ui.top_layer_quads = std::move(top);
    }
}

}  // namespace zo
