// The Stack & Bundle, INCINERATE ITEM? and CONFIRM PURCHASE dialogs: centred over the game UI while
// their pending record exists. They read the record in place each frame, so a confirm or cancel
// between frames simply ends them; nothing here allocates.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kModalGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kModalItemGold{0.93f, 0.78f, 0.44f, 1.0f};
constexpr glm::vec4 kModalBarGold{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kModalSection{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kModalMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kModalCount{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kModalHint{0.85f, 0.88f, 0.93f, 1.0f};
constexpr glm::vec4 kModalLabel{0.66f, 0.7f, 0.77f, 1.0f};
constexpr glm::vec4 kModalRed{0.95f, 0.28f, 0.3f, 1.0f};
constexpr glm::vec4 kModalWhite{0.97f, 0.98f, 1.0f, 1.0f};
constexpr glm::vec4 kModalDivider{0.245f, 0.225f, 0.2f, 0.88f};
constexpr glm::vec4 kModalPlateFill{0.095f, 0.091f, 0.087f, 0.72f};
constexpr glm::vec4 kModalPlateBorder{0.235f, 0.22f, 0.204f, 0.42f};
constexpr glm::vec4 kModalPlateText{0.44f, 0.42f, 0.4f, 0.65f};

constexpr std::string_view kSplitTitle = "Stack & Bundle";
constexpr std::string_view kSplitSubtitleBundle = "Compressed Jewel Bundle \u2014 unpack or merge stacks";
constexpr std::string_view kSplitSubtitle = "Pick a quick split preset or adjust custom quantity";
constexpr std::string_view kSplitQuick = "QUICK SPLIT  (1-CLICK)";
constexpr std::string_view kSplitCustom = "CUSTOM SPLIT   ";
constexpr std::string_view kBurnTitle = "Incinerate Item?";
constexpr std::string_view kBurnValuable = "VALUABLE ITEM \u2014 Permanent incineration cannot be undone!";
constexpr std::string_view kBurnPlain = "This item will be permanently destroyed and cannot be recovered.";
constexpr std::string_view kBurnTip =
    "TIP: Press [ENTER] to confirm  \u2022  Hold SHIFT + Click to fast-clear junk.";
constexpr std::string_view kBuyTitle = "Confirm Purchase";

// Where a w x h dialog sits: centred, never closer than 12 px to the top-left corner.
glm::vec2 modal_origin(float screen_w, float screen_h, float w, float h) {
    return {std::max(std::round((screen_w - w) / 2.0f), 12.0f), std::max(std::round((screen_h - h) / 2.0f), 12.0f)};
}

// The screen is blocked and a click outside the dialog cancels it; `swallow` keeps a click on an
// empty part of the dialog from reaching the cancel region below it.
void modal_backdrop(std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float screen_w, float screen_h,
                    UiActionKind cancel, const UiRect* swallow) {
    blockers.push_back({0.0f, 0.0f, screen_w, screen_h});
    regions.push_back(ClickRegion{make_ui_action(cancel), 0.0f, 0.0f, screen_w, screen_h});
    if (swallow) regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), swallow->x, swallow->y,
                                               swallow->w, swallow->h});
}

void modal_dim_plate(UiState& ui, std::vector<UiQuad>& quads, UiRect r, std::string_view label, float fit) {
    ui_push_solid_quad_params(ui, quads, r, kModalPlateFill, kModalPlateBorder, 1.0f);
    ui_draw_text_fit_centered(ui, quads, label, r.x + r.w / 2.0f, r.y + r.h / 2.0f, fit, kTextStyleSemiBold, 11.0f,
                              kModalPlateText, false);
}

// "name +L  (xN)" in the caller's buffer.
std::string_view modal_item_line(std::array<char, 512>& buf, std::string_view name, uint8_t level, uint16_t count) {
    if (level > 0 && count > 1) return format_on_stack(buf, "{} +{}  (x{})", name, level, count);
    if (level > 0) return format_on_stack(buf, "{} +{}", name, level);
    if (count > 1) return format_on_stack(buf, "{}  (x{})", name, count);
    return name;
}

}  // namespace

