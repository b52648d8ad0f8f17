// The presentation series without a GPU: which shots tick, the route of the TAB map with and
// without a walk path, the footprint trail, the snow map request, the bag with and without the
// offline demo, and the party and stronghold records as the series stores them.
#include <gtest/gtest.h>

#include <memory>

#include "render_engine/capture/showcase/web_engine.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kWebEngineGrid = 256 * 256;

struct WebEngineStaging : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;

    void SetUp() override {
        e.world.map.attributes.assign(kWebEngineGrid, 0);
        e.world.map.heights.assign(kWebEngineGrid, 2.0f);
    }
};

TEST(WebEngineShots, OnlyShotsOneTwoSixAndFourteenTick) {
    for (uint32_t shot = 1; shot <= kWebEngineShotCount; ++shot)
        EXPECT_EQ(web_engine_shot_ticks(shot), shot == 1 || shot == 2 || shot == 6 || shot == 14) << shot;
}

TEST_F(WebEngineStaging, ShotThreeStandsTheHeroOnTheFirstTileAgainAndClosesTheTabMap) {
    stage_web_engine_world(e);
    const glm::vec3 first = e.world.hero.position;
    EXPECT_FLOAT_EQ(first.x, 156.5f);
    EXPECT_FLOAT_EQ(first.z, 127.0f);
    EXPECT_FLOAT_EQ(e.world.world_clock, 14.5f);
    for (uint32_t shot = 1; shot <= 3; ++shot) stage_web_engine_shot(e, shot);
    EXPECT_EQ(e.world.hero.position, first);
    EXPECT_FLOAT_EQ(e.world.hero.yaw, 0.72f);
    EXPECT_FALSE(e.minimap.tab_open);
    EXPECT_EQ(e.minimap.tab_fade, 0.0f);
    EXPECT_TRUE(e.minimap.route.empty());
    EXPECT_EQ(e.minimap.marker.active, 0u);
    EXPECT_EQ(e.ui.settings_block.settings.time_of_day_override, 3);
    EXPECT_EQ(e.ui.right_window, WindowKind::Settings);
    EXPECT_EQ(e.ui.left_window, WindowKind::Character);
}

TEST_F(WebEngineStaging, TabMapRouteFollowsTheWalkPathOrFallsBackToAStraightLine) {
    stage_web_engine_world(e);
    stage_web_engine_shot(e, 2);
    EXPECT_TRUE(e.minimap.tab_open);
    EXPECT_FLOAT_EQ(e.minimap.tab_zoom, 0.85f);
    ASSERT_FALSE(e.minimap.route.empty());
    EXPECT_EQ(e.minimap.marker.active, 1u);
    if (!e.world.hero.path.empty()) {
        EXPECT_EQ(e.minimap.route, e.world.hero.path);
    }

    // Every tile blocked: no walk path, so the straight route of ceil(0.5 x distance) points.
    e.world.map.attributes.assign(kWebEngineGrid, 0x0C);
    stage_web_engine_world(e);
    e.world.hero.path.clear();
    stage_web_engine_shot(e, 2);
    EXPECT_TRUE(e.world.hero.path.empty());
    ASSERT_EQ(e.minimap.route.size(), 33u);
    EXPECT_EQ(e.minimap.route.back(), glm::vec2(186.0f, 120.0f));
    EXPECT_EQ(e.minimap.marker.x, 186);
    EXPECT_EQ(e.minimap.marker.y, 120);
}

TEST_F(WebEngineStaging, SnowShotsAskForMapTwoAndLayTheTrailBehindTheHero) {
    stage_web_engine_world(e);
    for (uint32_t shot = 1; shot <= 13; ++shot) stage_web_engine_shot(e, shot);
    EXPECT_EQ(e.world.local_player.map_id, 2);
    EXPECT_EQ(e.world.day_phase, 1);
    EXPECT_FALSE(e.ui.chat_view.input_open);
    e.world.footprints.push_back({});
    stage_web_engine_shot(e, 14);
    ASSERT_EQ(e.world.footprints.size(), kWebEngineFootprintCount) << "the old trail is emptied";
    struct Print {
        size_t i;
        float age, x, y;
    };
    // Computed outside: d = (1 - i / 16) x 6.4 + 0.35, sides +0.24 / -0.24, hero at (182, 74).
    const Print prints[] = {{0, 1.3625f, 178.854336f, 68.022969f},
                            {1, 1.3025f, 178.636535f, 68.608599f},
                            {15, 0.4625f, 181.419063f, 73.468387f}};
    for (const Print& p : prints) {
        const Footprint& f = e.world.footprints[p.i];
        EXPECT_NEAR(f.age, p.age, 1e-5f) << p.i;
        EXPECT_NEAR(f.position.x, p.x, 1e-4f) << p.i;
        EXPECT_NEAR(f.position.z, p.y, 1e-4f) << p.i;
        EXPECT_FLOAT_EQ(f.position.y, 2.0f);
        EXPECT_FLOAT_EQ(f.scale, 1.25f);
        EXPECT_FLOAT_EQ(f.yaw, 0.52f);
        EXPECT_EQ(f.kind, 0);
        EXPECT_EQ(f.local, 1);
    }
    stage_web_engine_after_tick(e, 14);
    EXPECT_EQ(e.world.camera.target, e.world.hero.position + glm::vec3(-0.8f, 0.75f, -0.4f));
    EXPECT_FLOAT_EQ(e.world.camera.distance, 8.4f);
}

