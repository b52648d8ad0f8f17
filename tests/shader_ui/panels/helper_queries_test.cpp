#include "shader_ui/panels/helper_queries.h"

#include <gtest/gtest.h>

#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(HelperQueries, ComboUnlock) {
    struct Case {
        const char* class_text;
        uint8_t stage;
        int32_t level, resets, grand_resets;
        bool unlocked;
    };
    const Case cases[] = {
        {"magicgladiator", 0, 150, 0, 0, false}, {"MagicGladiator", 0, 220, 0, 0, true},
        {"darkwizard", 0, 400, 0, 0, false},     {"darkwizard", 1, 220, 0, 0, true},
        {"darkwizard", 1, 219, 0, 0, false},     {"darkwizard", 2, 1, 0, 0, true},
        {"DARKLORD", 0, 1, 1, 0, true},          {"ragefighter", 0, 1, 0, 2, true},
        {"rage fighter", 0, 400, 9, 9, false},   {"summoner", 1, -5, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.class_text);
        EXPECT_EQ(helper_combo_unlocked(c.class_text, c.stage, c.level, c.resets, c.grand_resets), c.unlocked);
    }
}

OxSkillDef helper_skill(uint16_t id, std::string kind) {
    OxSkillDef d;
    d.skillId = id;
    d.skillKind = std::move(kind);
    return d;
}

TEST(HelperQueries, RotationCandidates) {
    WorldState world;
    HeroSkillState& s = world.hero.skills;
    s.catalog.skills = {helper_skill(10, "MeleeStrike"), helper_skill(706, "MagicBolt"), helper_skill(20, "CurseDebuff"),
                        helper_skill(30, "BuffAura"), helper_skill(905, "MeleeStrike"), helper_skill(40, "Beam")};
    for (size_t i = 0; i < s.catalog.skills.size(); ++i) s.catalog.skillIndexById[s.catalog.skills[i].skillId] = i;
    s.known_skills = {10, 706, 20, 30, 905, 10, 0, 77, 40};
    ASSERT_NE(ws_skill_def(s, 706), nullptr);
    const std::array<uint16_t, 5> slots = {0, 0, 40, 0, 0};
    using V = std::vector<uint16_t>;
    EXPECT_EQ(helper_rotation_candidates(0, slots, world), (V{0, 10, 706, 20}));
    EXPECT_EQ(helper_rotation_candidates(2, slots, world), (V{0, 10, 706, 20, 40}));  // its own choice again
    world.local_player.helper_config.combo_mode = true;
    EXPECT_EQ(helper_rotation_candidates(0, slots, world), (V{0, 10}));  // no curses in the combo
    EXPECT_EQ(helper_rotation_candidates(2, slots, world), (V{0, 10, 40}));
    EXPECT_EQ(helper_rotation_candidates(3, slots, world), (V{0, 10, 706, 20}));
    EXPECT_EQ(helper_rotation_candidates(9, slots, world), (V{0, 10, 706, 20}));  // every slot compared
}

TEST(HelperQueries, WishlistSearchLimits) {
    WorldState world;
    EXPECT_TRUE(helper_wishlist_search(world, "sword", {}, 0).empty());
    EXPECT_TRUE(helper_wishlist_search(world, "   ", {}, 64).empty());
    world.item_defs = {ItemDef{1, "Sword A", 0}, ItemDef{2, "Long Sword", 0}, ItemDef{3, "Swordfish Sword", 0}};
    EXPECT_EQ(helper_wishlist_search(world, "sword", {}, 2).size(), 2u);
    EXPECT_EQ(helper_wishlist_search(world, "sword", {1, 3}, 64).size(), 1u);
}

}  // namespace
}  // namespace zo
