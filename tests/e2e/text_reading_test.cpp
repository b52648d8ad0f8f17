// The text reader the end-to-end cases read chat and HUD lines with: strips captured from the
// client (the chat's last row, the action bar's level line, a loot label and the scaled Inventory's
// zen figure at 1280x720) and strips drawn here from the same glyphs over a noisy background.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include <stb_image.h>

#include "e2e/text_reading.h"

namespace zo::e2e {
namespace {

Rgb8Image load_fixture(const std::string& name) {
    const auto path = source_dir() / "tests" / "e2e" / "fixtures" / name;
    int w = 0, h = 0, n = 0;
    uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    EXPECT_NE(data, nullptr) << path;
    Rgb8Image out;
    if (!data) return out;
    out.width = uint32_t(w), out.height = uint32_t(h);
    out.pixels.assign(data, data + size_t(w) * h * 3);
    stbi_image_free(data);
    return out;
}

Box whole(const Rgb8Image& s) { return {0, 0, int(s.width), int(s.height)}; }

TEST(TextReading, ReadsCapturedLinesAndRejectsNearMisses) {
    struct Case {
        const char* fixture;
        const char* text;
        TextLook look;
        int clear;
        bool read;
    };
    const Case cases[] = {
        {"chat_row_picked_up.png", "Picked up 250 Zen", kChatText, 4, true},
        {"chat_row_picked_up.png", "Picked up 260 Zen", kChatText, 4, false},
        {"chat_row_picked_up.png", "Picked up 250 Zer", kChatText, 4, false},
        {"chat_row_picked_up.png", "Picked up 25 Zen", kChatText, 4, false},
        {"chat_row_picked_up.png", "Picked up 2500 Zen", kChatText, 4, false},
        {"chat_row_picked_up.png", "Picked up 250 Ze", kChatText, 4, false},  // a line that goes on
        {"chat_row_picked_up.png", "Picked up 250 Zen", kHudLevelText, 4, false},  // another face and size
        {"chat_row_other_player.png", "Mirelle: Anyone for the hill giant?", kChatText, 4, true},
        {"chat_row_other_player.png", "Mirella: Anyone for the hill giant?", kChatText, 4, false},
        {"chat_row_other_player.png", "Mirelle: Anyone for the hill giant!", kChatText, 4, false},
        {"chat_row_other_player.png", "Picked up 250 Zen", kChatText, 4, false},
        {"hud_level_line_before.png", "LV. 10", kHudLevelText, 2, true},
        {"hud_level_line_before.png", "33.33%", kHudLevelText, 2, true},
        {"hud_level_line_before.png", "37.33%", kHudLevelText, 2, false},
        {"hud_level_line_before.png", "LV. 18", kHudLevelText, 2, false},
        {"hud_level_line_after.png", "37.33%", kHudLevelText, 2, true},
        {"hud_level_line_after.png", "33.33%", kHudLevelText, 2, false},
        {"hud_level_line_after.png", "37.38%", kHudLevelText, 2, false},
        // A ground loot's label over the world.
        {"loot_label_250_zen.png", "250 Zen", kLootLabelText, 4, true},
        {"loot_label_250_zen.png", "260 Zen", kLootLabelText, 4, false},
        {"loot_label_250_zen.png", "250 Zer", kLootLabelText, 4, false},
        {"loot_label_250_zen.png", "2,500 Zen", kLootLabelText, 4, false},
        // The Inventory's zen figure, its window drawn at (720 - 12) / 800 of its size.
        {"inventory_zen_5250.png", "5,250", inventory_zen_text(0.885f), 3, true},
        {"inventory_zen_5250.png", "5,260", inventory_zen_text(0.885f), 3, false},
        {"inventory_zen_5250.png", "5,350", inventory_zen_text(0.885f), 3, false},
        {"inventory_zen_5250.png", "6,250", inventory_zen_text(0.885f), 3, false},
        {"inventory_zen_5250.png", "5,25", inventory_zen_text(0.885f), 3, false},
        {"inventory_zen_5250.png", "5,250", inventory_zen_text(1.0f), 3, false},  // as if drawn unscaled
    };
    for (const Case& c : cases) {
        const Rgb8Image strip = load_fixture(c.fixture);
        const TextReading r = read_text(strip, whole(strip), c.text, c.look, c.clear);
        std::printf("%-28s %-40s %s\n", c.fixture, c.text, r.describe().c_str());
        EXPECT_EQ(r.read, c.read) << c.fixture << ": \"" << c.text << "\" " << r.describe();
    }
}

// A strip of the chat's look drawn from the reader's own coverage, blended as the UI blends it over
// a noisy panel (dark, or a row's lighter highlight), at a place the reader must find. The reader
// takes the background under a run to be even, as a chat row or the action bar is.
Rgb8Image drawn_strip(const ExpectedText& drawn, int at_x, int at_y, uint32_t seed, int under = 30) {
    Rgb8Image s{300, 22, {}};
    s.pixels.resize(size_t(s.width) * s.height * 3);
    std::mt19937 noise(seed);
    std::uniform_int_distribution<int> jitter(-14, 14);
    for (int y = 0; y < int(s.height); ++y)
        for (int x = 0; x < int(s.width); ++x) {
            const int mx = x - at_x, my = y - at_y;
            const bool on = mx >= 0 && my >= 0 && mx < drawn.mask.width && my < drawn.mask.height;
            const float c = on ? drawn.coverage[size_t(my) * drawn.mask.width + mx] : 0.0f;
            const int base = under + static_cast<int>(c * float(225 - under));
            for (int k = 0; k < 3; ++k)
                s.pixels[(size_t(y) * s.width + x) * 3 + k] = uint8_t(std::clamp(base + jitter(noise), 0, 255));
        }
    return s;
}

TEST(TextReading, FindsDrawnTextWhereItLiesThroughNoise) {
    const ExpectedText line = render_expected_text("Picked up 250 Zen", kChatText);
    ASSERT_GT(line.mask.width, 60);
    ASSERT_EQ(line.glyph_columns.size(), 14u) << "one inked glyph a letter or digit, none for spaces";
    for (const auto& [x, y, under] : {std::tuple{3, 2, 30}, {57, 5, 120}, {170, 9, 30}}) {
        const Rgb8Image s = drawn_strip(line, x, y, uint32_t(x), under);
        const TextReading r = read_text(s, whole(s), line);
        EXPECT_TRUE(r.read) << r.describe();
        EXPECT_EQ(r.x, x);
        EXPECT_EQ(r.y, y);
        EXPECT_FALSE(read_text(s, whole(s), "Picked up 260 Zen", kChatText).read);
    }
    // A longer line does not read as its start, nor a blank strip as anything.
    const Rgb8Image longer = drawn_strip(render_expected_text("Picked up 250 Zenith", kChatText), 20, 4, 7);
    EXPECT_FALSE(read_text(longer, whole(longer), line).read);
    const Rgb8Image blank = drawn_strip(ExpectedText{}, 0, 0, 9);
    EXPECT_FALSE(read_text(blank, whole(blank), line).read);
    // A line wider than the area cannot be read in it.
    const Rgb8Image s = drawn_strip(line, 10, 3, 3);
    EXPECT_FALSE(read_text(s, {10, 0, 10 + line.mask.width - 1, 22}, line).read);
}

}  // namespace
}  // namespace zo::e2e
