// The shared capture records: the default character record, the monster spawn entry (checked in
// the wire's field order, so a field written under the wrong name shows) and the target dummies.
#include "render_engine/capture/showcase/common/capture_records.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "world_sim/world_state.h"

namespace zo {
namespace {

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsArray : std::false_type {};
template <typename T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

// Walks a record's fields in wire order and notes every value that is not empty or zero.
struct DefaultsCheck {
    size_t texts = 0;
    std::vector<std::string> not_default;
    size_t field = 0;

    template <typename T>
    void operator()(T& value) {
        ++field;
        if constexpr (std::is_same_v<T, std::string>) {
            ++texts;
            if (!value.empty()) not_default.push_back("text at " + std::to_string(field));
        } else if constexpr (std::is_same_v<T, HelperConfig>) {
            if (!(value == HelperConfig{})) not_default.push_back("helper settings");
        } else if constexpr (IsVector<T>::value) {
            if (!value.empty()) not_default.push_back("list at " + std::to_string(field));
        } else if constexpr (IsArray<T>::value) {
            for (auto& v : value) (*this)(v);
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (value != T{}) not_default.push_back("number at " + std::to_string(field));
        } else {
            static_assert(!sizeof(T), "a field kind this check does not know");
        }
    }
};

TEST(PlayerRecordDefault, EmptyAndZeroExceptTheHelperDefaults) {
    PlayerRecord r = player_record_default();
    DefaultsCheck check;
    visit_fields(r, check);
    EXPECT_TRUE(check.not_default.empty()) << ::testing::PrintToString(check.not_default);
    EXPECT_GE(check.texts, 19u);
    // The helper's defaults are not zeros: the record carries them rather than an empty block.
    EXPECT_EQ(r.helper_config, HelperConfig{});
    EXPECT_NE(r.helper_config.return_delay, 0);
}

// The spawn's fields in wire order: its texts, and its numbers (the flag between the texts
// included) as 64-bit values; the scale is checked apart.
struct SpawnFields {
    std::vector<std::string> texts;
    std::vector<int64_t> numbers;
    std::vector<float> floats;
    size_t lists = 0;

