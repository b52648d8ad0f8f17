#include "shader_ui/panels/settings_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shader_ui/panels/settings_rows_catalog.h"
#include "shader_ui/ui_state.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

std::optional<std::string_view> lock_of(const std::vector<SettingsRowDesc>& rows, uint8_t row_id) {
    for (const SettingsRowDesc& d : rows)
        if (const auto* c = std::get_if<SettingsRowChoice>(&d); c && c->row == row_id) return c->lock_text;
    ADD_FAILURE() << "row " << int(row_id) << " missing";
    return std::nullopt;
}

// Every row id a section shows, through its choices, sliders and switches.
std::set<int> row_ids(uint64_t section) {
    std::set<int> ids;
    for (const SettingsRowDesc& d : settings_section_rows(section, true, 0)) {
        if (const auto* c = std::get_if<SettingsRowChoice>(&d)) ids.insert(c->row);
        if (const auto* s = std::get_if<SettingsRowSlider>(&d)) ids.insert(s->row);
        if (const auto* t = std::get_if<SettingsRowToggles>(&d))
            for (const ToggleEntry& e : t->switches) ids.insert(static_cast<int>(e.row));
    }
    return ids;
}

TEST(SettingsCatalog, LocksFollowTheAntiAliasingModeAndHdr) {
    for (uint8_t aa = 0; aa <= 6; ++aa) {
        SCOPED_TRACE(int(aa));
        const bool locked = aa == 2 || aa == 5;
        EXPECT_EQ(lock_of(settings_section_rows(0, true, aa), 18).has_value(), locked);
        EXPECT_EQ(lock_of(settings_section_rows(2, true, aa), 9).has_value(), locked);
    }
    EXPECT_EQ(lock_of(settings_section_rows(0, true, 2), 18),
              "Locked to 100% Native while Native TAA (100%) or Off (Raw Native) is selected.");
    EXPECT_EQ(lock_of(settings_section_rows(3, false, 0), 13),
              "Enable HDR10 scRGB Output above to activate peak luminance scaling.");
    EXPECT_FALSE(lock_of(settings_section_rows(3, true, 0), 13));
}

