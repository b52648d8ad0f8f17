#include "shader_ui/panels/settings_window/settings_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/action_dispatcher/auth_actions.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_drag.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/settings_rows.h"
#include "shader_ui/panels/settings_window/settings_row_widgets.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/support/allocation_counter.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kSettingsScreenW = 1280.0f;
constexpr float kSettingsScreenH = 720.0f;

struct SettingsWindow : test::UiFixture {
    WorldState world;
    std::vector<UiRect> blockers;

    void SetUp() override {
        UiFixture::SetUp();
        ui.settings_block = SettingsPanelState{};
        ui.settings_open = true;
        ui.auth.on_account_screens = false;
        ui.left_window = ui.right_window = WindowKind::Empty;
        ui.focused_field = -1;
        ui.hotkey_capture.reset();
        ui.slider_drag = SettingsSliderDrag{};
        ui.scroll.offset[34] = 0;
        ui.scroll.maximum[34] = 0;
        ui.clip_entries.clear();
    }
    // The UI state is shared by the whole test program: leave the window closed.
    void TearDown() override {
        ui.settings_open = false;
        ui.left_window = ui.right_window = WindowKind::Empty;
        ui.hotkey_capture.reset();
        ui.focused_field = -1;
        ui.scrollbar_drag = ScrollbarDrag{};
        ui.settings_block = SettingsPanelState{};
        ui.scroll.offset[34] = 0;
        ui.scroll.maximum[34] = 0;
        ui.clip_entries.clear();
    }
    void draw(float time = 1.0f, glm::vec2 cursor = {-100.0f, -100.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.clip_entries.clear();
        ui_panel_settings(ui, quads, regions, blockers, kSettingsScreenW, kSettingsScreenH, time, cursor.x, cursor.y);
        ui.click_regions = regions;
    }
    std::vector<const ClickRegion*> of_kind(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    // The value-row regions of one row id.
    std::vector<UiArgValueRow> set_row_args(uint8_t row) const {
        std::vector<UiArgValueRow> out;
        for (const ClickRegion* r : of_kind(UiActionKind::SettingsSetRow))
            if (const auto& a = std::get<UiArgValueRow>(r->action.args); a.row == row) out.push_back(a);
        return out;
    }
    void act(UiActionKind kind, UiActionArgs args = {}, float cursor_x = 0.0f) {
        dispatch_ui_action(ui, make_ui_action(kind, std::move(args)), cursor_x, 0.0f, world);
    }
    void settle_flags() {
        ui.settings_block.apply_pending = false;
        ui.settings_block.save_pending = false;
    }
};

TEST(SettingsWindowGeometry, CentredAndClamped) {
    struct Case {
        float sw, sh;
        UiRect expect;
    };
    const Case cases[] = {
        {1280, 720, {150, 28, 980, 664}},
        {800, 600, {12, 12, 780, 576}},
        {1920, 1080, {470, 208, 980, 664}},
        {640, 400, {12, 12, 780, 540}},  // smaller than the window: pinned 12 from the top left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh);
        const UiRect r = settings_window_rect(c.sw, c.sh);
        EXPECT_EQ(r.x, c.expect.x);
        EXPECT_EQ(r.y, c.expect.y);
        EXPECT_EQ(r.w, c.expect.w);
        EXPECT_EQ(r.h, c.expect.h);
    }
}

TEST(SettingsWindowRows, HeightsAndTexts) {
    static const ChoiceOption seven[7] = {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}, {5, "f"}, {6, "g"}};
    SettingsRowChoice c{6, 3, {}, "L", "D", seven};
    EXPECT_EQ(settings_row_height(c), 160.0f);
    c.lock_text = "locked";
    EXPECT_EQ(settings_row_height(c), 180.0f);
    c.columns = 0;  // counts as one column
    c.lock_text.reset();
    EXPECT_EQ(settings_row_height(c), 70.0f + 30.0f * 7);
    EXPECT_EQ(settings_row_height(SettingsRowPresets{}), 112.0f);
    EXPECT_EQ(settings_row_height(SettingsRowKeybindPair{}), 38.0f);

    struct Text {
        SliderFormat f;
        int32_t v;
        const char* text;
    };
    for (const Text& t : {Text{SliderFormat::Ev, -3, "-0.15 EV"}, {SliderFormat::Ev, 4, "+0.20 EV"},
                          {SliderFormat::Ev, 0, "+0.00 EV"}, {SliderFormat::Ev, -10, "-0.50 EV"},
                          {SliderFormat::Gamma, 220, "2.20"}, {SliderFormat::Gamma, 185, "1.85"},
                          {SliderFormat::Percent, 85, "85%"}}) {
        EXPECT_EQ(settings_slider_value_text(t.f, t.v), t.text);
    }

    struct Press {
        float cursor_x;
        int32_t min, max, step;
        int32_t expect;
    };
    // Track from x 100, 200 wide.
    for (const Press& p : {Press{200, -10, 10, 1, 0}, {50, -10, 10, 1, -10}, {900, -10, 10, 1, 10},
                           {151, 180, 260, 5, 200}, {300, 0, 100, 5, 100}, {100, 5, 5, 0, 5}}) {
        SCOPED_TRACE(p.cursor_x);
        EXPECT_EQ(settings_slider_value(p.cursor_x, UiArgSliderPress{100, 200, p.min, p.max, p.step, 0}), p.expect);
    }
}

TEST_F(SettingsWindow, EllipsizeKeepsWholeCharactersAndFallsBackToFour) {
    const std::string text = "Dynamic Resolution Scaling";
    const float full = ui_measure_text(ui.text_atlas, kTextStyleRegular, 12.0f, text);
    EXPECT_EQ(ui_ellipsize_to_width(ui, text, full, kTextStyleRegular, 12.0f), text);
    const std::string cut = ui_ellipsize_to_width(ui, text, full * 0.6f, kTextStyleRegular, 12.0f);
    ASSERT_GT(cut.size(), 7u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(text.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    EXPECT_LE(ui_measure_text(ui.text_atlas, kTextStyleRegular, 12.0f, cut), full * 0.6f);
    EXPECT_EQ(ui_ellipsize_to_width(ui, text, 3.0f, kTextStyleRegular, 12.0f), "Dyna") << "below any dotted prefix";
    EXPECT_EQ(ui_ellipsize_to_width(ui, "ABCD", 1.0f, kTextStyleRegular, 12.0f), "ABCD");
    // Multi-byte characters are never split: four characters of two bytes each.
    EXPECT_EQ(ui_ellipsize_to_width(ui, "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 2.0f, kTextStyleRegular, 12.0f),
              "\u00e9\u00e9\u00e9\u00e9");
    // A very long text is cut in reasonable time.
    const std::string long_text(10000, 'W');
    const std::string long_cut = ui_ellipsize_to_width(ui, long_text, 200.0f, kTextStyleRegular, 12.0f);
    EXPECT_LT(long_cut.size(), 100u);
    EXPECT_EQ(long_cut.substr(long_cut.size() - 3), "...");
}

TEST_F(SettingsWindow, EllipsizingForAFrameAllocatesNothing) {
    // The rows' descriptions are cut every frame the window is open: into a buffer of the caller.
    const std::string text = "Scales the render resolution to hold the frame-rate target of the display";
    const float full = ui_measure_text(ui.text_atlas, kTextStyleRegular, 12.0f, text);
    for (const float share : {1.0f, 0.6f, 0.2f, 0.01f}) {
        SCOPED_TRACE(share);
        const std::string owned = ui_ellipsize_to_width(ui, text, full * share, kTextStyleRegular, 12.0f);
        UiEllipsisBuffer buffer;
        test::g_allocations = 0;
        test::g_count_allocations = true;
        const std::string_view cut = ui_ellipsize_to_width_in(ui, text, full * share, kTextStyleRegular, 12.0f, buffer);
        test::g_count_allocations = false;
        EXPECT_EQ(test::g_allocations.load(), 0u);
        EXPECT_EQ(cut, owned);
    }
}

TEST_F(SettingsWindow, SearchQueries) {
    EXPECT_EQ(settings_search_query("   "), "");
    EXPECT_EQ(settings_search_query("  Bloom \t"), "Bloom");

    const ClientSettingsConfig s;
    auto search = [&](std::string_view q) {
        std::vector<SettingsRowDesc> rows;
        settings_search_rows(rows, q, s);
        return rows;
    };
    const auto hot = search("hot");
    ASSERT_EQ(hot.size(), 21u) << "the hotkey keywords hold \"hot\": all 39 actions";
    EXPECT_TRUE(std::holds_alternative<SettingsRowKeybindHeader>(hot[0]));
    EXPECT_FALSE(std::get<SettingsRowKeybindPair>(hot[20]).second_present);

    const auto preset = search("preset");
    ASSERT_EQ(preset.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<SettingsRowPresets>(preset[0]));

    EXPECT_TRUE(search("vsync").empty()) << "the label reads V-Sync";

    // Option labels and key names match; lock texts and slider end labels do not.
    const auto fresnel = search("fast fresnel");
    ASSERT_EQ(fresnel.size(), 1u);
    EXPECT_EQ(std::get<SettingsRowChoice>(fresnel[0]).row, 23);
    EXPECT_TRUE(search("locked to 100%").empty());
    EXPECT_TRUE(search("+0.50 ev").empty());
    const auto home = search("home");  // helper start / stop is bound to HOME
    ASSERT_EQ(home.size(), 2u);
    const auto& pair = std::get<SettingsRowKeybindPair>(home[1]);
    EXPECT_EQ(pair.first, 24);
    EXPECT_FALSE(pair.second_present);

    // Three matches pair up as (a, b), (c).
    const auto slot = search("skill bar slot 1");
    ASSERT_EQ(slot.size(), 2u);
    EXPECT_EQ(std::get<SettingsRowKeybindPair>(slot[1]).first, 0);

    // Odd key names are searched as they are, without harm.
    ClientSettingsConfig odd;
    odd.hotkeys.inventory = std::string(1000, 'Q');
    odd.hotkeys.character = "";
    odd.hotkeys.quests = "\u00c9T\u00c9";
    std::vector<SettingsRowDesc> rows;
    settings_search_rows(rows, "qqqq", odd);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<SettingsRowKeybindPair>(rows[1]).first, 10);
}

TEST_F(SettingsWindow, VisibilityAndWindowRegions) {
    ui.settings_open = false;
    draw();
    EXPECT_TRUE(quads.empty());
    ui.right_window = WindowKind::Settings;
    draw();
    EXPECT_FALSE(quads.empty()) << "a window slot shows it too";
    ui.auth.on_account_screens = true;
    draw();
    EXPECT_TRUE(quads.empty()) << "never over the account screens";
    ui.auth.on_account_screens = false;

    draw();
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].x, 150.0f);
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(regions[0].action.kind, UiActionKind::NoAction) << "registered first: the controls win";
    EXPECT_EQ(regions[0].w, 980.0f);
    for (UiActionKind k : {UiActionKind::SettingsClose, UiActionKind::SettingsResetSection,
                           UiActionKind::SettingsSaveAndClose, UiActionKind::SettingsResetAll,
                           UiActionKind::LogOutToLogin, UiActionKind::MenuSwitchCharacter,
                           UiActionKind::FocusTextField}) {
        EXPECT_EQ(of_kind(k).size(), 1u) << static_cast<int>(k);
    }
    EXPECT_EQ(of_kind(UiActionKind::SettingsToggleCategory).size(), 5u);
    EXPECT_TRUE(of_kind(UiActionKind::SettingsClearSearch).empty()) << "CLEAR is dimmed with an empty search";
    ui.settings_block.search_query = "x";
    draw();
    EXPECT_EQ(of_kind(UiActionKind::SettingsClearSearch).size(), 1u);
}

TEST_F(SettingsWindow, LockedOptionsAndSwitchValues) {
    ui.settings_block.selected_section = 0;
    ui.settings_block.settings.aa_mode = 2;
    draw();
    EXPECT_TRUE(set_row_args(18).empty()) << "the render scale is locked";
    EXPECT_EQ(set_row_args(17).size(), 5u);
    ui.settings_block.settings.aa_mode = 3;
    draw();
    EXPECT_FALSE(set_row_args(18).empty());

    ui.settings_block.selected_section = 1;
    ui.settings_block.settings.ssrtgi_enabled = true;
    ui.settings_block.settings.contact_shadows = false;
    draw();
    ASSERT_EQ(set_row_args(27).size(), 1u);
    EXPECT_EQ(set_row_args(27)[0].value, 0u) << "a switch that is on sends 0";
    EXPECT_EQ(set_row_args(30)[0].value, 1u);
    act(UiActionKind::SettingsSetRow, UiArgValueRow{0, 27});
    EXPECT_FALSE(ui.settings_block.settings.ssrtgi_enabled);
    EXPECT_TRUE(ui.settings_block.apply_pending);
    EXPECT_TRUE(ui.settings_block.save_pending);
    draw();
    EXPECT_EQ(set_row_args(27)[0].value, 1u) << "next frame it is off and sends 1";
}

TEST_F(SettingsWindow, RegionsScrolledOutOfViewAreDroppedAndClipped) {
    ui.settings_block.selected_section = 1;  // nine rows, taller than the viewport
    draw();
    const uint64_t max = ui.scroll.maximum[34];
    ASSERT_GT(max, 0u);
    EXPECT_EQ(of_kind(UiActionKind::DragScrollbarV).size(), 1u);
    ASSERT_EQ(ui.clip_entries.size(), 1u);
    const UiClipEntry clip = ui.clip_entries[0];
    EXPECT_EQ(clip.x, 150.0f + 256.0f);
    EXPECT_EQ(clip.y, 28.0f + 132.0f);
    EXPECT_EQ(clip.h, 664.0f - 207.0f);
    for (const ClickRegion& r : regions) {
        const bool list_action = r.action.kind == UiActionKind::SettingsSetRow;
        if (!list_action) continue;
        EXPECT_GE(r.y, clip.y);
        EXPECT_LE(r.y + r.h, clip.y + clip.h + 0.001f);
        EXPECT_GE(r.h, 0.5f);
    }
    EXPECT_FALSE(set_row_args(21).empty()) << "the first row is in view";
    EXPECT_TRUE(set_row_args(24).empty()) << "the last row is below the viewport";

    // Scrolled to the end: the shown offset eases there, the first row leaves the list.
    ui.scroll.offset[34] = max + 500;
    for (int i = 0; i < 200; ++i) draw(1.0f + 0.016f * static_cast<float>(i));
    EXPECT_EQ(ui.scroll.offset[34], max) << "the target is held to the maximum";
    EXPECT_EQ(ui.settings_block.scroll_position, static_cast<float>(max));
    EXPECT_TRUE(set_row_args(21).empty());
    EXPECT_FALSE(set_row_args(24).empty());
}

// The drawing puts each option of a choice row where the layout functions place it (the end-to-end
// cases click there), down the whole list and scrolled.
TEST_F(SettingsWindow, ChoiceOptionsAreDrawnWhereTheLayoutPlacesThem) {
    ui.settings_block.selected_section = 1;  // nine rows, taller than the viewport
    size_t checked = 0;
    for (const uint64_t scroll : {uint64_t{0}, uint64_t{140}}) {
        SCOPED_TRACE(scroll);
        ui.scroll.offset[34] = scroll;
        for (int i = 0; i < 200; ++i) draw(1.0f + 0.016f * static_cast<float>(i));
        ASSERT_EQ(ui.settings_block.scroll_position, static_cast<float>(scroll));
        const UiRect view = settings_list_view(settings_window_rect(kSettingsScreenW, kSettingsScreenH));
        const std::vector<SettingsRowDesc>& rows = ui.settings_block.rows;
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto* choice = std::get_if<SettingsRowChoice>(&rows[i]);
            const UiRect row = settings_row_rect(view, rows, i, ui.settings_block.scroll_position);
            if (!choice || choice->lock_text || row.y < view.y || row.y + row.h > view.y + view.h) continue;
            std::vector<const ClickRegion*> options;
            for (const ClickRegion* r : of_kind(UiActionKind::SettingsSetRow))
                if (std::get<UiArgValueRow>(r->action.args).row == choice->row) options.push_back(r);
            ASSERT_EQ(options.size(), choice->options.size()) << "row " << i;
            for (size_t k = 0; k < options.size(); ++k) {
                const UiRect cell = settings_choice_cell(row, *choice, k);
                EXPECT_NEAR(options[k]->x, cell.x, 0.5f) << "row " << i << ", option " << k;
                EXPECT_NEAR(options[k]->y, cell.y, 0.5f) << "row " << i << ", option " << k;
                EXPECT_NEAR(options[k]->w, cell.w, 1.0f);
                EXPECT_NEAR(options[k]->h, cell.h, 1.0f);
            }
            ++checked;
        }
    }
    EXPECT_GE(checked, 3u) << "choice rows in view";
}

