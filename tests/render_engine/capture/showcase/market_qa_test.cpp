// The trading review series without a GPU: the records and balances it stages, the seven bosses
// and their spawn numbers, the market and bag demos offline and what server-fed lists keep online,
// the sell slot, the dragon camera and its fallback, and the heal skill's removal.
#include <gtest/gtest.h>

#include <memory>

#include "render_engine/capture/showcase/market_qa.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kMarketQaGrid = 256 * 256;

ItemRecord market_qa_bag_item(std::string uid, uint16_t slot) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.location = kItemBag;
    r.slot = slot;
    r.kind = 1;
    r.type_id = 101;
    return r;
}

struct MarketQaStaging : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;

    void SetUp() override {
        e.world.map.attributes.assign(kMarketQaGrid, 0);
        e.world.map.heights.assign(kMarketQaGrid, 2.0f);
    }
    void stage_through(uint32_t last) {
        stage_market_qa_world(e);
        for (uint32_t shot = 1; shot <= last; ++shot) {
            stage_market_qa_shot(e, shot);
            stage_market_qa_after_tick(e, shot);
        }
    }
};

TEST_F(MarketQaStaging, SevenBossesFromTheCaptureSpawnInTableOrder) {
    stage_market_qa_world(e);
    const auto& list = e.world.entities.entities;
    ASSERT_EQ(list.size(), kMarketQaMonsterCount);
    struct Boss {
        int32_t id, monster;
        float scale, x, y;
    };
    const Boss bosses[kMarketQaMonsterCount] = {{8801, 13, 1.05f, 172, 124}, {8802, 12, 0.78f, 170, 125},
                                                {8803, 10, 1.45f, 169, 123}, {8804, 9, 0.92f, 168, 126},
                                                {8805, 14, 1.65f, 174, 125}, {8806, 16, 1.22f, 175, 126},
                                                {8807, 11, 1.18f, 174, 122}};
    for (size_t i = 0; i < kMarketQaMonsterCount; ++i) {
        const WorldEntity& m = list[i];
        EXPECT_EQ(m.id, bosses[i].id) << i;
        EXPECT_EQ(m.type_id, bosses[i].monster) << i;
        EXPECT_FLOAT_EQ(m.scale, bosses[i].scale) << i;
        EXPECT_EQ(m.level, 80) << i;
        EXPECT_EQ(m.max_hp, 25000) << i;
        EXPECT_FLOAT_EQ(m.facing, 0.0f) << "facing direction 1 is yaw 0";
    }
    EXPECT_EQ(list[2].code_name, "SkeletonKing");
}

