#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "world_sim/hero/skill_book.h"
#include "world_sim/support/hero_fixtures.h"

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<uint16_t> buff_ids(const HeroSkillState& s) {
    std::vector<uint16_t> ids;
    for (const ActiveBuff& b : s.active_buffs) ids.push_back(b.buff_id);
    return ids;
}

TEST(Buffs, ApplyingRefreshesOneEntryPerBuff) {
    HeroSkillState s = ws_skill_state_new(test::shipped_skills());
    ws_apply_buff(s, 6, 0.3f);
    ASSERT_EQ(s.active_buffs.size(), 1u);
    EXPECT_EQ(s.active_buffs[0].remaining, 1.0f) << "at least a second";
    EXPECT_EQ(s.active_buffs[0].total, 1.0f);
    ws_apply_buff(s, 2, 30.0f);
    ws_apply_buff(s, 6, 1800.0f);
    ASSERT_EQ(s.active_buffs.size(), 2u);
    EXPECT_EQ(s.active_buffs[0].buff_id, 6);
    EXPECT_EQ(s.active_buffs[0].remaining, 1800.0f);
    EXPECT_EQ(s.active_buffs[0].total, 1800.0f);

    ws_apply_buff(s, 0, 10.0f);
    ws_apply_buff(s, 201, 10.0f);  // a consumable buff is the server's to give
    ws_apply_buff(s, 999, 10.0f);
    EXPECT_THAT(buff_ids(s), ElementsAre(6, 2));
}

TEST(Buffs, CancellingNamesTheBuffUnlessItIsADebuff) {
    HeroSkillState s = ws_skill_state_new(test::shipped_skills());
    ws_sync_active_buffs(s, std::vector<uint16_t>{55, 202, 6}, std::nullopt);
    ASSERT_THAT(buff_ids(s), ElementsAre(55, 202, 6));

    struct Case {
        uint16_t id;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {55, std::nullopt},               // debuff: stays on
        {1, std::nullopt},                // not active
        {999, std::nullopt},              // unknown
        {202, "Potion of Bless"},
        {6, "Infinity Arrow"},
        {6, std::nullopt},                // already gone
    };
    for (const auto& c : cases) EXPECT_EQ(ws_cancel_buff(s, c.id), c.name) << c.id;
    EXPECT_THAT(buff_ids(s), ElementsAre(55));
}

TEST(Buffs, SyncKeepsExactlyTheServersList) {
    OxSkillsCatalog catalog = test::shipped_skills();
    catalog.buffs[0].defaultDurationSec = 3;  // buff 1
    HeroSkillState s = ws_skill_state_new(std::move(catalog));

    ws_apply_buff(s, 2, 100.0f);
    ws_apply_buff(s, 4, 100.0f);
    ws_sync_active_buffs(s, std::vector<uint16_t>{4, 1, 201, 999, 2}, std::nullopt);
    EXPECT_THAT(buff_ids(s), ElementsAre(2, 4, 1, 201)) << "kept in order, then the missing ones";
    EXPECT_EQ(s.active_buffs[0].remaining, 100.0f) << "a listed buff keeps its time";
    EXPECT_EQ(s.active_buffs[2].total, 5.0f) << "catalog duration, at least 5 s";
    EXPECT_EQ(s.active_buffs[3].total, 60.0f) << "consumables last a minute";

    // The single buff refreshes a listed one; one missing from the list is removed at once.
    ws_sync_active_buffs(s, std::vector<uint16_t>{4}, NewBuff{4, 42.0f});
    EXPECT_THAT(buff_ids(s), ElementsAre(4));
    EXPECT_EQ(s.active_buffs[0].remaining, 42.0f);
    ws_sync_active_buffs(s, std::vector<uint16_t>{4}, NewBuff{8, 42.0f});
    EXPECT_THAT(buff_ids(s), ElementsAre(4));
    ws_sync_active_buffs(s, std::vector<uint16_t>{4}, NewBuff{4, 0.5f});
    EXPECT_EQ(s.active_buffs[0].remaining, 42.0f) << "half a second is too short to apply";

    ws_sync_active_buffs(s, {}, std::nullopt);
    EXPECT_THAT(s.active_buffs, IsEmpty());
}

TEST(Buffs, TickCountsDownAndDropsWhatRanOut) {
    HeroSkillState s = ws_skill_state_new(test::shipped_skills());
    s.cooldowns[201] = 0.0008f;
    s.cooldowns[204] = 0.5f;
    s.cooldowns[206] = 0.0015f;
    ws_apply_buff(s, 1, 1.0f);
    ws_apply_buff(s, 2, 5.0f);
    ws_skill_state_tick(s, 0.0f);
    EXPECT_EQ(s.cooldowns.count(201), 0u) << "removed even with dt 0";
    EXPECT_EQ(s.cooldowns.size(), 2u);

    ws_skill_state_tick(s, 0.995f);
    EXPECT_EQ(ws_skill_cooldown_left(s, 204), 0.0f);
    EXPECT_EQ(ws_skill_cooldown_left(s, 206), 0.0f);
    EXPECT_TRUE(s.cooldowns.empty());
    EXPECT_THAT(buff_ids(s), ElementsAre(2)) << "buff 1 fell to 0.005 s";
    EXPECT_NEAR(ws_buff_remaining(s, 2), 4.005f, 1e-5f);
    EXPECT_EQ(ws_buff_remaining(s, 1), 0.0f);
    ASSERT_NE(ws_buff_def_shadow_phantom(s), nullptr);
    EXPECT_EQ(ws_buff_def_shadow_phantom(s)->displayName, "Shadow Phantom Blessing");
}

}  // namespace
}  // namespace zo