TEST_F(SettingsWindow, ScrollEasesAndFollowsADraggedScrollbar) {
    ui.settings_block.selected_section = 1;
    draw(1.0f);
    ui.scroll.offset[34] = 200;
    draw(1.016f);
    const float after_one = ui.settings_block.scroll_position;
    EXPECT_GT(after_one, 0.0f);
    EXPECT_LT(after_one, 200.0f);
    // A long pause counts as at most 0.05 s.
    draw(9.0f);
    EXPECT_LT(ui.settings_block.scroll_position, 200.0f);
    ui.scrollbar_drag.axis = ScrollAxis::Vertical;
    ui.scrollbar_drag.region = 34;
    draw(9.016f);
    EXPECT_EQ(ui.settings_block.scroll_position, 200.0f);
}

TEST_F(SettingsWindow, SearchResultsReplaceTheSection) {
    ui.settings_block.selected_section = 5;
    ui.settings_block.search_query = "   ";
    draw();
    EXPECT_EQ(set_row_args(45).size(), 1u) << "spaces are no query: the section shows";

    ui.settings_block.search_query = "Preset";
    draw();
    EXPECT_EQ(of_kind(UiActionKind::SettingsApplyPreset).size(), 4u);
    EXPECT_TRUE(of_kind(UiActionKind::SettingsSetRow).empty());

    ui.settings_block.search_query = "vsync";
    draw();
    EXPECT_TRUE(of_kind(UiActionKind::SettingsSetRow).empty());
    EXPECT_TRUE(of_kind(UiActionKind::HotkeySelect).empty());
    EXPECT_EQ(ui.scroll.maximum[34], 0u);

    ui.settings_block.search_query = std::string(10000, 'e');
    draw();
    EXPECT_TRUE(of_kind(UiActionKind::SettingsSetRow).empty());
    ui.focused_field = 38;
    draw(2.0f);
    EXPECT_FALSE(quads.empty());
}