TEST_F(WebEngineStaging, PotionsFollowTheOfflineDemoBagOrStandAloneOnline) {
    stage_web_engine_world(e);
    std::vector<std::string> bag;
    for (const ItemRecord& item : e.world.inventory)
        if (item.location == kItemBag) bag.push_back(item.uid);
    EXPECT_EQ(bag, (std::vector<std::string>{"offline_bag_wing_storm", "offline_bag_sod", "offline_bag_rediro",
                                             "we_hud_hp", "we_hud_mp", "we_hud_sd"}));
    EXPECT_EQ(e.world.inventory_version, 1u);
    EXPECT_EQ(e.world.market_listings.size(), 8u);

    auto online = std::make_unique<EngineState>();
    online->world.map = e.world.map;
    online->world.net.cached_online = 1;
    stage_web_engine_world(*online);
    ASSERT_EQ(online->world.inventory.size(), 3u);
    EXPECT_EQ(online->world.inventory[2].uid, "we_hud_sd");
    EXPECT_EQ(online->world.inventory[2].effect_value, 45);
    EXPECT_TRUE(online->world.market_listings.empty());
}

TEST_F(WebEngineStaging, LogChatAndTheModalPages) {
    stage_web_engine_world(e);
    ASSERT_EQ(e.world.message_log.size(), 3u);
    EXPECT_EQ(e.world.message_log[1].sender, "SylphidElf");
    EXPECT_EQ(e.ui.chat_view.last_seq, e.world.message_log.back().seq);
    EXPECT_EQ(e.ui.chat_view.visible_lines, 6u);
    ASSERT_EQ(e.world.hero.skills.cooldowns.size(), 1u);
    EXPECT_FLOAT_EQ(e.world.hero.skills.cooldowns.at(203), 1.8f);
    EXPECT_EQ(e.world.hero.skills.quickbar[4], 208);
    ASSERT_EQ(e.world.hero.skills.active_buffs.size(), 3u);
    struct Page {
        uint32_t shot;
        uint8_t tab, page;
    };
    for (const Page p : {Page{7, 3, 0}, Page{8, 4, 0}, Page{9, 4, 1}}) {
        for (uint32_t shot = 1; shot <= p.shot; ++shot) stage_web_engine_shot(e, shot);
        EXPECT_TRUE(e.ui.world_content_open);
        EXPECT_FALSE(e.ui.actions.content_overview);
        EXPECT_EQ(e.ui.actions.content_tab, p.tab) << p.shot;
        EXPECT_EQ(e.ui.actions.content_page, p.page) << p.shot;
    }
}

TEST(WebEngineRecords, PartyAndStronghold) {
    const PartyState p = web_engine_party();
    ASSERT_EQ(p.members.size(), 5u);
    EXPECT_EQ(p.members[0].effects, (std::vector<uint16_t>{2, 3}));
    EXPECT_TRUE(p.members[0].highlight_flag);
    EXPECT_FALSE(p.members[0].flag_19);
    EXPECT_TRUE(p.members[3].effects.empty());
    EXPECT_EQ(p.members[4].class_title, "Dimension Master");
    EXPECT_EQ(p.members[1].max_hp, 44000);
    EXPECT_EQ(p.members[2].evolution_stage, 3);
    EXPECT_EQ(p.settings.party_name, "");
    EXPECT_FALSE(p.settings.gold_party || p.settings.advertise_publicly);

    const EstateState s = web_engine_estate();
    ASSERT_EQ(s.buildings.size(), 7u);
    const uint8_t tiers[7] = {8, 7, 6, 7, 6, 8, 5};
    for (uint8_t k = 0; k < 7; ++k) {
        EXPECT_EQ(s.buildings[k].building_id, k);
        EXPECT_EQ(s.buildings[k].tier, tiers[k]);
        EXPECT_EQ(s.buildings[k].building_byte_a, 20);
    }
    EXPECT_EQ(s.buildings[0].building_values, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(s.buildings[1].upgrade_zen, 3'500'000);
    EXPECT_EQ(s.buildings[1].countdown_seconds, 1420u);
    EXPECT_EQ(s.buildings[1].upgrade_iron, 650u);
    EXPECT_TRUE(s.buildings[4].building_values.empty());
    ASSERT_EQ(s.workers.size(), 2u);
    EXPECT_EQ(s.workers[1].name, "Cogjaw");
    EXPECT_EQ(s.workers[1].worker_text_2, "+12% Shard Luck");
    EXPECT_EQ(s.workers[0].worker_byte_g, 80);
    EXPECT_EQ(s.pending_zen, 145'800'000);
    EXPECT_EQ(s.estate_u32_a, 840u);
    EXPECT_EQ(s.elixir_seconds_6, 0u);
    EXPECT_EQ(s.facility_bytes[3], 7);
    EXPECT_EQ(s.build_queue_size, 3);
    EXPECT_TRUE(s.tavern_candidates.empty());
    EXPECT_TRUE(s.expeditions.empty());
}

}  // namespace
}  // namespace zo
