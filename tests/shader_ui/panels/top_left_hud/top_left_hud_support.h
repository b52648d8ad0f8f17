// A UI fixture for the top-left column: a clean world and the UI fields the column reads reset
// before each test, and the click-region and event helpers its tests share.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/wire/event_tracker_records.h"
#include "shader_ui/panels/top_left_hud/hud_tooltip_card.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo::test {

struct TopLeftHudFixture : UiFixture {
    std::vector<UiRect> blockers;
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    HudTooltipCard tooltip;
    bool account_screens_before = false;

    void SetUp() override {
        UiFixture::SetUp();
        account_screens_before = ui.auth.on_account_screens;
        ui.auth.on_account_screens = false;
        ui.settings_block.settings = ClientSettingsConfig{};
        ui.settings_block.settings.pinned_hud_shortcuts.clear();
        ui.settings_block.selected_section = 0;
        ui.actions = GameActionUiState{};
        ui.announced_invasion_id.clear();
        ui.right_window = ui.left_window = WindowKind::Empty;
        ui.settings_open = ui.hotkeys_window_open = ui.game_panel_open = ui.faction_open = false;
        ui.battle_pass_open = ui.premium_shop_open = ui.world_content_open = ui.estate_open = false;
        ui.helper_running = false;
        ui.notice_title.clear();
        ui.notice_body.clear();
        ui.notice_visible = false;
        ui.top_layer_quads.clear();
        ui.item_preview_requests.clear();
    }
    void TearDown() override {
        ui.auth.on_account_screens = account_screens_before;
        ui.settings_block.settings = ClientSettingsConfig{};
        ui.actions = GameActionUiState{};
        ui.announced_invasion_id.clear();
        ui.top_layer_quads.clear();
        ui.item_preview_requests.clear();
    }
    void clear_frame() {
        quads.clear();
        regions.clear();
        blockers.clear();
        tooltip = HudTooltipCard{};
    }
    // The region a click at p hits: the last registered that contains it.
    const ClickRegion* hit(glm::vec2 p) const {
        for (auto it = regions.rbegin(); it != regions.rend(); ++it)
            if (p.x >= it->x && p.x <= it->x + it->w && p.y >= it->y && p.y <= it->y + it->h) return &*it;
        return nullptr;
    }
    size_t count_regions(UiActionKind kind) const {
        size_t n = 0;
        for (const ClickRegion& r : regions) n += r.action.kind == kind ? 1 : 0;
        return n;
    }
};

inline EventTrackerEntry invasion(std::string key, std::string name, bool live, uint32_t seconds = 0) {
    EventTrackerEntry e;
    e.event_key = std::move(key);
    e.event_name = std::move(name);
    e.active = live;
    e.seconds_to_change = seconds;
    e.event_category = "INVASION";
    return e;
}

inline EventTrackerEntry boss(std::string key, std::string name, bool alive_row) {
    EventTrackerEntry e;
    e.event_key = std::move(key);
    e.event_name = std::move(name);
    e.event_category = "miniboss";
    EventTrackerLine line;
    line.monster_name = e.event_name;
    line.alive_count = alive_row ? 1 : 0;
    line.spawn_count = 1;
    e.spawn_lines.push_back(line);
    return e;
}

}  // namespace zo::test