TEST(SettingsCatalog, SectionsCoverEveryShownRowOnce) {
    std::set<int> all;
    size_t total = 0;
    for (uint64_t s = 0; s < 7; ++s) {
        const auto ids = row_ids(s);
        total += ids.size();
        all.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(total, all.size()) << "no row id shows in two sections";
    EXPECT_EQ(all.size(), 51u) << "rows 2 and 10 are shown by no section";
    EXPECT_FALSE(all.count(2));
    EXPECT_FALSE(all.count(10));
    EXPECT_EQ(*all.rbegin(), 52);

    const auto s0 = settings_section_rows(0, false, 0);
    ASSERT_EQ(s0.size(), 8u);
    EXPECT_TRUE(std::holds_alternative<SettingsRowPresets>(s0.front()));
    // The anti-aliasing options skip the retired mode 4.
    const auto& aa = std::get<SettingsRowChoice>(s0[2]);
    ASSERT_EQ(aa.options.size(), 5u);
    EXPECT_EQ(aa.options[4].value, 5);
    EXPECT_EQ(aa.options[4].name, "Off (Raw Native)");
}

TEST(SettingsCatalog, KeybindingListForSectionSevenAndAbove) {
    for (uint64_t section : {7ull, 8ull, 99ull, ~0ull}) {
        SCOPED_TRACE(section);
        const auto rows = settings_section_rows(section, false, 0);
        ASSERT_EQ(rows.size(), 21u);
        EXPECT_TRUE(std::holds_alternative<SettingsRowKeybindHeader>(rows[0]));
        const auto& first = std::get<SettingsRowKeybindPair>(rows[1]);
        EXPECT_EQ(first.first, 0);
        EXPECT_TRUE(first.second_present);
        EXPECT_EQ(first.second, 1);
        const auto& last = std::get<SettingsRowKeybindPair>(rows[20]);
        EXPECT_EQ(last.first, 38);
        EXPECT_FALSE(last.second_present);
    }
    EXPECT_EQ(settings_section_info(99).name, "Keybindings (39)");
    EXPECT_EQ(hotkey_action_label(0), "Skill Bar Slot 1");
    EXPECT_EQ(hotkey_action_label(10), "Inventory & Equipment");
    EXPECT_EQ(hotkey_action_label(37), "Emotes & Dances");
    EXPECT_EQ(hotkey_action_label(38), "Emote Radial Wheel (Hold)");
    EXPECT_EQ(hotkey_action_label(200), "Emote Radial Wheel (Hold)");
    EXPECT_EQ(hotkey_action_label(255), "Emote Radial Wheel (Hold)");
}

TEST(SettingsCatalog, SectionRowsAllocateNoText) {
    // One block for the list itself; every text is a view of constant data.
    for (uint64_t section = 0; section <= 7; ++section) {
        SCOPED_TRACE(section);
        test::g_allocations = 0;
        test::g_count_allocations = true;
        const auto rows = settings_section_rows(section, false, 5);
        test::g_count_allocations = false;
        EXPECT_EQ(test::g_allocations.load(), 1u);
        EXPECT_FALSE(rows.empty());
    }
}

TEST(SettingsRows, ValuesAreClampedToEachRowsRange) {
    struct Case {
        uint8_t row;
        int32_t set;
        int32_t expect;
    };
    const Case cases[] = {
        {17, 4, 4},      {17, 9, 5},    {17, -3, 0},   // aa_mode 0..5
        {14, -50, -10},  {14, 7, 7},    {14, 99, 10},  // brightness -10..10
        {15, 10, 80},    {15, 200, 125},               // contrast 80..125
        {16, 0, 180},    {16, 1000, 260},              // gamma 180..260
        {42, 101, 100},  {42, -1, 0},                  // master volume
        {6, 7, 6},       {41, 5, 4},    {0, 9, 3},     // resolution, time of day, back end
        {27, 7, 1},      {27, 0, 0},    {12, -1, 1},   // booleans become value != 0
        {2, 3, 1},       {10, 8, 2},                   // rows no section shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << int(c.row) << " <- " << c.set);
        ClientSettingsConfig s;
        settings_set_row(s, c.row, c.set);
        EXPECT_EQ(settings_row_value(s, c.row), c.expect);
    }
    // Ids of 53 and above name no row: they read 0 and change nothing.
    ClientSettingsConfig s;
    for (uint8_t row : {53, 99, 255}) {
        settings_set_row(s, row, 1);
        EXPECT_EQ(settings_row_value(s, row), 0);
    }
    EXPECT_EQ(s, ClientSettingsConfig{});
}

TEST(SettingsRows, AdjustWrapsOptionsStepsNumbersAndFlipsToggles) {
    struct Case { const char* name; uint8_t row; int32_t from, delta, expect; };
    const Case cases[] = {
        {"resolution wraps up", 6, 6, 1, 0},    {"resolution wraps down", 6, 0, -1, 6},
        {"aa_mode by -7", 17, 0, -7, 5},        {"aa_mode by +13", 17, 4, 13, 5},
        {"scale_idx does not wrap", 18, 5, 1, 5}, {"scale_idx down", 18, 0, -1, 0},
        {"gamma steps by 5", 16, 258, 1, 260},  {"gamma floor", 16, 180, -3, 180},
        {"contrast off the grid", 15, 83, 1, 88}, {"master volume", 42, 95, 1, 100},
        {"sharpness down", 32, 45, -2, 25},     {"brightness", 14, -9, -4, -10},
        {"huge delta", 42, 50, INT32_MAX, 100}, {"huge negative delta", 6, 3, INT32_MIN, 1},
        {"toggle with delta 0", 27, 0, 0, 1},   {"toggle back", 27, 1, -5, 0},
    };
    UiState ui = ui_state_new();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_set_row(ui, c.row, c.from);
        ASSERT_EQ(settings_row_value(ui, c.row), c.from);
        ui.settings_block.apply_pending = ui.settings_block.save_pending = false;
        ui.settings_block.status_text = "x";
        settings_adjust_row(ui, c.row, c.delta);
        EXPECT_EQ(settings_row_value(ui, c.row), c.expect);
        EXPECT_TRUE(ui.settings_block.apply_pending);
        EXPECT_TRUE(ui.settings_block.save_pending);
        EXPECT_EQ(ui.settings_block.status_text, "ALL CHANGES SAVED AUTOMATICALLY");
    }
}