void ui_panel_stack_bundle_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState&,
                                 glm::vec2 cursor) {
    if (!ui.split_modal) return;
    const SplitModal& m = *ui.split_modal;
    const uint16_t count = std::max<uint16_t>(m.count, 1);
    const bool tall = m.bundle_jewel != 0 || m.bundle != 0 || count > 1;
    const float w = 404.0f;
    const float h = tall ? 354.0f : 284.0f;
    const glm::vec2 o = modal_origin(screen_w, screen_h, w, h);
    const float mx = o.x, my = o.y;
    const uint16_t top = std::max<uint16_t>(static_cast<uint16_t>(count - 1), 1);
    const uint16_t current = std::clamp<uint16_t>(m.quantity, 1, top);

    ui_push_solid_quad_params(ui, quads, {0.0f, 0.0f, screen_w, screen_h}, {0.012f, 0.013f, 0.019f, 0.56f},
                              glm::vec4(0.0f), 0.0f);
    modal_backdrop(regions, blockers, screen_w, screen_h, UiActionKind::SplitClose, nullptr);
    ui_draw_window_chrome(ui, quads, regions, blockers, {mx, my, w, h}, kSplitTitle,
                          make_ui_action(UiActionKind::SplitClose), cursor);

    // Header plate: name, count and a gauge of the stack against the 255 cap.
    quads.push_back(widget_quad(ui, {mx + 18.0f, my + 48.0f, 368.0f, 56.0f}, glm::vec4(0.0f, 17.0f, 0.0f, 0.0f)));
    ui_push_solid_quad_params(ui, quads, {mx + 18.0f, my + 48.0f, 3.0f, 56.0f}, kModalBarGold, glm::vec4(0.0f), 0.0f);
    std::array<char, 64> count_buf;
    const std::string_view count_text =
        m.bundle != 0 ? format_on_stack(count_buf, "STACK x{}", count) : format_on_stack(count_buf, "x{} / 255", count);
    const float count_w = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 11.2f, count_text);
    ui_draw_text_fit(ui, quads, m.display_name, mx + 32.0f, my + 67.0f, std::max(368.0f - 36.0f - count_w, 120.0f),
                     kTextStyleSemiBold, 12.4f, kModalGold, false);
    ui_draw_text_fit_right(ui, quads, count_text, mx + 374.0f, my + 67.0f, 368.0f, kTextStyleSemiBold, 11.2f,
                           kModalCount);
    ui_draw_text_fit(ui, quads, m.bundle != 0 ? kSplitSubtitleBundle : kSplitSubtitle, mx + 32.0f, my + 85.0f, 342.0f,
                     kTextStyleRegular, 10.6f, kModalMuted, false);
    ui_push_solid_quad_params(ui, quads, {mx + 32.0f, my + 97.0f, 342.0f, 2.0f}, {0.16f, 0.15f, 0.14f, 0.9f},
                              glm::vec4(0.0f), 0.0f);
    const float fill = std::max(std::round(std::clamp(count / 255.0f, 0.02f, 1.0f) * 342.0f), 4.0f);
    ui_push_solid_quad_params(ui, quads, {mx + 32.0f, my + 97.0f, fill, 2.0f}, kModalBarGold, glm::vec4(0.0f), 0.0f);

    // Quick presets.
    ui_draw_text_fit(ui, quads, kSplitQuick, mx + 18.0f, my + 120.0f, 368.0f, kTextStyleSemiBold, 9.8f, kModalSection,
                     false);
    std::array<char, 64> buf;
    if (count > 1) {
        const uint16_t remaining = count > current ? static_cast<uint16_t>(count - current) : 0;
        ui_draw_text_fit_right(ui, quads, format_on_stack(buf, "REMAINING: x{}", remaining), mx + 386.0f, my + 120.0f,
                               368.0f, kTextStyleRegular, 10.0f, kModalMuted);
    }
    struct Preset {
        std::string_view label;
        uint16_t value;
    };
    const Preset presets[] = {
        {"x1", 1}, {"x5", 5}, {"x10", 10}, {"x30", 30}, {"HALF", count < 2 ? uint16_t{1} : uint16_t(count / 2)}};
    for (size_t i = 0; i < std::size(presets); ++i) {
        const Preset& p = presets[i];
        const UiRect r{mx + 18.0f + 75.0f * static_cast<float>(i), my + 131.0f, 68.0f, 34.0f};
        if (count > 1 && p.value > 0 && p.value < count) {
            ui_button_accent(ui, quads, regions, r, p.label, p.value == current, 11.2f,
                             make_ui_action(UiActionKind::SplitConfirm, UiArgU16{p.value}), cursor);
        } else {
            modal_dim_plate(ui, quads, r, p.label, 60.0f);
        }
    }

    // Custom amount.
    const float row_y = my + 173.0f;
    ui_button_accent(ui, quads, regions, {mx + 18.0f, row_y, 68.0f, 34.0f}, "- 1", false, 11.4f,
                     make_ui_action(UiActionKind::SplitStep, UiArgI32{-1}), cursor);
    const UiRect plate{mx + 93.0f, row_y, 218.0f, 34.0f};
    quads.push_back(widget_quad(ui, plate, glm::vec4(0.0f, 17.0f, 0.0f, 0.0f)));
    const std::string_view amount = format_on_stack(buf, "x{}", current);
    const float label_w = ui_measure_text(ui.text_atlas, kTextStyleRegular, 11.0f, kSplitCustom);
    const float amount_w = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 12.6f, amount);
    const float pair_x = plate.x + std::round((plate.w - label_w - amount_w) / 2.0f);
    ui_draw_text_fit(ui, quads, kSplitCustom, pair_x, row_y + 17.0f, label_w + 1.0f, kTextStyleRegular, 11.0f,
                     kModalMuted, false);
    ui_draw_text_fit(ui, quads, amount, pair_x + label_w, row_y + 17.0f, amount_w + 1.0f, kTextStyleSemiBold, 12.6f,
                     kModalGold, false);
    ui_button_accent(ui, quads, regions, {mx + 318.0f, row_y, 68.0f, 34.0f}, "+ 1", false, 11.4f,
                     make_ui_action(UiActionKind::SplitStep, UiArgI32{1}), cursor);

    float last_row = row_y;
    if (tall) {
        ui_push_solid_quad_params(ui, quads, {mx + 18.0f, std::round(my + 219.0f), 368.0f, 1.0f}, kModalDivider,
                                  glm::vec4(0.0f), 0.0f);
        const float by = my + 243.0f;
        last_row = by;
        std::string_view section;
        if (m.bundle != 0) {
            section = "UNPACK JEWEL BUNDLE";
            ui_button_accent(ui, quads, regions, {mx + 18.0f, by, 368.0f, 34.0f}, "UNPACK 1 BUNDLE INTO LOOSE JEWELS",
                             false, 11.2f, make_ui_action(UiActionKind::BundleAction, UiArgU8{2}), cursor);
        } else if (m.bundle_jewel != 0) {
            section = "BUNDLE INTO JEWEL PACK";
            const std::string_view labels[] = {"PACK x10", "PACK x20", "PACK x30"};
            const bool enabled[] = {count > 9, count > 19, count >= 30};
            const uint8_t ops[] = {10, 20, 30};
            for (size_t i = 0; i < 3; ++i) {
                const UiRect r{mx + 18.0f + 125.0f * static_cast<float>(i), by, 118.0f, 34.0f};
                if (enabled[i]) {
                    ui_button_accent(ui, quads, regions, r, labels[i], false, 11.2f,
                                     make_ui_action(UiActionKind::BundleAction, UiArgU8{ops[i]}), cursor);
                } else {
                    modal_dim_plate(ui, quads, r, labels[i], 110.0f);
                }
            }
        } else {
            section = "STACK CONSOLIDATION";
            if (count >= 2) {
                ui_button_accent(ui, quads, regions, {mx + 18.0f, by, 368.0f, 34.0f}, "MERGE ALL MATCHING STACKS", false,
                                 11.2f, make_ui_action(UiActionKind::BundleAction, UiArgU8{1}), cursor);
            }
        }
        ui_draw_text_fit(ui, quads, section, mx + 18.0f, my + 232.0f, 368.0f, kTextStyleSemiBold, 9.8f, kModalSection,
                         false);
    }

    const float divider_y = last_row + 46.0f;
    ui_push_solid_quad_params(ui, quads, {mx + 18.0f, divider_y, 368.0f, 1.0f}, kModalDivider, glm::vec4(0.0f), 0.0f);
    const UiRect main{mx + 18.0f, divider_y + 11.0f, 368.0f, 34.0f};
    if (count >= 2) {
        ui_button(ui, quads, regions, main, format_on_stack(buf, "SPLIT x{} INTO FREE SLOT", current), 11.4f,
                  make_ui_action(UiActionKind::BundleAction, UiArgU8{0}), cursor);
    } else if (m.bundle != 0) {
        ui_button(ui, quads, regions, main, "UNPACK BUNDLE TO LOOSE JEWELS", 11.4f,
                  make_ui_action(UiActionKind::BundleAction, UiArgU8{2}), cursor);
    } else {
        ui_button(ui, quads, regions, main, "MERGE ALL MATCHING STACKS", 11.4f,
                  make_ui_action(UiActionKind::BundleAction, UiArgU8{1}), cursor);
    }
}