TEST_F(SettingsWindow, SliderDragAppliesOnMovesAndSavesOnRelease) {
    ui.settings_block.selected_section = 5;
    draw();
    const ClickRegion* master = nullptr;
    for (const ClickRegion* r : of_kind(UiActionKind::SettingsSliderPress))
        if (std::get<UiArgSliderPress>(r->action.args).row == 42) master = r;
    ASSERT_NE(master, nullptr);
    const auto press = std::get<UiArgSliderPress>(master->action.args);
    EXPECT_EQ(press.min, 0);
    EXPECT_EQ(press.max, 100);
    EXPECT_EQ(press.step, 5);

    settle_flags();
    act(UiActionKind::SettingsSliderPress, press, press.track_x + press.track_width * 0.5f);
    EXPECT_EQ(ui.settings_block.settings.master_vol, 50);
    EXPECT_TRUE(ui.settings_block.apply_pending);
    EXPECT_TRUE(ui.settings_block.save_pending) << "the press saves";
    EXPECT_EQ(ui.slider_drag.row, 42);

    settle_flags();
    ui_on_mouse_move(ui, press.track_x + press.track_width * 0.5f + 1.0f, 0.0f);
    EXPECT_FALSE(ui.settings_block.apply_pending) << "an unchanged value marks nothing";
    ui_on_mouse_move(ui, press.track_x + press.track_width * 0.8f, 0.0f);
    EXPECT_EQ(ui.settings_block.settings.master_vol, 80);
    EXPECT_TRUE(ui.settings_block.apply_pending);
    EXPECT_FALSE(ui.settings_block.save_pending) << "moves only apply";

    settle_flags();
    ui_end_mouse_drag(ui);
    EXPECT_TRUE(ui.settings_block.save_pending) << "the release saves once";
    EXPECT_EQ(ui.slider_drag.row, 255);
    settle_flags();
    ui_end_mouse_drag(ui);
    EXPECT_FALSE(ui.settings_block.save_pending);
}

