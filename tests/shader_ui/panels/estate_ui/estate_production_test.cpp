#include "shader_ui/panels/estate_ui/estate_production.h"

#include <gtest/gtest.h>

#include <string>

namespace zo {
namespace {

EstateBuilding row(uint8_t kind, uint8_t tier, uint8_t focus = 0) {
    EstateBuilding b;
    b.building_id = kind;
    b.tier = tier;
    b.building_byte_c = focus;
    return b;
}

EstateWorker worker(uint8_t kind, uint16_t boost, uint32_t away = 0) {
    EstateWorker w;
    w.building_index = kind;
    w.worker_u16 = boost;
    w.countdown_seconds = away;
    return w;
}

TEST(EstateProduction, EmptyEstateProducesTheBaseFigures) {
    const EstateState e;
    const EstateProductionSummary s = estate_production_summary(e, false);
    EXPECT_EQ(s.hall_zen_per_hour, 73200u);  // (25200 + 48000) x 100 x 100 / 10000
    EXPECT_EQ(s.vein_jewel, "Jewel of Bless");
    EXPECT_EQ(s.focus[1], 0);
    EXPECT_EQ(s.vein_yield, 100u * 864000u / 1800000u);
    EXPECT_EQ(s.hall_qesh_tribute, 100u * 1u * 100u / 600u);
    // Industry is 20 under the default decree (Industry): O = 4 x (0 + 20 + 100).
    EXPECT_EQ(s.outpost_timber, 100u * 480u / 1000u);
    EXPECT_EQ(s.foundry_iron, 3u * 120u / 10u);
    EXPECT_EQ(s.herb_leaf, 100u / 3u);
    EXPECT_EQ(s.sanctum_exp, 1u);
    EXPECT_EQ(s.exp_bank, 0u);

    const EstateProductionSummary flagged = estate_production_summary(e, true);
    EXPECT_EQ(flagged.caller_bonus, 15u);
    EXPECT_EQ(flagged.hall_zen_per_hour, 73200u * 115u / 100u);
}

TEST(EstateProduction, VeinUnlocksByTier) {
    struct Case {
        uint8_t focus, tier;
        const char* jewel;
        uint8_t mined;
    };
    for (const Case c : {Case{4, 13, "Jewel of Bless", 0}, Case{4, 14, "Jewel of Creation", 4}, Case{2, 2, "Jewel of Bless", 0},
                         Case{2, 3, "Jewel of Chaos", 2}, Case{3, 8, "Jewel of Life", 3}, Case{1, 1, "Jewel of Soul", 1},
                         Case{9, 20, "Jewel of Bless", 0}}) {
        EstateState e;
        e.buildings = {row(1, c.tier, c.focus)};
        const auto s = estate_production_summary(e, false);
        EXPECT_EQ(s.vein_jewel, c.jewel) << int(c.focus) << "@" << int(c.tier);
        EXPECT_EQ(s.focus[1], c.mined);
        EXPECT_EQ(s.vein_yield_per_jewel[c.mined], s.vein_yield);
    }
}

TEST(EstateProduction, HallTributeBendsAbove250AndWorkersCountOnlyWhenPresent) {
    // H = 100 + 4 x 0 + boost(0) = 400 gives T = 300: tribute = 100 x 1 x 300 / 600.
    EstateState e;
    e.workers = {worker(0, 300), worker(0, 5000, 7), worker(255, 900), worker(9, 900)};
    const auto s = estate_production_summary(e, false);
    EXPECT_EQ(s.hall_qesh_tribute, 50u);
    EXPECT_EQ(s.worker_count[0], 1u);
    EXPECT_EQ(s.worker_boost[0], 300u);
    EXPECT_EQ(s.hall_zen_per_hour, 73200u * 400u / 100u);

    // Research above 15 counts as 15; the bonuses have their caps.
    EstateState r;
    r.facility_bytes.fill(20);
    r.buildings = {row(5, 20), row(6, 20)};
    r.workers = {worker(5, 60000), worker(6, 60000)};
    const auto t = estate_production_summary(r, false);
    EXPECT_EQ(t.vault_yield_bonus, 250u);
    EXPECT_EQ(t.sanctum_exp, 25u);
    EXPECT_EQ(t.vault_drop, 25u);
    EXPECT_EQ(t.scholar_exp, 30u);
    EXPECT_EQ(t.total_hero_exp, 50u);
    EXPECT_EQ(t.total_hero_drop, 50u);
    EXPECT_EQ(t.war_banner_hp, 2250u);
}

TEST(EstateProduction, HostileNumbersStayInU64) {
    EstateState e;
    for (uint8_t k = 0; k < 8; ++k) e.buildings.push_back(row(k, 255, 255));
    e.facility_bytes.fill(255);
    e.estate_byte_c = 255;
    e.workers.assign(10'000, worker(0, 65535));
    const auto s = estate_production_summary(e, true);
    // H = 100 + 0 + 0 + 15 + 75 + 655,350,000 (V reads tier 255 of the vault: capped at 250).
    const uint64_t h = 100 + 250 + 15 + 75 + 655'350'000ull;
    EXPECT_EQ(s.hall_zen_per_hour, (255ull * 25200 + 48000) * 40 * h / 10000);
    EXPECT_EQ(s.worker_boost[0], 655'350'000u);
    // The product before the division is ~1.7e17: it would wrap a 32-bit or overflow a naive float path.
    for (uint8_t k = 0; k < 8; ++k) {
        const auto [current, next] = estate_facility_tier_info(e, s, k, 255, 1);
        EXPECT_FALSE(current.empty());
        EXPECT_FALSE(next.empty());
    }
}

TEST(EstateTierTexts, CurrentNextAndPeak) {
    EstateState e;
    e.buildings = {row(4, 4)};
    const auto s = estate_production_summary(e, false);
    auto [cur, next] = estate_facility_tier_info(e, s, 4, 4, 0);
    EXPECT_EQ(cur, "15 Crew • +0% XP • 2 Expeditions");
    EXPECT_EQ(next, "18 Crew (+3) • Rarer Recruits • +1 Slot (4)");
    EXPECT_TRUE(next.ends_with(" • +1 Slot (4)"));
    EXPECT_EQ(estate_facility_tier_info(e, s, 4, 3, 1).second, "18 Crew (+3) • Quorral 4h!");
    EXPECT_EQ(estate_facility_tier_info(e, s, 4, 19, 0).second, "63 Crew (+3) • Rarer Recruits • +1 Slot (7)");
    EXPECT_EQ(estate_facility_tier_info(e, s, 4, 20, 0).second, "Maximum Tavern Crew & All 4 Expedition Zones.");
    EXPECT_EQ(estate_facility_tier_info(e, s, 7, 0, 0).second,
              estate_facility_tier_info(e, s, 7, 1, 0).second);  // tier 0 reads 1

    const auto hall = estate_facility_tier_info(e, s, 0, 1, 0);
    EXPECT_EQ(hall.first, "+73,200 Zen/hr • +1.6 Qesh/hr");  // 16 tenths
    EXPECT_EQ(hall.second, "+98,400 Zen/hr • +3.3 Qesh/hr • Cap T2");
    EXPECT_EQ(estate_facility_tier_info(e, s, 1, 2, 0).second, "+1.4 Jewel of Bless / day • Unlocks Chaos!");
    EXPECT_EQ(estate_facility_tier_info(e, s, 3, 1, 0).first, "+36 Iron/hr • +0% Spd • Talismans @ T4");
    EXPECT_EQ(estate_facility_tier_info(e, s, 3, 9, 0).second,
              "+144 Iron/hr • +18% Spd • Unlocks Assembly Talisman! • +1 Slot (5)");
    EXPECT_EQ(estate_facility_tier_info(e, s, 6, 20, 0).second, "Peak Arcane Sanctum Hero EXP & All 8 Elixirs.");
    EXPECT_EQ(estate_facility_tier_info(e, s, 5, 1, 1).first, "+1% Hero Drop • 48h Cap • +0% Yields");

    EXPECT_EQ(estate_format_tenths(166), "16");
    EXPECT_EQ(estate_format_tenths(33), "3.3");
    EXPECT_EQ(estate_format_tenths(30), "3");
    EXPECT_EQ(estate_format_tenths(12345), "1,234");
}

}  // namespace
}  // namespace zo