void ui_panel_incinerate_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                               std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState&,
                               glm::vec2 cursor) {
    if (!ui.incinerate_modal) return;
    const IncinerateModal& m = *ui.incinerate_modal;
    const float w = 428.0f, h = 212.0f;
    const glm::vec2 o = modal_origin(screen_w, screen_h, w, h);
    const float mx = o.x, my = o.y;
    const UiRect body{mx, my, w, h};
    modal_backdrop(regions, blockers, screen_w, screen_h, UiActionKind::IncinerateCancel, &body);
    ui_title_bar(ui, quads, body, 34.0f, kBurnTitle);
    ui_draw_nine_slice(ui, quads, kRecessedFieldKey, {mx + 18.0f, my + 62.0f, 392.0f, 54.0f}, 4.0f, glm::vec4(1.0f));
    std::array<char, 512> buf;
    ui_draw_text_fit_centered(ui, quads, modal_item_line(buf, m.display_name, m.level, m.count), mx + 214.0f,
                              my + 76.0f, 372.0f, kTextStyleSemiBold, 10.6f, m.valuable ? kModalItemGold : kModalWhite,
                              false);
    ui_draw_text_fit_centered(ui, quads, m.valuable ? kBurnValuable : kBurnPlain, mx + 214.0f, my + 102.0f, 372.0f,
                              kTextStyleRegular, 10.4f, kModalRed, false);
    ui_draw_text_fit_centered(ui, quads, kBurnTip, mx + 214.0f, my + 131.0f, 384.0f, kTextStyleRegular, 9.8f,
                              kModalHint, false);
    ui_push_solid_quad_params(ui, quads, {mx + 18.0f, std::round(my + 148.0f), 392.0f, 1.0f}, kModalDivider,
                              glm::vec4(0.0f), 0.0f);
    glm::vec4 cancel_colour = kModalHint;
    ui_toggle_button(ui, quads, regions, {mx + 18.0f, my + 160.0f, 192.0f, 34.0f}, "CANCEL", cancel_colour, false,
                     10.0f, make_ui_action(UiActionKind::IncinerateCancel), cursor);
    glm::vec4 burn_colour = kModalRed;
    ui_toggle_button(ui, quads, regions, {mx + 218.0f, my + 160.0f, 192.0f, 34.0f}, "INCINERATE [ENTER]", burn_colour,
                     true, 10.0f, make_ui_action(UiActionKind::IncinerateConfirm), cursor);
}

