// A graphics setting changed in the world, offline on the sample content: the sun shadows turned on
// in the settings window and off again. Each change builds its pipelines while the frames go on
// (the window answers the pointer meanwhile), then switches, and the saved settings hold the new
// level. The places clicked come from the window's own layout functions; the pictures go to
// test_tmp/e2e_shots/play/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "e2e/play_fixture.h"
#include "shader_ui/panels/settings_window/settings_row_widgets.h"
#include "shader_ui/panels/settings_window/settings_window.h"

namespace zo::e2e {
namespace {

constexpr std::string_view kShadowRowLabel = "Sun Shadow Maps";
constexpr std::string_view kBuildingBehind = "Settings change: its pipelines build behind the frames";
constexpr std::string_view kBuiltBehind = "Settings change's pipelines built behind the frames";
constexpr std::string_view kSwitched = "memory given back after a settings change";
constexpr std::string_view kWarmedBehind = "the world's frame after a settings change warmed";
constexpr std::string_view kCpuDevice = "[GPU] CPU adapter";
// Logged only where the loading screen was held in the world: it is made again for the frames that
// draw it (the warm-up's, saying what it prepares) and released again once they are over.
constexpr std::string_view kLoadingScreenReleased = "memory given back with the loading screen released in the world";

// The pixels a layout rectangle covers whole.
Box covered(UiRect r) {
    return {static_cast<int>(std::ceil(r.x)), static_cast<int>(std::ceil(r.y)), static_cast<int>(std::floor(r.x + r.w)),
            static_cast<int>(std::floor(r.y + r.h))};
}

// Where the settings window on the 1280x720 screen draws the shadow row's section in its sidebar,
// another section's entry (which lights under the pointer), and the row's options by value.
struct ShadowRowPlaces {
    Box section_entry;
    Box other_entry;
    Box option_cells[3];
};

std::optional<ShadowRowPlaces> shadow_row_places() {
    const UiRect window = settings_window_rect(1280.0f, 720.0f);
    const ClientSettingsConfig defaults{};
    std::vector<SettingsRowDesc> rows;
    for (uint8_t section = 0; section < kSettingsKeybindSection; ++section) {
        rows.clear();
        settings_section_rows_into(rows, section, defaults.hdr10_scrgb, defaults.aa_mode);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto* choice = std::get_if<SettingsRowChoice>(&rows[i]);
            if (!choice || choice->label != kShadowRowLabel || choice->options.size() != 3) continue;
            ShadowRowPlaces at;
            SettingsSidebarItems items;
            const size_t count = settings_sidebar_items(window, SettingsPanelState{}.category_expanded, items);
            bool found = false, other = false;
            for (size_t k = 0; k < count; ++k) {
                if (items[k].header) continue;
                if (items[k].index == section) {
                    at.section_entry = covered(items[k].rect);
                    found = true;
                } else if (!other) {
                    at.other_entry = covered(items[k].rect);
                    other = true;
                }
            }
            if (!found || !other) return std::nullopt;
            const UiRect row = settings_row_rect(settings_list_view(window), rows, i, 0.0f);
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t value = choice->options[k].value;
                if (value > 2) return std::nullopt;
                at.option_cells[value] = covered(settings_choice_cell(row, *choice, k));
            }
            return at;
        }
    }
    return std::nullopt;
}