    template <typename T>
    void operator()(T& value) {
        if constexpr (std::is_same_v<T, std::string>) texts.push_back(value);
        else if constexpr (std::is_floating_point_v<T>) floats.push_back(value);
        else if constexpr (IsVector<T>::value) lists += value.size();
        else numbers.push_back(static_cast<int64_t>(value));
    }
};

TEST(CaptureMonsterSpawn, FillsEveryFieldInRecordOrder) {
    struct Case {
        const char* name;
        EntitySpawn spawn;
        std::vector<std::string> texts;
        std::vector<int64_t> numbers;
        float scale;
    };
    const char* dragon = "monsters/Varneth/GoldenDragon/GoldenDragon.oxmesh";
    const char* king = "monsters/Varneth/SkeletonKing/SkeletonKing.oxmesh";
    const char* bill = "items/weapons/spears/BillOfVavuda/BillOfVavuda.oxmesh";
    const char* archer = "monsters/Varneth/DestructiveOgreArcher/DestructiveOgreArcher.oxmesh";
    const char* bow = "items/weapons/bows/TigerBow/TigerBow.oxmesh";
    // Wire order: entity id, kind, monster id, code, third id, display, fourth text, flag, map id,
    // the number after it, level, life, maximum life, three combat figures, tile, spawn tile,
    // wander box, five numbers, direction, four numbers, state text, scale, model path, seventh
    // text, right-hand model, right-hand bone, left-hand model, left-hand bone, tenth text.
    const Case cases[] = {
        {"no hand models",
         make_capture_monster_spawn(8801, 13, "GoldenDragon", "Golden Dragon", 172, 124, 1.05f, dragon, "", -1, "", -1),
         {"Monster", "GoldenDragon", "Golden Dragon", "", "Idle", dragon, "", "", "", ""},
         {8801, 13, 9751, 0, 0, 0, 80, 25000, 25000, 240, 290, 230, 172, 124, 172, 124, 170, 122, 174, 126,
          2, 2, 7, 2, 0, 1, 400, 1600, 3600, 0, -1, -1},
         1.05f},
        {"a right-hand model",
         make_capture_monster_spawn(8803, 10, "SkeletonKing", "Skeleton King", 169, 123, 1.45f, king, bill, 33, "", -1),
         {"Monster", "SkeletonKing", "Skeleton King", "", "Idle", king, "", bill, "", ""},
         {8803, 10, 9753, 0, 0, 0, 80, 25000, 25000, 240, 290, 230, 169, 123, 169, 123, 167, 121, 171, 125,
          2, 2, 7, 2, 0, 1, 400, 1600, 3600, 0, 33, -1},
         1.45f},
        {"a left-hand model; a bone given for an absent model counts as -1",
         make_capture_monster_spawn(8806, 16, "DestructiveOgreArcher", "Destructive Ogre Archer", 175, 126, 1.22f,
                                    archer, "", 12, bow, 39),
         {"Monster", "DestructiveOgreArcher", "Destructive Ogre Archer", "", "Idle", archer, "", "", bow, ""},
         {8806, 16, 9756, 0, 0, 0, 80, 25000, 25000, 240, 290, 230, 175, 126, 175, 126, 173, 124, 177, 128,
          2, 2, 7, 2, 0, 1, 400, 1600, 3600, 0, -1, 39},
         1.22f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntitySpawn s = c.spawn;
        SpawnFields f;
        visit_fields(s, f);
        EXPECT_EQ(f.texts, c.texts);
        EXPECT_EQ(f.numbers, c.numbers);
        EXPECT_EQ(f.floats, std::vector<float>{c.scale});
        EXPECT_EQ(f.lists, 0u);
    }
}

TEST(CaptureMonsterSpawn, BecomesALiveMonsterWithItsHands) {
    auto w = std::make_unique<WorldState>();
    const EntitySpawn spawns[] = {
        make_capture_monster_spawn(8803, 10, "SkeletonKing", "Skeleton King", 169, 123, 1.45f, "m.oxmesh",
                                   "items/weapons/spears/BillOfVavuda/BillOfVavuda.oxmesh", 33, "", -1),
        make_capture_monster_spawn(8806, 16, "DestructiveOgreArcher", "Destructive Ogre Archer", 175, 126, 1.22f,
                                   "a.oxmesh", "", -1, "items/weapons/bows/TigerBow/TigerBow.oxmesh", 39)};
    ws_entities_replace_all(w->entities, spawns, w->map);
    ASSERT_EQ(w->entities.entities.size(), 2u);
    const WorldEntity& king = w->entities.entities[0];
    EXPECT_EQ(king.id, 8803);
    EXPECT_EQ(king.type_id, 10);
    EXPECT_EQ(king.is_monster, 1);
    EXPECT_EQ(king.hp, 25000);
    EXPECT_EQ(king.level, 80);
    EXPECT_EQ(king.weapon_bone, 33);
    EXPECT_EQ(king.position.x, 169.5f);
    EXPECT_EQ(w->entities.entities[1].offhand_bone, 39);
}

TEST(CaptureMonsterSpawn, TileArithmeticStopsAtTheLimits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EntitySpawn s = make_capture_monster_spawn(kMax, 1, "x", "x", kMax, std::numeric_limits<int32_t>::min(), 1.0f,
                                               "", "", -1, "", -1);
    EXPECT_EQ(s.spawn_id, kMax);
    EXPECT_EQ(s.area_end_x, kMax);
    EXPECT_EQ(s.area_begin_y, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.area_begin_x, kMax - 2);
}

TEST(CaptureDummies, AppendAnIdleBullFighterOnTheGround) {
    struct Case {
        const char* name;
        glm::vec3 (*spawn)(WorldState&, int32_t, float, float, std::vector<EntityEffect>);
        float facing;
        glm::vec4 rotation;  // sin and cos of half the facing, from Python's math module
        bool debuffs;
    };
    const Case cases[] = {
        {"bull fighter",
         [](WorldState& w, int32_t id, float x, float z, std::vector<EntityEffect> d) {
             return spawn_bull_fighter_dummy(w, id, x, z, 1.0f, std::move(d));
         },
         1.0f, {0.0f, 0.4794255f, 0.0f, 0.8775826f}, true},
        {"dark lord",
         [](WorldState& w, int32_t id, float x, float z, std::vector<EntityEffect>) {
             return spawn_dark_lord_target_dummy(w, id, x, z);
         },
         4.321593f, {0.0f, 0.830941f, 0.0f, -0.556361f}, false},
        {"summoner",
         [](WorldState& w, int32_t id, float x, float z, std::vector<EntityEffect> d) {
             return spawn_summoner_target_dummy(w, id, x, z, std::move(d));
         },
         4.321593f, {0.0f, 0.8309406f, 0.0f, -0.5563612f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = std::make_unique<WorldState>();
        w->map.heights.assign(256 * 256, 2.5f);
        WorldEntity first;
        first.id = 1;
        w->entities.entities = {first};
        const glm::vec3 ground = c.spawn(*w, 8001, 190.9f, 129.8f, {{61, 12.5f}, {72, 3.0f}});
        EXPECT_EQ(ground, glm::vec3(190.9f, 2.5f, 129.8f));
        ASSERT_EQ(w->entities.entities.size(), 2u);
        const WorldEntity& d = w->entities.entities[1];
        EXPECT_EQ(d.id, 8001);
        EXPECT_EQ(d.code_name, "BullFighter");
        EXPECT_EQ(d.display_name, "Bull Fighter");
        EXPECT_TRUE(d.role_text.empty());
        EXPECT_EQ(d.type_id, 0);
        EXPECT_EQ(d.level, 25);
        EXPECT_EQ(d.hp, 4000);
        EXPECT_EQ(d.max_hp, 4000);
        EXPECT_EQ(d.hp_shown, 1.0f);
        EXPECT_EQ(d.hp_bar_timer, 5.0f);
        EXPECT_EQ(d.is_monster, 1);
        EXPECT_EQ(d.state, kEntityIdle);
        EXPECT_EQ(d.position, ground);
        EXPECT_EQ(d.move_from, ground);
        EXPECT_EQ(d.move_to, ground);
        EXPECT_EQ(d.move_t, 1.0f);
        EXPECT_EQ(d.scale, 1.0f);
        EXPECT_EQ(d.pick_radius, 0.55f);
        EXPECT_EQ(d.anim_time, 0.35f);
        EXPECT_EQ(d.age, 5.0f);
        EXPECT_EQ(d.idle_period, 10.0f);
        EXPECT_EQ(d.dying_time, 0.0f);
        EXPECT_EQ(d.sink, 0.0f);
        ASSERT_TRUE(d.anchor_head && d.anchor_hand);
        EXPECT_EQ(*d.anchor_head, glm::vec3(190.9f, 2.5f + 1.85f, 129.8f));
        EXPECT_EQ(*d.anchor_hand, *d.anchor_head);
        EXPECT_FALSE(d.anchor_transform_a || d.anchor_transform_b);
        EXPECT_FALSE(d.armor_set || d.weapon_mesh || d.offhand_mesh || d.wings_mesh);
        EXPECT_EQ(d.facing, c.facing);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(d.rotation[i], c.rotation[i], 1e-6f) << i;
        if (c.debuffs) {
            ASSERT_EQ(d.effects.size(), 2u);
            EXPECT_EQ(d.effects[0].code, 61);
            EXPECT_EQ(d.effects[1].remaining, 3.0f);
        } else {
            EXPECT_TRUE(d.effects.empty());
        }
    }
}

}  // namespace
}  // namespace zo
