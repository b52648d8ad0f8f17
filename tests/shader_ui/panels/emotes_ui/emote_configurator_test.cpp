#include "shader_ui/panels/emotes_ui/emote_configurator.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/shader_ui/panels/emotes_ui/emote_test_support.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::count_regions;
using test::find_region;
using test::find_text;

constexpr uint64_t kAllDances = (uint64_t{1} << 44) - 1;

struct EmoteConfiguratorTest : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    glm::vec2 screen{1280.0f, 720.0f};
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.emote_configurator_open = true;
        world->hero.emotes.resize(51);
    }
    void frame(glm::vec2 cursor = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_emote_configurator(ui, quads, regions, blockers, screen.x, screen.y, *world, cursor);
    }
    void run(UiAction a) { dispatch_ui_action(ui, std::move(a), 0.0f, 0.0f, *world); }
    const std::array<uint8_t, 8>& wheel() const { return ui.settings_block.settings.emote_wheel_slots; }
    // The tile regions (266) in registration order.
    std::vector<ClickRegion> tiles() const {
        std::vector<ClickRegion> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::EmoteWheelBind) out.push_back(r);
        return out;
    }
};

TEST_F(EmoteConfiguratorTest, TheFirstOpeningEditsAnEmptySlotEight) {
    frame();
    EXPECT_EQ(ui.actions.emote_slot, 7);
    EXPECT_NE(find_text(ui, quads, "SELECTED SLOT #8", 1, 9.6f), nullptr);
    EXPECT_NE(find_text(ui, quads, "UNASSIGNED", 1, 9.0f), nullptr);
    EXPECT_NE(find_text(ui, quads, "Empty Slot", 1, 13.4f), nullptr);
    // PLAY and CLEAR are disabled (no region), RESET is not; the centre plays nothing.
    EXPECT_EQ(count_regions(regions, UiActionKind::EmoteWheelClearSlot), 0u);
    EXPECT_EQ(count_regions(regions, UiActionKind::EmoteWheelReset), 1u);
    const size_t plays = count_regions(regions, UiActionKind::EmotePlay);
    EXPECT_EQ(plays, tiles().size());  // only the tiles' play buttons
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].w, emote_configurator_layout(screen.x, screen.y).window.w);

    // A slot holding a free emote: its kind, name, and PLAY and CLEAR enabled.
    run(make_ui_action(UiActionKind::EmoteWheelSelectSlot, UiArgU8{3}));
    frame();
    EXPECT_NE(find_text(ui, quads, "Cheer", 1, 13.4f), nullptr);
    EXPECT_EQ(count_regions(regions, UiActionKind::EmoteWheelClearSlot), 1u);
    EXPECT_EQ(count_regions(regions, UiActionKind::EmotePlay), tiles().size() + 1);
}

TEST_F(EmoteConfiguratorTest, ADanceNoLongerOwnedCanBeClearedButNotPlayed) {
    ui.settings_block.settings.emote_wheel_slots[7] = 7 + 21;
    frame();
    EXPECT_NE(find_text(ui, quads, "ICONIC", 1, 9.2f), nullptr);
    EXPECT_NE(find_text(ui, quads, "The Floss", 1, 13.4f), nullptr);
    EXPECT_EQ(count_regions(regions, UiActionKind::EmoteWheelClearSlot), 1u);
    EXPECT_EQ(count_regions(regions, UiActionKind::EmotePlay), tiles().size());
}

