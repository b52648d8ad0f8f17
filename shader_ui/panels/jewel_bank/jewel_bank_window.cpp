#include "shader_ui/panels/jewel_bank/jewel_bank_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "net_protocol/offline_answers.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "net_protocol/request_builders.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr float kLabelSize = 10.6f;
constexpr glm::vec4 kDimLabel{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kVipOnly{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kDivider{0.245f, 0.225f, 0.2f, 0.88f};
constexpr glm::vec4 kStripe{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kNameLit{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kNameDim{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kCountLit{0.945f, 0.825f, 0.565f, 1.0f};
constexpr std::string_view kAutoStoreLabel = "AUTO-STORE LOOTED JEWELS";

UiQuad card_quad(const UiState& ui, UiRect r, bool hovered) {
    return widget_quad(ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f));
}

bool online(const WorldState& world) { return world.net.cached_online != 0; }

void show_notice(UiState& ui, std::string_view body) {
    ui.notice_title.clear();
    ui.notice_body = std::string(body);
    ui.notice_remaining = ui.notice_duration;
    ui.notice_visible = true;
}

// Offline counters move within 0..u32 max; nothing wraps.
uint32_t adjusted(uint32_t count, int64_t delta) {
    const int64_t next = static_cast<int64_t>(count) + delta;
    return static_cast<uint32_t>(std::clamp<int64_t>(next, 0, std::numeric_limits<uint32_t>::max()));
}

void store_offline(UiState& ui, WorldState& world) {
    world.local_player.jewel_auto_store = ui.jewel_auto_store != 0;
    ui.jewel_bank_counts = world.local_player.jewel_bank;
    net_store_offline_jewel_bank(world.net, world.local_player.jewel_bank, ui.jewel_auto_store);
}

}  // namespace

bool jewel_bank_has_vip(const WorldState& world) { return world.local_player.vip || world.local_player.vip_alt != 0; }

std::string jewel_bank_count_text(uint32_t count) { return fmt::format("x {}", ui_format_thousands(count)); }

uint64_t jewel_bank_first_row(const UiState& ui) {
    return std::min<uint64_t>(ui_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::JewelBank)), kJewelBankMaxScroll);
}

void ui_panel_jewel_bank(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                         const WorldState& world, float cursor_x, float cursor_y) {
    const glm::vec2 cursor{cursor_x, cursor_y};
    ui_title_bar(ui, quads, {x, y, kDockedWindowWidth, kDockedWindowHeight}, 34.0f, ui_title_case("JEWEL BANK"));
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), x, y,
                                  kDockedWindowWidth, kDockedWindowHeight});

    // Auto-store row: the switch only with VIP status; without it the row only explains.
    const UiRect row{x + 16.0f, y + 56.0f, 288.0f, 30.0f};
    if (jewel_bank_has_vip(world)) {
        ui_toggle_row(ui, quads, regions, x, row.y, row.w, row.h, kAutoStoreLabel, ui.jewel_auto_store != 0,
                      make_ui_action(UiActionKind::JewelBankToggleAutoStore), cursor);
    } else {
        quads.push_back(card_quad(ui, row, ui_point_in(row, cursor)));
        ui_draw_text_fit(ui, quads, kAutoStoreLabel, x + 26.0f, y + 71.0f, 192.0f, kTextStyleRegular, kLabelSize,
                         kDimLabel, false);
        ui_draw_text_fit_right(ui, quads, "VIP ONLY", x + 294.0f, row.y + row.h / 2.0f, 80.0f, kTextStyleRegular,
                               kLabelSize, kVipOnly);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::JewelBankAutoStoreDenied), row.x, row.y, row.w, row.h});
    }
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 94.0f, 288.0f, 1.0f}, kDivider, glm::vec4(0.0f), 0.0f);

    const uint64_t first = jewel_bank_first_row(ui);
    for (size_t i = 0; i < kJewelBankVisibleRows; ++i) {
        const size_t kind = static_cast<size_t>(first) + i;
        const uint32_t count = ui.jewel_bank_counts[kind];
        const bool lit = count > 0;
        const float top = y + 103.0f + 78.0f * static_cast<float>(i);
        quads.push_back(card_quad(ui, {x + 16.0f, top, 274.0f, 72.0f}, false));
        if (lit) ui_push_solid_quad_params(ui, quads, {x + 16.0f, top, 2.0f, 72.0f}, kStripe, glm::vec4(0.0f), 0.0f);
        ui_draw_text_fit(ui, quads, kJewelKindNames[kind], x + 26.0f, top + 20.0f, 174.0f, kTextStyleRegular, kLabelSize,
                         lit ? kNameLit : kNameDim, false);
        ui_draw_text_fit_right(ui, quads, jewel_bank_count_text(count), x + 280.0f, top + 20.0f,
                               80.0f, kTextStyleRegular, kLabelSize, lit ? kCountLit : kDimLabel);
        struct Button {
            std::string_view label;
            float dx;
            float w;
            int32_t amount;
        };
        static constexpr Button kButtons[] = {
            {"-10", 26.0f, 47.0f, -10}, {"-1", 77.0f, 47.0f, -1}, {"+1", 128.0f, 47.0f, 1},
            {"+10", 179.0f, 47.0f, 10}, {"ALL", 230.0f, 50.0f, kJewelBankAll}};
        for (const Button& b : kButtons) {
            ui_button_accent(ui, quads, regions, {x + b.dx, top + 38.0f, b.w, 26.0f}, b.label,
                             b.amount == kJewelBankAll && lit, kLabelSize,
                             make_ui_action(UiActionKind::JewelBankAdjust, UiArgIndexAmount{kind, b.amount}), cursor);
        }
    }
    ui_vscrollbar(ui, quads, regions, x + 294.0f, y + 103.0f, 618.0f, first, kJewelBankVisibleRows, kJewelKinds,
                  static_cast<uint8_t>(ScrollRegion::JewelBank), cursor);
    ui_button(ui, quads, regions, {x + 16.0f, y + 742.0f, 288.0f, 42.0f}, "DEPOSIT ALL JEWELS FROM BAG", 11.2f,
              make_ui_action(UiActionKind::JewelBankDepositAll), cursor);
    UiRect close{x + 288.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close,
                    make_ui_action(UiActionKind::CloseWindow, UiArgU8{static_cast<uint8_t>(WindowKind::JewelBank)}),
                    cursor);
}