TEST(SettingsRows, OnlyTheSavedSetTouchesFlagsAndStatus) {
    UiState ui = ui_state_new();
    SettingsPanelState& s = ui.settings_block;
    s.status_text = "before";
    settings_set_row(ui, 42, 30);
    EXPECT_EQ(settings_row_value(ui, 42), 30);
    EXPECT_FALSE(s.apply_pending);
    EXPECT_FALSE(s.save_pending);
    EXPECT_EQ(s.status_text, "before");
    settings_set_row_saved(ui, 42, 30);  // the value it already holds
    EXPECT_TRUE(s.apply_pending);
    EXPECT_TRUE(s.save_pending);
    EXPECT_EQ(s.status_text, "ALL CHANGES SAVED AUTOMATICALLY");
    // Set clamps option rows to their last option.
    settings_set_row(ui, 6, 9);
    EXPECT_EQ(settings_row_value(ui, 6), 6);
    settings_set_row(ui, 5, -4);
    EXPECT_EQ(settings_row_value(ui, 5), 0);
}

TEST(SettingsRows, PresetsApplyAndAreDetected) {
    for (uint8_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(int(p));
        ClientSettingsConfig s;
        settings_apply_graphics_preset(s, p);
        EXPECT_EQ(settings_detect_graphics_preset(s), p);
        s.rcas_sharpness_pct = 37;
        EXPECT_EQ(settings_detect_graphics_preset(s), p) << "sharpening is written but not compared";
        s.msaa_mode = 1;
        EXPECT_FALSE(settings_detect_graphics_preset(s));
    }
    EXPECT_EQ(settings_detect_graphics_preset(ClientSettingsConfig{}), 1) << "the defaults are MEDIUM";
    ClientSettingsConfig seven;
    settings_apply_graphics_preset(seven, 7);
    EXPECT_EQ(settings_detect_graphics_preset(seven), 3);

    ClientSettingsConfig low;
    settings_apply_graphics_preset(low, 0);
    EXPECT_EQ(low.aa_mode, 5);
    EXPECT_EQ(low.rcas_sharpness_pct, 90);
    EXPECT_FALSE(low.ssrtgi_enabled);

    ClientSettingsConfig ultra;
    settings_apply_graphics_preset(ultra, 9);  // 4 and above act as ULTRA
    EXPECT_EQ(settings_detect_graphics_preset(ultra), 3);
    EXPECT_TRUE(ultra.contact_shadows);

    ultra.msaa_mode = 1;
    EXPECT_FALSE(settings_detect_graphics_preset(ultra)) << "any MSAA matches no preset";
    ultra.msaa_mode = 0;
    ultra.bloom_mode = 3;
    EXPECT_FALSE(settings_detect_graphics_preset(ultra));
    // Keys outside the presets do not matter.
    ClientSettingsConfig medium;
    settings_apply_graphics_preset(medium, 1);
    medium.master_vol = 3;
    medium.window_mode = 2;
    EXPECT_EQ(settings_detect_graphics_preset(medium), 1);
}