TEST_F(EmoteConfiguratorTest, EditingTheWheel) {
    struct Case {
        const char* name;
        std::array<uint8_t, 8> before;
        uint64_t owned;
        UiAction action;
        std::array<uint8_t, 8> after;
        bool saved;
        uint8_t slot;
        std::string_view notice;
    };
    const auto bind = [](uint8_t slot, uint8_t id) {
        return make_ui_action(UiActionKind::EmoteWheelBind, UiArgU16{static_cast<uint16_t>(id << 8 | slot)});
    };
    const std::array<uint8_t, 8> def = kDefaultEmoteWheel;
    const Case cases[] = {
        {"slot 2's emote onto slot 5 swaps", def, 0, bind(5, 2), {0, 1, 5, 3, 4, 2, 6, 255}, true, 5, ""},
        {"onto its own slot only reselects", def, 0, bind(2, 2), def, false, 2, ""},
        {"an owned dance onto the empty slot", def, 1, bind(7, 7), {0, 1, 2, 3, 4, 5, 6, 7}, true, 7, ""},
        {"a dance not owned is refused", def, 0, bind(7, 8), def, false, 7,
         "Unlock that dance first before binding it to your Emote Wheel."},
        {"not an emote is refused", def, kAllDances, bind(7, 51), def, false, 7,
         "Unlock that dance first before binding it to your Emote Wheel."},
        {"a slot past 7 is slot 7", def, 0, bind(200, 3), {0, 1, 2, 255, 4, 5, 6, 3}, true, 7, ""},
        {"clear", def, 0, make_ui_action(UiActionKind::EmoteWheelClearSlot, UiArgU8{9}), {0, 1, 2, 3, 4, 5, 6, 255},
         true, 7, ""},
        {"reset", {9, 9, 9, 9, 9, 9, 9, 9}, 0, make_ui_action(UiActionKind::EmoteWheelReset), def, true, 7, ""},
        {"select past 7", def, 0, make_ui_action(UiActionKind::EmoteWheelSelectSlot, UiArgU8{12}), def, false, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.settings_block.settings.emote_wheel_slots = c.before;
        ui.settings_block.save_pending = false;
        ui.actions.emote_slot = 7;
        ui.actions.dance_unlock_mask = c.owned;
        world->notices.clear();
        run(c.action);
        EXPECT_EQ(wheel(), c.after);
        EXPECT_EQ(ui.settings_block.save_pending, c.saved);
        EXPECT_EQ(ui.actions.emote_slot, c.slot);
        EXPECT_EQ(world->notices.empty() ? std::string() : world->notices.back().text, c.notice);
    }
}

TEST_F(EmoteConfiguratorTest, PlayingFromTheWindowClosesItAndTheWheel) {
    ui.emote_wheel_open = true;
    ui.emote_wheel.hover = true;
    run(make_ui_action(UiActionKind::EmotePlay, UiArgU8{3}));
    EXPECT_FALSE(ui.emote_configurator_open);
    EXPECT_FALSE(ui.emote_wheel_open);
    EXPECT_FALSE(ui.emote_wheel.hover);
    // An owned dance past a short emote list stays locked rather than wrapping onto another emote.
    ui.emote_configurator_open = true;
    ui.actions.dance_unlock_mask = kAllDances;
    world->hero.emotes.resize(20);
    run(make_ui_action(UiActionKind::EmotePlay, UiArgU8{7 + 30}));
    EXPECT_TRUE(ui.emote_configurator_open);
    EXPECT_EQ(world->notices.back().text, "That dance is still locked.");
}

TEST_F(EmoteConfiguratorTest, LayoutByScreenAndOwnedDances) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        uint64_t owned;
        size_t tiles;
        uint64_t scroll_max;
        bool scrollbar;
        bool no_dances_card;
    };
    const Case cases[] = {
        {"new account", {1280.0f, 720.0f}, 0, 7, 0, false, true},
        {"all dances", {1280.0f, 720.0f}, kAllDances, 15, 12, true, false},
        {"bits past the dances", {1280.0f, 720.0f}, ~uint64_t{0}, 15, 12, true, false},
        {"all dances, small window", {740.0f, 480.0f}, kAllDances, 12, 13, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = c.screen;
        ui.actions.dance_unlock_mask = c.owned;
        ui.scroll.offset[45] = 0;
        frame();
        EXPECT_EQ(emote_configurator_list(c.owned).count, 7 + owned_dance_count(c.owned));
        EXPECT_EQ(tiles().size(), c.tiles);
        EXPECT_EQ(ui.scroll.maximum[45], c.scroll_max);
        EXPECT_EQ(find_region(regions, UiActionKind::DragScrollbarV) != nullptr, c.scrollbar);
        EXPECT_EQ(find_text(ui, quads, "No dances unlocked yet", 1, 12.8f) != nullptr, c.no_dances_card);
    }
    // 44 owned: 51 tiles in 17 rows; the grid narrows by 16 for the scrollbar.
    const EmoteConfiguratorLayout l = emote_configurator_layout(740.0f, 480.0f);
    const auto t = tiles();
    EXPECT_EQ(t[0].w, std::floor((l.right_w - 16.0f - 16.0f) / 3.0f));
    // Scrolled to the end, the last row holds the 51st tile.
    ui.scroll.offset[45] = 99;
    frame();
    EXPECT_EQ(ui.scroll.offset[45], 13u);
    const auto last = tiles();
    EXPECT_EQ(std::get<UiArgU16>(last.back().action.args).value >> 8, 7 + dance_display_order().back());
}

