// The HOTKEYS & CONTROLS window driven through the click regions it registers.
#include "shader_ui/panels/settings_window/hotkeys_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render_engine/app/settings/hotkeys.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/support/allocation_counter.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kKeyBindingsRegion = 18;

struct HotkeysWindow : test::UiFixture {
    WorldState world;
    std::vector<UiRect> blockers;
    float screen_w = 1920.0f;
    float screen_h = 1080.0f;

    void SetUp() override {
        UiFixture::SetUp();
        ui.settings_block = SettingsPanelState{};
        ui.hotkeys_window_open = true;
        ui.auth.on_account_screens = false;
        ui.hotkey_capture.reset();
        ui.scroll.offset[kKeyBindingsRegion] = 0;
        ui.scroll.maximum[kKeyBindingsRegion] = 0;
    }
    // The UI state is shared by the whole test program: leave the window closed.
    void TearDown() override {
        ui.hotkeys_window_open = false;
        ui.hotkey_capture.reset();
        ui.settings_block = SettingsPanelState{};
        ui.scroll.offset[kKeyBindingsRegion] = 0;
        ui.scroll.maximum[kKeyBindingsRegion] = 0;
    }
    void draw(glm::vec2 cursor = {-100.0f, -100.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_hotkeys(ui, quads, regions, blockers, cursor.x, cursor.y, 1.0f, screen_w, screen_h);
    }
    std::vector<ClickRegion> of_kind(UiActionKind kind) const {
        std::vector<ClickRegion> out;
        std::copy_if(regions.begin(), regions.end(), std::back_inserter(out),
                     [&](const ClickRegion& r) { return r.action.kind == kind; });
        return out;
    }
    // The topmost region under the point, as the input handler picks it.
    std::optional<UiAction> hit(float x, float y) const {
        for (auto it = regions.rbegin(); it != regions.rend(); ++it)
            if (x >= it->x && x <= it->x + it->w && y >= it->y && y <= it->y + it->h) return it->action;
        return std::nullopt;
    }
    void click(float x, float y) {
        const auto action = hit(x, y);
        ASSERT_TRUE(action);
        dispatch_ui_action(ui, *action, x, y, world);
    }
};

TEST_F(HotkeysWindow, SitsCentredButNeverCloserThan12ToTheCorner) {
    struct Case { float w, h, x, y; };
    // (1280 - 596) / 2 = 342 and (720 - 527) / 2 = 96.5, rounded half away from zero.
    const Case cases[] = {{1920, 1080, 662, 277}, {1280, 720, 342, 97}, {619, 1080, 12, 277}, {600, 400, 12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        screen_w = c.w;
        screen_h = c.h;
        draw();
        ASSERT_EQ(blockers.size(), 1u);
        EXPECT_EQ(blockers[0].x, c.x);
        EXPECT_EQ(blockers[0].y, c.y);
        EXPECT_EQ(blockers[0].w, 596.0f);
        EXPECT_EQ(blockers[0].h, 527.0f);
        // The window swallows clicks on its empty parts.
        const auto swallow = hit(c.x + 300.0f, c.y + 20.0f);
        ASSERT_TRUE(swallow);
        EXPECT_EQ(swallow->kind, UiActionKind::NoAction);
    }
}

TEST_F(HotkeysWindow, ListsTwoActionsARowAndScrollsTwelveRows) {
    struct Case { uint64_t scroll, shown_scroll; uint8_t first, last; size_t cells; };
    // At scroll 12 the eighth row is list row 19, whose one cell holds action 38.
    const Case cases[] = {{0, 0, 0, 15, 16}, {5, 5, 10, 25, 16}, {12, 12, 24, 38, 15}, {40, 12, 24, 38, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        ui.scroll.offset[kKeyBindingsRegion] = c.scroll;
        draw();
        EXPECT_EQ(ui.scroll.offset[kKeyBindingsRegion], c.shown_scroll);
        EXPECT_EQ(ui.scroll.maximum[kKeyBindingsRegion], 12u);
        const auto cells = of_kind(UiActionKind::HotkeySelect);
        ASSERT_EQ(cells.size(), c.cells);
        EXPECT_EQ(std::get<UiArgU8>(cells.front().action.args).value, c.first);
        EXPECT_EQ(std::get<UiArgU8>(cells.back().action.args).value, c.last);
        // Cells are 268 x 38, columns 276 apart, rows 42 apart from y + 122.
        const UiRect win = blockers[0];
        for (const ClickRegion& r : cells) {
            const uint8_t action = std::get<UiArgU8>(r.action.args).value;
            const uint64_t row = action / 2 - c.shown_scroll;
            EXPECT_EQ(r.x, win.x + 18.0f + 276.0f * static_cast<float>(action % 2)) << int{action};
            EXPECT_EQ(r.y, win.y + 122.0f + 42.0f * static_cast<float>(row)) << int{action};
            EXPECT_EQ(r.w, 268.0f);
            EXPECT_EQ(r.h, 38.0f);
        }
    }
}

TEST_F(HotkeysWindow, RowClicksStartMoveAndEndTheCapture) {
    draw();
    const UiRect win = blockers[0];
    const float left = win.x + 30.0f;
    const float right = win.x + 300.0f;
    const float row3 = win.y + 122.0f + 42.0f * 3.0f + 10.0f;
    click(right, row3);
    EXPECT_EQ(ui.hotkey_capture, 7);
    draw();
    click(left, row3);
    EXPECT_EQ(ui.hotkey_capture, 6) << "another row moves the capture";
    draw();
    click(left, row3);
    EXPECT_FALSE(ui.hotkey_capture) << "the row being captured ends it";
}

TEST_F(HotkeysWindow, FooterResetsTheDefaultsAndBothCloseButtonsClose) {
    ui.settings_block.settings.hotkeys.inventory = "F12";
    ui.hotkey_capture = 4;
    draw();
    const UiRect win = blockers[0];
    click(win.x + 100.0f, win.y + 490.0f);
    EXPECT_EQ(ui.settings_block.settings.hotkeys, HotkeysConfig{});
    EXPECT_FALSE(ui.hotkey_capture);
    EXPECT_TRUE(ui.settings_block.apply_pending);
    EXPECT_TRUE(ui.settings_block.save_pending);
    EXPECT_EQ(ui.settings_block.status_text, "DEFAULT HOTKEYS SAVED");

    for (float x : {win.x + 400.0f, win.x + 560.0f}) {
        SCOPED_TRACE(x - win.x);
        ui.hotkeys_window_open = true;
        ui.hotkey_capture = 2;
        ui.settings_block.save_pending = false;
        draw();
        click(x, win.y + 490.0f);
        EXPECT_FALSE(ui.hotkeys_window_open);
        EXPECT_FALSE(ui.hotkey_capture);
        EXPECT_FALSE(ui.settings_block.save_pending) << "closing saves nothing by itself";
    }
}

TEST_F(HotkeysWindow, DrawsNothingWhenClosedOrOnTheAccountScreens) {
    struct Case { const char* name; bool open, account; };
    const Case cases[] = {{"closed", false, false}, {"account screens", true, true}, {"both", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.hotkeys_window_open = c.open;
        ui.auth.on_account_screens = c.account;
        draw();
        EXPECT_TRUE(quads.empty());
        EXPECT_TRUE(regions.empty());
        EXPECT_TRUE(blockers.empty());
    }
}

TEST_F(HotkeysWindow, ShowsTheLiveKeysAndAllocatesNothingOnASteadyFrame) {
    ui.hotkey_capture = 9;
    ui.settings_block.settings.hotkeys.guild = std::string(300, 'K');  // a hand-edited file
    draw({700.0f, 420.0f});
    const std::vector<UiQuad> first = quads;
    quads.reserve(first.size() * 2);
    regions.reserve(regions.size() * 2);
    blockers.reserve(4);
    quads.clear();
    regions.clear();
    blockers.clear();
    test::g_allocations = 0;
    test::g_count_allocations = true;
    ui_panel_hotkeys(ui, quads, regions, blockers, 700.0f, 420.0f, 1.0f, screen_w, screen_h);
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    EXPECT_TRUE(test::same_quads(first, quads));

    // A binding changed between frames shows on the next one.
    ui.settings_block.settings.hotkeys.potion_slots[0] = "NUM7";
    draw({700.0f, 420.0f});
    EXPECT_FALSE(test::same_quads(first, quads));
}

}  // namespace
}  // namespace zo