TEST_F(SettingsWindow, KeybindCellsCaptureAndCancel) {
    ui.settings_block.selected_section = 7;
    draw();
    // The header, then pair rows 48 px apart: nine of them reach into the 457 px viewport, each
    // with a badge and a cell region per action.
    EXPECT_EQ(of_kind(UiActionKind::HotkeySelect).size(), 9u * 2 * 2);
    EXPECT_EQ(of_kind(UiActionKind::HotkeysResetDefaults).size(), 1u);

    act(UiActionKind::HotkeySelect, UiArgU8{3});
    EXPECT_EQ(ui.hotkey_capture, 3);
    act(UiActionKind::HotkeySelect, UiArgU8{5});
    EXPECT_EQ(ui.hotkey_capture, 5) << "another cell moves the capture";
    act(UiActionKind::HotkeySelect, UiArgU8{5});
    EXPECT_FALSE(ui.hotkey_capture) << "a second click on the listening cell cancels";

    act(UiActionKind::HotkeySelect, UiArgU8{0});
    EXPECT_TRUE(ui_close_topmost(ui));
    EXPECT_FALSE(ui.hotkey_capture) << "Escape ends the capture";
    EXPECT_TRUE(ui.settings_open) << "and leaves the window";

    act(UiActionKind::HotkeySelect, UiArgU8{0});
    act(UiActionKind::SettingsSelectSection, UiArgU64{2});
    EXPECT_FALSE(ui.hotkey_capture) << "changing section ends it";

    ui.settings_block.settings.hotkeys.inventory = "K";
    ui.hotkey_capture = 1;
    settle_flags();
    act(UiActionKind::HotkeysResetDefaults);
    EXPECT_EQ(ui.settings_block.settings.hotkeys, HotkeysConfig{});
    EXPECT_FALSE(ui.hotkey_capture);
    EXPECT_TRUE(ui.settings_block.save_pending);
}

