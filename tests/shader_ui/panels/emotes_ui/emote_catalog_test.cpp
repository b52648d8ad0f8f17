#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/text_formatters.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include <fmt/format.h>

namespace zo {
namespace {

TEST(EmoteCatalog, SectionsListEveryDanceOnceInDisplayOrder) {
    std::array<int, kDanceDefCount> seen{};
    size_t n = 0;
    for (const DanceSection& s : dance_sections())
        for (uint8_t d : s.dances) {
            ASSERT_LT(d, kDanceDefCount);
            ++seen[d];
            EXPECT_EQ(dance_display_order()[n++], d);
        }
    for (size_t d = 0; d < seen.size(); ++d) EXPECT_EQ(seen[d], 1) << "dance " << d;
    // Each section holds one category, at the price its label names.
    for (const DanceSection& s : dance_sections())
        for (uint8_t d : s.dances) {
            EXPECT_EQ(dance_def(d)->category, dance_def(s.dances[0])->category) << s.title;
            EXPECT_EQ(s.price_label, ui_format_thousands(dance_def(d)->price) + " VC") << s.title;
        }
}

TEST(EmoteCatalog, RowsCarryTheirIndexCodeAndTheirCategorysPrice) {
    struct Case { std::string_view category; uint64_t price; };
    const Case prices[] = {{"GROOVE", 900}, {"VIRAL", 1500}, {"HYPE", 2200}, {"ICONIC", 3000}};
    for (uint8_t i = 0; i < kDanceDefCount; ++i) {
        const DanceDef& d = *dance_def(i);
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.index, i);
        EXPECT_EQ(d.code, fmt::format("DANCE {:02}", i + 1));
        EXPECT_EQ(d.clip, dance_clip_keys()[i]);
        bool priced = false;
        for (const Case& c : prices) priced |= c.category == d.category && c.price == d.price;
        EXPECT_TRUE(priced) << d.category << " " << d.price;
    }
    EXPECT_EQ(dance_def(44), nullptr);
    EXPECT_EQ(dance_def(21)->name, "The Floss");
    EXPECT_EQ(dance_def(21)->seconds, 3.2f);
}

TEST(EmoteCatalog, Availability) {
    struct Case { uint8_t id; uint64_t owned; bool available; };
    const Case cases[] = {
        {255, ~uint64_t{0}, false}, {51, ~uint64_t{0}, false}, {6, 0, true},   {0, 0, true},
        {7, 1, true},                {7, 2, false},              {50, uint64_t{1} << 43, true},
        {50, ~(uint64_t{1} << 43), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("id {} mask {:x}", c.id, c.owned));
        EXPECT_EQ(emote_available(c.id, c.owned), c.available);
    }
    // Bits 44..63 are no dances.
    EXPECT_EQ(owned_dance_count(~uint64_t{0}), 44);
    EXPECT_EQ(owned_dance_count(~uint64_t{0} << 44), 0);
}

TEST(EmoteCatalog, LabelsByIdRange) {
    struct Case { uint8_t id; std::string_view name, kind; bool present; };
    const Case cases[] = {
        {0, "Greeting Bow", "FREE", true}, {6, "Heroic Pose", "FREE", true},   {7, "Running Man", "GROOVE", true},
        {28, "The Floss", "ICONIC", true}, {50, "Take The L", "ICONIC", true}, {51, "", "", false},
        {255, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto label = emote_label(c.id);
        ASSERT_EQ(label.has_value(), c.present);
        if (!label) continue;
        EXPECT_EQ(label->name, c.name);
        EXPECT_EQ(label->kind, c.kind);
    }
}

TEST(EmoteCatalog, OnlyTheExactCategoryTextsHaveTheirOwnColour) {
    const glm::vec3 fallback{0.88f, 0.76f, 0.54f};
    struct Case { std::string_view category; glm::vec3 colour; };
    const Case cases[] = {
        {"HYPE", {0.76f, 0.54f, 1.0f}}, {"VIRAL", {0.44f, 0.88f, 0.96f}}, {"ICONIC", {1.0f, 0.44f, 0.36f}},
        {"GROOVE", fallback},           {"hype", fallback},               {"", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(dance_category_colour(c.category), c.colour);
    }
    EXPECT_EQ(emote_colour(3), kFreeEmoteColour);
    EXPECT_EQ(emote_colour(255), kFreeEmoteColour);
    EXPECT_EQ(emote_colour(7 + 21), glm::vec3(1.0f, 0.44f, 0.36f));
}

}  // namespace
}  // namespace zo