TEST(SettingsRows, SectionResetTouchesOnlyThatSection) {
    ClientSettingsConfig s;
    s.master_vol = 5;            // section 5
    s.mute_in_bg = false;        // section 5
    s.window_mode = 2;           // section 2
    s.show_fps_hud = true;       // reset with section 2
    s.low_latency_mode = false;  // section 2
    s.gamma_x100 = 250;          // section 3
    s.hotkeys.inventory = "Z";
    s.remembered_login = "kept";
    s.tracked_quest_ids = std::vector<uint32_t>{7, 9};
    s.pinned_hud_shortcuts = {"market"};
    s.chat_visible_lines = 5;
    s.chat_show_zen = false;
    s.emote_wheel_slots[7] = 9;

    ClientSettingsConfig r = s;
    settings_reset_section(r, 5);
    EXPECT_EQ(r.master_vol, 80);
    EXPECT_TRUE(r.mute_in_bg);
    EXPECT_EQ(r.window_mode, 2);
    EXPECT_EQ(r.gamma_x100, 250);

    r = s;
    settings_reset_section(r, 2);
    EXPECT_EQ(r.window_mode, 1);
    EXPECT_FALSE(r.show_fps_hud);
    EXPECT_TRUE(r.low_latency_mode);
    EXPECT_EQ(r.master_vol, 5);

    r = s;
    settings_reset_section(r, 12);  // any section past 7: the hotkeys only
    EXPECT_EQ(r.hotkeys, HotkeysConfig{});
    EXPECT_EQ(r.master_vol, 5);

    r = s;
    settings_reset_section(r, 7);
    EXPECT_EQ(r.hotkeys, HotkeysConfig{});
    r.hotkeys = s.hotkeys;
    EXPECT_EQ(r, s) << "section 7 restores the bindings and nothing else";

    r = s;
    r.remember_login = false;
    r.remembered_password_obf = "v2:abcd";
    r.low_preset_v2_migrated = false;
    settings_reset_all(r);
    EXPECT_TRUE(r.show_fps_hud) << "the full reset keeps what the section reset clears";
    EXPECT_EQ(r.tracked_quest_ids, s.tracked_quest_ids);
    EXPECT_EQ(r.pinned_hud_shortcuts, s.pinned_hud_shortcuts);
    EXPECT_EQ(r.chat_visible_lines, 5u);
    EXPECT_FALSE(r.chat_show_zen);
    EXPECT_EQ(r.emote_wheel_slots[7], 9);
    EXPECT_TRUE(r.low_preset_v2_migrated);
    EXPECT_EQ(r.window_mode, 1);
    EXPECT_EQ(r.remembered_login, "kept");
    EXPECT_EQ(r.remembered_password_obf, "v2:abcd");
    EXPECT_FALSE(r.remember_login);
    EXPECT_EQ(r.master_vol, 80);
    EXPECT_EQ(r.hotkeys, HotkeysConfig{});
}

TEST(SettingsRows, NavigationSelectsSectionsCategoriesAndTabs) {
    UiState ui = ui_state_new();
    auto& s = ui.settings_block;
    s.search_query = "bloom";
    ui.scroll.offset[34] = 300;
    s.scroll_position = 120.0f;
    s.category_expanded = {false, false, false, false, false};

    settings_ui_select_section(ui, 3);
    EXPECT_EQ(s.selected_section, 3u);
    EXPECT_EQ(s.selected_tab, 0u);
    EXPECT_EQ(s.applied_tab, 0u);
    EXPECT_TRUE(s.category_expanded[1]);
    EXPECT_TRUE(s.search_query.empty());
    EXPECT_EQ(ui.scroll.offset[34], 0u);
    EXPECT_EQ(s.scroll_position, 0.0f);

    settings_ui_select_section(ui, 42);
    EXPECT_EQ(s.selected_section, 7u) << "sections above 7 act as 7";
    EXPECT_EQ(s.selected_tab, 3u);
    EXPECT_TRUE(s.category_expanded[4]);

    struct TabCase {
        uint64_t tab, section, category, stored;
    };
    for (const TabCase& c : {TabCase{0, 2, 1, 0}, {1, 0, 0, 1}, {2, 4, 2, 2}, {3, 5, 3, 3}, {9, 5, 3, 3}}) {
        SCOPED_TRACE(c.tab);
        s.category_expanded = {false, false, false, false, false};
        settings_ui_select_tab(ui, c.tab);
        EXPECT_EQ(s.selected_section, c.section);
        EXPECT_TRUE(s.category_expanded[c.category]);
        EXPECT_EQ(s.selected_tab, c.stored);
        EXPECT_EQ(s.applied_tab, c.stored);
    }

    // Closing a category keeps the section; opening one selects its first section.
    s.category_expanded = {true, true, true, true, true};
    settings_ui_select_section(ui, 6);
    s.search_query = "x";
    settings_ui_toggle_category(ui, 3);
    EXPECT_FALSE(s.category_expanded[3]);
    EXPECT_EQ(s.selected_section, 6u);
    EXPECT_EQ(s.search_query, "x");
    settings_ui_toggle_category(ui, 3);
    EXPECT_TRUE(s.category_expanded[3]);
    EXPECT_EQ(s.selected_section, 5u);
    EXPECT_TRUE(s.search_query.empty());
    settings_ui_toggle_category(ui, 5);  // no such category
    EXPECT_EQ(s.category_expanded, (std::array<bool, 5>{true, true, true, true, true}));
}

}  // namespace
}  // namespace zo