TEST_F(SettingsWindow, OddStoredValuesAreShownWithoutHarm) {
    auto& live = ui.settings_block.settings;
    live.hotkeys.skill_slots[0] = "";
    live.hotkeys.skill_slots[1] = std::string(1000, 'K');
    live.hotkeys.skill_slots[2] = "\u00c4\u00d6";
    live.hotkeys.skill_slots[3] = "I";  // the same key as the inventory
    ui.settings_block.selected_section = 7;
    ui.settings_block.gpu_summary = std::string(300, 'G');
    draw();
    EXPECT_EQ(of_kind(UiActionKind::HotkeySelect).size(), 9u * 2 * 2);
    // An anti-aliasing mode no option stores, and values past their ranges, leave no option to click
    // twice and change nothing by being drawn.
    live.aa_mode = 4;
    live.scale_idx = 200;
    ui.settings_block.selected_section = 0;
    const ClientSettingsConfig before = live;
    draw();
    EXPECT_EQ(set_row_args(17).size(), 5u);
    EXPECT_EQ(live, before);
}

TEST_F(SettingsWindow, ToolbarAndFooterActions) {
    auto& s = ui.settings_block;
    s.selected_section = 5;
    s.search_query = "vol";
    s.settings.master_vol = 3;
    s.settings.window_mode = 2;
    settle_flags();
    act(UiActionKind::SettingsResetSection);
    EXPECT_EQ(s.settings.master_vol, 80) << "RESET acts on the section even while searching";
    EXPECT_EQ(s.settings.window_mode, 2);
    EXPECT_TRUE(s.save_pending);

    ui.focused_field = 38;
    ui.scroll.offset[34] = 40;
    act(UiActionKind::SettingsClearSearch);
    EXPECT_TRUE(s.search_query.empty());
    EXPECT_EQ(ui.focused_field, -1);
    EXPECT_EQ(ui.scroll.offset[34], 0u);

    settle_flags();
    act(UiActionKind::SettingsApplyPreset, UiArgU8{0});
    EXPECT_EQ(settings_detect_graphics_preset(s.settings), 0);
    EXPECT_TRUE(s.apply_pending && s.save_pending);

    // The title-bar close saves nothing; CLOSE saves even without a change.
    settle_flags();
    ui.right_window = WindowKind::Settings;
    ui.left_window = WindowKind::Inventory;
    act(UiActionKind::SettingsClose);
    EXPECT_FALSE(ui.settings_open);
    EXPECT_FALSE(s.save_pending);
    EXPECT_EQ(ui.right_window, WindowKind::Inventory) << "the first slot takes the second's kind";
    EXPECT_EQ(ui.left_window, WindowKind::Empty);
    ui.settings_open = true;
    act(UiActionKind::SettingsSaveAndClose);
    EXPECT_FALSE(ui.settings_open);
    EXPECT_TRUE(s.apply_pending && s.save_pending);
}