TEST_F(ClientPlay, ASettingsChangeInTheWorldKeepsTheFramesGoingAndSwitches) {
    using namespace at720;
    const auto at = shadow_row_places();
    ASSERT_TRUE(at) << "no \"" << kShadowRowLabel << "\" row of three options in the settings window's sections";
    stage_offline();
    launch_client();
    ASSERT_TRUE(play_into_world("player1", "secret1", "Aldric"));

    click(kSettingsButton);
    ASSERT_TRUE(wait_for_screen("settings_open",
                                [](const Rgb8Image& s) { return count_pixels(s, kSettingsCloseButton, gold) >= 1500; },
                                kReactBound));
    // The selected section's entry carries a gold bar along its left edge.
    const Box bar{at->section_entry.x0, at->section_entry.y0 + 2, at->section_entry.x0 + 2, at->section_entry.y1 - 2};
    click(at->section_entry);
    const auto section_shown = wait_for_screen(
        "shadow_section", [&](const Rgb8Image& s) { return count_pixels(s, bar, gold) >= 30; }, kReactBound,
        [&](const Rgb8Image& s) { return fmt::format("{} gold pixels of the entry's bar", count_pixels(s, bar, gold)); });
    ASSERT_TRUE(section_shown);
    // Another section's entry lights its name under the pointer (the pale title colour, which no
    // pixel of it shows without the pointer).
    const auto pale = [](Rgb p) { return std::min({p.r, p.g, p.b}) >= 215; };
    const auto lit = [&](const Rgb8Image& s) { return count_pixels(s, at->other_entry, pale) >= 20; };
    const auto unlit = [&](const Rgb8Image& s) { return count_pixels(s, at->other_entry, pale) < 5; };
    const auto describe_entry = [&](const Rgb8Image& s) {
        return fmt::format("{} pale pixels of the other entry", count_pixels(s, at->other_entry, pale));
    };
    EXPECT_TRUE(unlit(*section_shown)) << describe_entry(*section_shown);
    // A change while the world's own pipelines still build in the background waits for that build
    // before its own starts: the case changes the settings after it, so each change starts building
    // at once.
    ASSERT_TRUE(wait_until([&] { return log_has("World pipelines built in the background"); }, kWorldBound)) << log();

    // A software device starts with the shadows off; on, then off again.
    const std::filesystem::path saved = run_dir / "settings.json";
    const auto change_to = [&](int level) {
        SCOPED_TRACE(fmt::format("shadow level {}", level));
        const size_t building = log_count(kBuildingBehind), built = log_count(kBuiltBehind),
                     switched = log_count(kSwitched), warmed = log_count(kWarmedBehind),
                     released = log_count(kLoadingScreenReleased);
        click(at->option_cells[level]);
        ASSERT_TRUE(wait_until([&] { return log_count(kBuildingBehind) > building; }, kReactBound))
            << "the change did not build behind the frames\n" << log();
        // While it builds, the window follows the pointer: off the other entry, then onto it.
        ASSERT_TRUE(wait_for_screen(
            fmt::format("pointer_off_{}", level), unlit, kReactBound,
            describe_entry));
        ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(at->other_entry.cx()),
                             std::to_string(at->other_entry.cy())}));
        const auto on = wait_for_screen(fmt::format("pointer_on_{}", level), lit, kReactBound, describe_entry);
        ASSERT_TRUE(on);
        std::printf("[play] %s\n", describe_entry(*on).c_str());
        // The window answered the pointer before the change's pipelines were ready.
        EXPECT_EQ(log_count(kBuiltBehind), built) << "the hover came only after the build\n" << log();
        ASSERT_TRUE(wait_until([&] { return log_count(kSwitched) > switched; }, kWorldBound))
            << "the change never switched\n" << log();
        std::printf("[play] %s\n", log_lines(kBuiltBehind).back().c_str());
        // On a device without a GPU the new pipelines warm behind the loading line before they are
        // shown, the loading screen made again for it and released after it.
        if (log_has(kCpuDevice)) {
            EXPECT_TRUE(wait_until([&] { return log_count(kWarmedBehind) > warmed; }, kWorldBound))
                << "the new pipelines were not warmed before they were shown\n" << log();
            EXPECT_TRUE(wait_until([&] { return log_count(kLoadingScreenReleased) > released; }, kWorldBound))
                << "no loading screen over the warm-up\n" << log();
        }
        const std::string value = fmt::format("\"shadow_quality\": {}", level);
        EXPECT_TRUE(wait_until([&] { return read_text_file(saved).find(value) != std::string::npos; }, kReactBound))
            << read_text_file(saved);
        // The window is drawn again over the new look once its frames have warmed behind the
        // loading screen.
        EXPECT_TRUE(wait_for_screen(
            fmt::format("switched_{}", level),
            [](const Rgb8Image& s) { return count_pixels(s, kSettingsCloseButton, gold) >= 1500; }, kWorldBound));
    };
    change_to(1);
    change_to(0);

    click(kSettingsCloseCross);
    ASSERT_TRUE(wait_for_screen(
        "settings_closed",
        [](const Rgb8Image& s) { return count_pixels(s, kSettingsCloseButton, gold) < 500 && hud_drawn(s); },
        kReactBound));
    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    EXPECT_NE(read_text_file(saved).find("\"shadow_quality\": 0"), std::string::npos) << read_text_file(saved);
}

}  // namespace
}  // namespace zo::e2e
