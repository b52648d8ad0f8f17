// The CONFIRM SALE? dialog: shown while a valuable item waits for the player's word before it is
// sold to the NPC shop.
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
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr float kW = 436.0f;
constexpr float kH = 226.0f;
constexpr std::string_view kTitle = "Confirm Sale?";
constexpr std::string_view kBuybackHint = "Recently sold items can still be recovered in the Shop BUYBACK tab.";
constexpr std::string_view kConfirmHint = "Click SELL ITEM to confirm, or press [ESC] / Right-Click to cancel.";
constexpr glm::vec4 kRed{0.95f, 0.28f, 0.3f, 1.0f};
constexpr glm::vec4 kHint{0.85f, 0.88f, 0.93f, 1.0f};
constexpr glm::vec4 kDimHint{0.66f, 0.7f, 0.77f, 1.0f};
constexpr glm::vec4 kItemGold{0.93f, 0.78f, 0.44f, 1.0f};

}  // namespace

void ui_panel_confirm_sale_modal(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState&,
                                 glm::vec2 cursor) {
    if (!ui.sale_confirm_modal) return;
    const SaleModal& m = *ui.sale_confirm_modal;
    const float mx = std::max(std::round((screen_w - kW) / 2.0f), 12.0f);
    const float my = std::max(std::round((screen_h - kH) / 2.0f), 12.0f);
    blockers.push_back({0.0f, 0.0f, screen_w, screen_h});
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::SaleCancel), 0.0f, 0.0f, screen_w, screen_h});
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), mx, my, kW, kH});
    ui_title_bar(ui, quads, {mx, my, kW, kH}, 34.0f, kTitle);
    ui_draw_nine_slice(ui, quads, kRecessedFieldKey, {mx + 18.0f, my + 60.0f, 400.0f, 66.0f}, 4.0f, glm::vec4(1.0f));

    std::array<char, 512> buf;
    std::string_view line = m.display_name;
    if (m.level > 0 && m.count > 1) {
        line = format_on_stack(buf, "{} +{}  (x{})", m.display_name, m.level, m.count);
    } else if (m.level > 0) {
        line = format_on_stack(buf, "{} +{}", m.display_name, m.level);
    } else if (m.count > 1) {
        line = format_on_stack(buf, "{}  (x{})", m.display_name, m.count);
    }
    ui_draw_text_fit_centered(ui, quads, line, mx + 218.0f, my + 74.0f, 380.0f, kTextStyleSemiBold, 11.0f, kItemGold,
                              false);
    std::array<char, 32> digits;
    const uint64_t price = m.price > 0 ? static_cast<uint64_t>(m.price) : 0;
    const std::string_view value = ui_format_thousands_into(digits, price);
    const std::string_view protect = format_on_stack(buf, "PROTECTED: {}   \u00b7   Sale Value: {} Zen", m.reason, value);
    ui_draw_text_fit_centered(ui, quads, protect, mx + 218.0f, my + 93.0f, 380.0f, kTextStyleSemiBold, 9.8f, kRed,
                              false);
    ui_draw_text_fit_centered(ui, quads, kBuybackHint, mx + 218.0f, my + 112.0f, 380.0f, kTextStyleRegular, 9.5f, kHint,
                              false);
    ui_draw_text_fit_centered(ui, quads, kConfirmHint, mx + 218.0f, my + 144.0f, 392.0f, kTextStyleRegular, 9.6f,
                              kDimHint, false);
    ui_push_solid_quad_params(ui, quads, {mx + 18.0f, std::round(my + 161.0f), 400.0f, 1.0f},
                              {0.245f, 0.225f, 0.2f, 0.88f}, glm::vec4(0.0f), 0.0f);
    glm::vec4 cancel_colour = kHint;
    ui_toggle_button(ui, quads, regions, {mx + 18.0f, my + 174.0f, 196.0f, 34.0f}, "CANCEL", cancel_colour, false,
                     10.0f, make_ui_action(UiActionKind::SaleCancel), cursor);
    glm::vec4 sell_colour = kRed;
    ui_toggle_button(ui, quads, regions, {mx + 222.0f, my + 174.0f, 196.0f, 34.0f}, "SELL ITEM", sell_colour, true,
                     10.0f, make_ui_action(UiActionKind::SaleConfirm), cursor);
}

}  // namespace zo
