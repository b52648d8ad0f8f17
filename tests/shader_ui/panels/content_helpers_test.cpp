#include "shader_ui/panels/content_helpers.h"

#include <gtest/gtest.h>

#include <memory>

#include "world_sim/world_state.h"

namespace zo {
namespace {

RiftCard card(uint16_t id, uint8_t rarity, uint8_t level) {
    RiftCard c;
    c.card_id = id;
    c.card_kind = rarity;
    c.level = level;
    return c;
}

std::vector<uint16_t> ids(const std::vector<RiftCard>& cards) {
    std::vector<uint16_t> out;
    for (const auto& c : cards) out.push_back(c.card_id);
    return out;
}

TEST(RiftCards, CatalogAndWeaponTest) {
    EXPECT_EQ(rift_card_catalog().size(), 49u);
    const RiftCardDef* d = rift_card_def(104);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "Runelord Ascension");
    EXPECT_EQ(rift_card_def(40), nullptr);
    EXPECT_TRUE(abyss_card_is_weapon_or_rune(38, "DEFENSE"));
    EXPECT_TRUE(abyss_card_is_weapon_or_rune(500, "GROUND RUNE"));
    EXPECT_FALSE(abyss_card_is_weapon_or_rune(35, "DEFENSE"));
    EXPECT_FALSE(abyss_card_is_weapon_or_rune(12, "orbit"));
}

TEST(RiftCards, ListSortsByRarityLevelThenId) {
    // Owned entries: level 0 and unknown ids give no card.
    const std::vector<RiftPair> owned = {{19, 3}, {5, 3}, {101, 1}, {12, 0}, {40, 2}, {150, 4}, {36, 5}};
    const auto list = abyss_card_list({}, owned);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{101, 5, 19, 36}));
    EXPECT_EQ(list[1].card_text_0, "Titan Nova");
    EXPECT_EQ(list[1].level, 3);
    EXPECT_EQ(list[1].max_level, 4);
    EXPECT_EQ(list[1].card_value_0, 0u);
    EXPECT_TRUE(abyss_card_list({}, {}).empty());

    // Server cards are taken as they come, then sorted; many cards (merge-sort range) keep the rule.
    std::vector<RiftCard> server;
    for (uint16_t i = 0; i < 40; ++i) server.push_back(card(static_cast<uint16_t>(100 - i), i % 4, static_cast<uint8_t>(i % 3)));
    const auto sorted = abyss_card_list(server, owned);
    ASSERT_EQ(sorted.size(), 40u);
    for (size_t i = 1; i < sorted.size(); ++i) {
        const auto& a = sorted[i - 1];
        const auto& b = sorted[i];
        const bool ordered = a.card_kind > b.card_kind || (a.card_kind == b.card_kind && a.level > b.level) ||
                             (a.card_kind == b.card_kind && a.level == b.level && a.card_id < b.card_id);
        EXPECT_TRUE(ordered) << i;
    }
}

TEST(ContentHelpers, StyleColoursAndWindowRects) {
    EXPECT_EQ(cosmetic_fx_style("ROYAL"), glm::vec4(0.96f, 0.78f, 0.42f, 1.0f));
    EXPECT_EQ(cosmetic_fx_style("GLITCH FX"), glm::vec4(0.22f, 0.94f, 1.0f, 1.0f));
    EXPECT_EQ(cosmetic_fx_style("royal"), glm::vec4(0.76f, 0.72f, 0.64f, 1.0f));

    struct ShopCase {
        float w, h;
        UiRect r;
    };
    for (const ShopCase c : {ShopCase{1920, 1080, {26, 90, 1018, 964}}, ShopCase{2560, 1440, {36, 100, 1040, 1304}},
                             ShopCase{800, 600, {18, 82, 640, 500}}}) {
        const UiRect r = cashshop_window_layout(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.w, c.r.w) << c.w;
        EXPECT_EQ(r.h, c.r.h) << c.w;
    }
    const SidePanelOrigin m = ui_side_panel_origin(255, 255, 1280, 720);
    EXPECT_EQ(m.x, 262);
    EXPECT_EQ(m.y, 66);
    // Both slots taken on a narrow screen: free = 780, x = min(262, 12) = 12.
    const SidePanelOrigin n = ui_side_panel_origin(0, 1, 1280, 720);
    EXPECT_EQ(n.free_width, 780);
    EXPECT_EQ(n.x, 12);
    EXPECT_EQ(ui_side_panel_origin(0, 255, 1920, 1080).x, 582);
}

TEST(ContentHelpers, QuestFilterAutostatsAndStrings) {
    EXPECT_TRUE(catalog_quest_category("Continental", 2));
    EXPECT_FALSE(catalog_quest_category("Continental Trip", 2));
    EXPECT_TRUE(catalog_quest_category("world boss", 2));
    EXPECT_TRUE(catalog_quest_category("Main Story", 3));
    EXPECT_TRUE(catalog_quest_category("daily chores", 1));
    EXPECT_FALSE(catalog_quest_category("Main Story", 1));
    EXPECT_TRUE(catalog_quest_category("anything", 0));
    EXPECT_TRUE(catalog_quest_category("anything", 9));

    std::array<std::string, 5> texts{"a", "b", "c", "d", "e"};
    ui_sync_autostat_inputs(texts, {10, 0, 30, 40, 50}, 2);
    EXPECT_EQ(texts, (std::array<std::string, 5>{"10", "", "c", "40", "50"}));
    ui_sync_autostat_inputs(texts, {1, 2, 3, 4, 0}, std::nullopt);
    EXPECT_EQ(texts, (std::array<std::string, 5>{"1", "2", "3", "4", ""}));

    auto world = std::make_unique<WorldState>();
    world->retracted_chat_seqs = {7, 9};
    EXPECT_FALSE(ui_recent_id_seen(*world, 9));
    EXPECT_TRUE(ui_recent_id_seen(*world, 8));

    EXPECT_TRUE(ui_str_eq_ignore_ascii_case("HeRo", "hero"));
    EXPECT_FALSE(ui_str_eq_ignore_ascii_case("hero", "heros"));
    EXPECT_FALSE(ui_str_eq_ignore_ascii_case("\xC3\x89", "\xC3\xA9"));  // only ASCII letters fold
    EXPECT_TRUE(ui_is_estate_keyword("ESTATE"));
    EXPECT_FALSE(ui_is_estate_keyword("estates"));
}

}  // namespace
}  // namespace zo