void ui_panel_confirm_purchase_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                     std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                     glm::vec2 cursor) {
    if (!ui.purchase_confirm_modal) return;
    const PremiumPurchase& m = *ui.purchase_confirm_modal;
    const int64_t balance = std::max<int64_t>(world.local_player.vcoin, 0);
    const int64_t price = std::max<int64_t>(m.price, 1);
    const bool covered = balance >= price;
    const float w = 412.0f, h = 274.0f;
    const glm::vec2 o = modal_origin(screen_w, screen_h, w, h);
    const float mx = o.x, my = o.y;
    const UiRect body{mx, my, w, h};
    ui_push_solid_quad_params(ui, quads, {0.0f, 0.0f, screen_w, screen_h}, {0.015f, 0.016f, 0.024f, 0.72f},
                              glm::vec4(0.0f), 0.0f);
    modal_backdrop(regions, blockers, screen_w, screen_h, UiActionKind::PurchaseCancel, &body);
    ui_title_bar(ui, quads, body, 34.0f, kBuyTitle);

    ui_draw_nine_slice(ui, quads, kRecessedFieldKey, {mx + 18.0f, my + 60.0f, 376.0f, 54.0f}, 4.0f, glm::vec4(1.0f));
    ui_draw_text_fit_centered(ui, quads, m.title, mx + 206.0f, my + 74.0f, 356.0f, kTextStyleSemiBold, 10.6f,
                              kModalItemGold, false);
    ui_draw_text_fit_centered(ui, quads, m.description, mx + 206.0f, my + 100.0f, 356.0f, kTextStyleRegular, 10.6f,
                              kModalHint, false);

    ui_draw_nine_slice(ui, quads, kRecessedFieldKey, {mx + 18.0f, my + 122.0f, 376.0f, 78.0f}, 4.0f, glm::vec4(1.0f));
    std::array<char, 32> digits;
    std::array<char, 64> buf;
    const auto row = [&](float cy, std::string_view label, std::string_view value, glm::vec4 colour) {
        ui_draw_text_fit(ui, quads, label, mx + 30.0f, cy, 200.0f, kTextStyleSemiBold, 10.6f, kModalLabel, false);
        ui_draw_text_fit_right(ui, quads, value, mx + 382.0f, cy, 200.0f, kTextStyleSemiBold, 10.6f, colour);
    };
    const auto vcoin = [&](uint64_t amount, std::string_view format) {
        const std::string_view n = ui_format_thousands_into(digits, amount);
        return format == "need" ? format_on_stack(buf, "NEED +{} VCOIN", n) : format_on_stack(buf, "{} VCOIN", n);
    };
    row(my + 136.0f, "PURCHASE PRICE", vcoin(static_cast<uint64_t>(price), ""), kModalItemGold);
    row(my + 161.0f, "CURRENT BALANCE", vcoin(static_cast<uint64_t>(balance), ""), kModalHint);
    if (covered) {
        row(my + 186.0f, "REMAINING BALANCE", vcoin(static_cast<uint64_t>(balance - price), ""), kModalGold);
    } else {
        row(my + 186.0f, "REMAINING BALANCE", vcoin(static_cast<uint64_t>(price - balance), "need"), kModalRed);
    }

    ui_push_solid_quad_params(ui, quads, {mx + 18.0f, std::round(my + 212.0f), 376.0f, 1.0f}, kModalDivider,
                              glm::vec4(0.0f), 0.0f);
    glm::vec4 confirm_colour = covered ? kModalGold : kModalRed;
    ui_toggle_button(ui, quads, regions, {mx + 18.0f, my + 223.0f, 184.0f, 34.0f},
                     covered ? "CONFIRM [ENTER]" : "INSUFFICIENT VCOIN", confirm_colour, covered, 10.0f,
                     make_ui_action(UiActionKind::PurchaseConfirm), cursor);
    glm::vec4 cancel_colour = kModalHint;
    ui_toggle_button(ui, quads, regions, {mx + 210.0f, my + 223.0f, 184.0f, 34.0f}, "CANCEL [ESC]", cancel_colour,
                     false, 10.0f, make_ui_action(UiActionKind::PurchaseCancel), cursor);
}

}  // namespace zo