TEST_F(EmoteConfiguratorTest, ColumnsAtTheSmallestWindow) {
    const EmoteConfiguratorLayout l = emote_configurator_layout(740.0f, 480.0f);
    EXPECT_EQ(l.window.w, 740.0f);
    EXPECT_EQ(l.window.h, 480.0f);
    EXPECT_EQ(l.left_w, 274.0f);
    EXPECT_EQ(l.right_w, 401.0f);
    const EmoteConfiguratorLayout big = emote_configurator_layout(1920.0f, 1080.0f);
    EXPECT_EQ(big.window.w, 980.0f);
    EXPECT_EQ(big.window.h, 564.0f);
    EXPECT_EQ(big.left_w, 312.0f);
}

TEST_F(EmoteConfiguratorTest, ThePlacementBarDescribesTheHoveredTile) {
    frame();
    auto t = tiles();
    const ClickRegion cheer = t[3];  // emote 3 sits in slot 3 (#4)
    const ClickRegion bow = t[0];
    struct Case { const char* name; glm::vec2 cursor; std::string_view status; };
    const Case cases[] = {
        {"moving", {cheer.x + 5.0f, cheer.y + 5.0f}, "Click to move Cheer to Slot #8 (swaps with Slot #4)"},
        {"play button", {cheer.x + cheer.w - 20.0f, cheer.y + 45.0f}, "Play Cheer now (closes this window)"},
        {"nothing", {0.0f, 0.0f}, "Click an emote to place it here · Play button tries it now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame(c.cursor);
        // The status is drawn at the size the bar's width settles on.
        bool found = false;
        for (float size = 11.0f; size >= 6.8f && !found; size -= 0.5f) found = find_text(ui, quads, c.status, 0, size) != nullptr;
        EXPECT_TRUE(found);
    }
    // Slot #1 selected: Greeting Bow already sits there.
    run(make_ui_action(UiActionKind::EmoteWheelSelectSlot, UiArgU8{0}));
    frame({bow.x + 5.0f, bow.y + 5.0f});
    EXPECT_NE(find_text(ui, quads, "Greeting Bow is already on Slot #1", 0, 11.0f), nullptr);
    EXPECT_NE(find_text(ui, quads, "ON WHEEL #1", 1, 10.6f), nullptr);
}

TEST_F(EmoteConfiguratorTest, TheWheelSelectsSlotsAndItsCentrePlaysTheSelectedOne) {
    const EmoteConfiguratorLayout l = emote_configurator_layout(screen.x, screen.y);
    const float big_r = std::min(l.left_w / 2.0f - 18.0f, 128.0f);
    const glm::vec2 c{std::round(l.x0 + l.left_w / 2.0f), std::round(l.y0 + 24.0f + big_r + 8.0f)};
    frame(c + glm::vec2(big_r - 5.0f, 0.0f));
    const ClickRegion* wedge = find_region(regions, UiActionKind::EmoteWheelSelectSlot);
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(std::get<UiArgU8>(wedge->action.args).value, 2);
    // In the centre with slot #8 empty nothing plays; with slot #1 selected the centre plays emote 0.
    frame(c);
    EXPECT_EQ(find_region(regions, UiActionKind::EmoteWheelSelectSlot), nullptr);
    EXPECT_EQ(count_regions(regions, UiActionKind::EmotePlay), tiles().size());
    run(make_ui_action(UiActionKind::EmoteWheelSelectSlot, UiArgU8{0}));
    frame(c);
    EXPECT_EQ(count_regions(regions, UiActionKind::EmotePlay), tiles().size() + 2);  // centre and PLAY
}

}  // namespace
}  // namespace zo