TEST_F(MarketQaStaging, OfflineTheDemoMarketAndBagFillInAndTheStagedBalancesStay) {
    stage_market_qa_world(e);
    const PlayerRecord& r = e.world.local_player;
    EXPECT_EQ(r.vcoin, 4850) << "the demo's starting balance is not applied over a staged one";
    EXPECT_EQ(r.value_82, 1620);
    EXPECT_EQ(r.qesh, 24900);
    EXPECT_EQ(r.zen, 128'500'000);
    EXPECT_EQ(r.jewel_bank[0], 64u);
    EXPECT_EQ(r.jewel_bank[10], 5u);
    EXPECT_EQ(r.hp, 650);
    EXPECT_EQ(r.max_hp, 650);
    ASSERT_EQ(e.world.market_listings.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(e.world.market_listings[i].listing_id, 108 - i);
    ASSERT_FALSE(e.world.inventory.empty());
    EXPECT_EQ(e.world.inventory.front().uid, "offline_bag_wing_storm");

    ASSERT_EQ(e.world.event_tracker.size(), 4u);
    EXPECT_EQ(e.world.event_tracker[3].spawn_lines.size(), 3u);
    EXPECT_EQ(e.world.event_tracker[0].seconds_to_change, 538u);
    for (const EventTrackerEntry& inv : e.world.event_tracker) {
        EXPECT_TRUE(inv.active);
        for (const EventTrackerLine& l : inv.spawn_lines) EXPECT_EQ(l.map_name, "Varneth");
    }

    for (uint32_t shot = 1; shot <= 5; ++shot) stage_market_qa_shot(e, shot);
    EXPECT_EQ(e.ui.market_sale_item, "offline_bag_wing_storm");
    EXPECT_EQ(e.ui.text_inputs.market_price, "350");
    EXPECT_EQ(e.ui.actions.market_sale_currency, 1);
}

TEST_F(MarketQaStaging, OnlineServerListsAreKeptAndAnEmptyBagLeavesTheSellSlotEmpty) {
    e.world.net.cached_online = 1;
    MarketListing listing;
    listing.listing_id = 7;
    e.world.market_listings = {listing};
    ItemRecord worn = market_qa_bag_item("worn", 0);
    worn.location = 0;
    e.world.inventory = {worn};
    stage_market_qa_world(e);
    ASSERT_EQ(e.world.market_listings.size(), 1u);
    EXPECT_EQ(e.world.market_listings[0].listing_id, 7u);
    ASSERT_EQ(e.world.inventory.size(), 1u) << "online, an empty bag stays empty";
    for (uint32_t shot = 1; shot <= 5; ++shot) stage_market_qa_shot(e, shot);
    EXPECT_EQ(e.ui.market_sale_item, "");

    // A server-fed bag: the first bag item by slot goes in the sell slot; equipped items stay.
    e.world.inventory = {worn, market_qa_bag_item("second", 4), market_qa_bag_item("first", 1)};
    stage_market_qa_world(e);
    stage_market_qa_shot(e, 5);
    EXPECT_EQ(e.ui.market_sale_item, "first");
    ASSERT_EQ(e.world.inventory.size(), 3u);
    EXPECT_EQ(e.world.inventory[0].uid, "worn");
}

TEST_F(MarketQaStaging, InvasionsPageThenShotSevenFramesTheFirstGoldenDragonOrTheFallbackView) {
    stage_through(6);
    EXPECT_TRUE(e.ui.world_content_open);
    EXPECT_FALSE(e.ui.actions.content_overview) << "the invasions page, not the overview";
    EXPECT_EQ(e.ui.actions.content_page, 0);
    EXPECT_EQ(e.ui.actions.content_tab, 1);
    stage_market_qa_shot(e, 7);
    stage_market_qa_after_tick(e, 7);
    const WorldEntity& dragon = e.world.entities.entities.front();
    ASSERT_EQ(dragon.type_id, kMarketQaDragonId);
    EXPECT_EQ(e.world.camera.target, dragon.position + glm::vec3(0.0f, 1.35f, 0.0f));
    EXPECT_EQ(e.world.camera.desired_target, e.world.camera.target);
    EXPECT_FLOAT_EQ(e.world.camera.distance, 13.0f);
    EXPECT_FLOAT_EQ(e.world.camera.yaw, -35.0f);

    stage_market_qa_world(e);
    std::erase_if(e.world.entities.entities, [](const WorldEntity& m) { return m.type_id == kMarketQaDragonId; });
    stage_market_qa_shot(e, 7);
    stage_market_qa_after_tick(e, 7);
    EXPECT_EQ(e.world.camera.target, glm::vec3(44.0f, 1.4f, 3.0f));
    EXPECT_FLOAT_EQ(e.world.camera.distance, 13.2f);
    EXPECT_FLOAT_EQ(e.world.camera.pitch, 35.0f);
    EXPECT_FLOAT_EQ(e.world.camera.yaw, -25.0f);
}

TEST_F(MarketQaStaging, DestroyPromptComesAndGoesAndTheElfStandsInCloseUp) {
    stage_through(8);
    ASSERT_TRUE(e.ui.incinerate_modal);
    EXPECT_EQ(e.ui.incinerate_modal->item_uid, kMarketQaDestroyUid);
    EXPECT_EQ(e.ui.incinerate_modal->level, 3);
    EXPECT_EQ(e.ui.left_window, WindowKind::AccountVault);

    stage_market_qa_shot(e, 9);
    stage_market_qa_after_tick(e, 9);
    EXPECT_FALSE(e.ui.incinerate_modal);
    EXPECT_FALSE(e.ui.destroy_mode);
    EXPECT_EQ(e.ui.cursor_pos, glm::vec2(860.0f, 610.0f)) << "the cursor stays";
    const HeroState& hero = e.world.hero;
    EXPECT_EQ(hero.has_wings, 0);
    EXPECT_EQ(hero.ammo_item, 2101u);
    EXPECT_EQ(hero.pet_item_1, 1801u);
    EXPECT_FLOAT_EQ(hero.position.x, 182.0f);
    EXPECT_FLOAT_EQ(hero.position.z, 126.0f);
    EXPECT_EQ(e.world.camera.target, hero.position + glm::vec3(0.0f, 1.24f, 0.0f));
    EXPECT_FLOAT_EQ(e.world.camera.yaw, 155.0f);
}

TEST_F(MarketQaStaging, EveryHealSkillIsRemovedAndTheOthersKeepTheirOrder) {
    struct Case {
        std::vector<uint16_t> before, after;
    };
    const Case cases[] = {{{401, 5, 401, 7, 401}, {5, 7}}, {{3, 9}, {3, 9}}, {{}, {}}};
    for (const Case& c : cases) {
        stage_market_qa_world(e);
        e.world.hero.skills.learned_skills = c.before;
        stage_market_qa_shot(e, 10);
        EXPECT_EQ(e.world.hero.skills.learned_skills, c.after);
        EXPECT_EQ(e.world.local_player.class_name, "FairyElf");
        EXPECT_EQ(e.ui.right_window, WindowKind::Helper);
        EXPECT_EQ(e.ui.helper_tab, 2);
    }
}

}  // namespace
}  // namespace zo