bool jewel_bank_execute_action(UiState& ui, WorldState& world, const UiAction& action) {
    switch (action.kind) {
        case UiActionKind::JewelBankAutoStoreDenied: show_notice(ui, kJewelAutoStoreVipNotice); return true;
        case UiActionKind::JewelBankToggleAutoStore: {
            if (!jewel_bank_has_vip(world)) {
                show_notice(ui, kJewelAutoStoreVipNotice);
                return true;
            }
            ui.jewel_auto_store = ui.jewel_auto_store != 0 ? 0 : 1;
            if (online(world))
                net_send_jewel_bank_action(world.net, "SET_AUTO_STORE", 0, 0, ui.jewel_auto_store);
            else
                store_offline(ui, world);
            return true;
        }
        case UiActionKind::JewelBankAdjust: {
            const auto* arg = std::get_if<UiArgIndexAmount>(&action.args);
            if (!arg || arg->index >= kJewelKinds) return true;  // not a kind: ignored
            const auto kind = static_cast<uint8_t>(arg->index);
            if (online(world)) {
                net_send_jewel_bank_action(world.net, "ADJUST", kind, arg->amount, ui.jewel_auto_store);
                return true;
            }
            // Offline, ALL stands for one unit: the local bank has no bag to move from.
            const int64_t delta = arg->amount == kJewelBankAll ? 1 : arg->amount;
            uint32_t& count = world.local_player.jewel_bank[kind];
            count = adjusted(count, delta);
            store_offline(ui, world);
            return true;
        }
        case UiActionKind::JewelBankDepositAll: {
            if (online(world)) {
                net_send_jewel_bank_action(world.net, "DEPOSIT_ALL", 0, 0, ui.jewel_auto_store);
                return true;
            }
            for (uint32_t& count : world.local_player.jewel_bank) count = adjusted(count, 5);
            store_offline(ui, world);
            return true;
        }
        default: return false;
    }
}

}  // namespace zo