TEST_F(SettingsWindow, OpenOnKeybindingsStaysOnTheNextFrame) {
    ui.settings_open = false;
    ui.settings_block.selected_section = 2;
    ui.settings_block.category_expanded[4] = false;
    ui.settings_block.search_query = "fps";
    act(UiActionKind::OpenKeyBindings);
    EXPECT_TRUE(ui.settings_open);
    draw();
    draw();
    EXPECT_EQ(ui.settings_block.selected_section, 7u);
    EXPECT_TRUE(ui.settings_block.category_expanded[4]);
    EXPECT_TRUE(ui.settings_block.search_query.empty());
    EXPECT_FALSE(of_kind(UiActionKind::HotkeySelect).empty());

    // A tab asked for by number is applied by the next frame.
    ui.settings_block.selected_tab = 2;
    draw();
    EXPECT_EQ(ui.settings_block.selected_section, 4u);
    EXPECT_EQ(ui.settings_block.applied_tab, 2u);
}

TEST(SettingsWindowFooter, RestartLineAndAdapterName) {
    struct Case {
        uint8_t chosen, active;
        bool restart;
    };
    for (const Case& c : {Case{3, 1, true}, {3, 2, true}, {1, 2, true}, {2, 1, true}, {1, 1, false}, {2, 2, false},
                          {0, 1, false}, {0, 2, false}}) {
        EXPECT_EQ(settings_restart_needed(c.chosen, c.active), c.restart) << int(c.chosen) << " on " << int(c.active);
    }
    const std::string fifty(50, 'A');
    EXPECT_EQ(settings_adapter_line(fifty), std::string(44, 'A') + "..");
    EXPECT_EQ(settings_adapter_line(std::string(46, 'B')), std::string(46, 'B'));
    EXPECT_EQ(settings_adapter_line(std::string(47, 'C')), std::string(44, 'C') + "..");
    EXPECT_EQ(settings_adapter_line(""), "");
}

}  // namespace
}  // namespace zo
