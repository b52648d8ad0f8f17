#include "zo_audio/world_sound_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/zo_audio/controller_fixture.h"

namespace zo {
namespace {

using test::ControllerFixture;
using test::Kind;

// One sound as the tests compare it: a catalogued sound or a file, with its gain.
struct Heard {
    std::optional<SoundId> sound;
    std::string_view file;
    float gain = 0.0f;
};

std::vector<Heard> heard(const std::vector<AudioCommand>& sent) {
    std::vector<Heard> out;
    for (const auto& c : sent) {
        if (c.kind == Kind::PlaySound) out.push_back({c.sound, {}, c.gain});
        if (c.kind == Kind::PlayFile) out.push_back({std::nullopt, c.path.value_or(""), c.gain});
    }
    return out;
}

TEST(WorldSoundEvents, FixedKinds) {
    struct Case {
        uint8_t kind;
        std::vector<std::pair<SoundId, float>> sounds;
    };
    const Case cases[] = {
        {0, {{SoundId::ButtonClick, 0.72f}}},
        {1, {{SoundId::ButtonError, 0.85f}}},
        {2, {{SoundId::WindowOpen, 0.72f}}},
        {3, {{SoundId::WhisperNotify, 0.92f}}},
        {4, {{SoundId::JewelDropDing, 1.05f}}},
        {5, {{SoundId::ItemPickup, 0.72f}}},
        {7, {{SoundId::ItemDrop, 0.78f}}},
        {8, {{SoundId::DrinkPotion, 0.8f}}},
        {9, {{SoundId::EatApple, 0.8f}}},
        {10, {{SoundId::ItemRepair, 0.88f}}},
        {11, {{SoundId::ItemUpgradeSuccess, 0.92f}, {SoundId::JewelDropDing, 0.96f}}},
        {12, {{SoundId::ItemUpgradeFail, 0.95f}}},
        {13, {{SoundId::LevelUp, 1.0f}}},
        {14, {{SoundId::SummonTeleport, 0.85f}}},
        {20, {{SoundId::SummonTeleport, 0.85f}}},
        // The first draw from the start state, 0.048, picks the first fireworks.
        {21, {{SoundId::EventBoxOpen, 0.94f}, {SoundId::FireworksBurst1, 0.88f}}},
        {22, {{SoundId::InvasionStartHorn, 0.96f}}},
        {23, {{SoundId::InvasionEndHorn, 0.9f}}},
        {25, {}},
        {255, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ControllerFixture f;
        f.push_kind(c.kind);
        const auto sent = f.events();
        const auto got = heard(sent);
        ASSERT_EQ(got.size(), c.sounds.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].sound, c.sounds[i].first);
            EXPECT_FLOAT_EQ(got[i].gain, c.sounds[i].second);
            EXPECT_FLOAT_EQ(sent[i].speed, 1.0f);
        }
        EXPECT_TRUE(f.world.ui_events.empty());
    }
}

TEST(WorldSoundEvents, PickupCooldowns) {
    struct Case {
        const char* name;
        uint8_t first, second;
        uint64_t gap_ms;
        size_t sounds;
    };
    const Case cases[] = {
        {"item pick-ups 50 ms apart", 5, 5, 50, 1},
        {"item pick-ups 70 ms apart", 5, 5, 70, 2},
        {"item pick-ups 80 ms apart", 5, 5, 80, 2},
        {"zen 90 ms apart", 6, 6, 90, 1},
        {"zen 95 ms apart", 6, 6, 95, 2},
        {"zen 10 ms after an item", 5, 6, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        f.push_kind(c.first);
        auto sent = f.events();
        f.advance_ms(c.gap_ms);
        f.push_kind(c.second);
        for (const auto& s : f.events()) sent.push_back(s);
        EXPECT_EQ(sent.size(), c.sounds);
    }
    // The zen speed: 0.96 + 0.08 × 0.0479 from the first draw.
    ControllerFixture f;
    f.push_kind(6);
    const auto sent = f.events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sound, SoundId::ZenDropPickup);
    EXPECT_FLOAT_EQ(sent[0].gain, 0.56f);
    EXPECT_NEAR(sent[0].speed, 0.96f + 0.08f * 0.047944605f, 1e-6);
}

TEST(WorldSoundEvents, CooldownRules) {
    ControllerFixture f;
    const AudioInstant t0 = audio_instant(5'000'000'000ull);
    using std::chrono::milliseconds;
    EXPECT_TRUE(sound_name_cooldown_ok(f.driver, "canonical/x.wav", 200, t0));
    EXPECT_FALSE(sound_name_cooldown_ok(f.driver, "canonical/x.wav", 200, t0 + milliseconds(199)));
    // A refusal keeps the stored instant.
    EXPECT_TRUE(sound_name_cooldown_ok(f.driver, "canonical/x.wav", 200, t0 + milliseconds(200)));
    // A clock reading earlier than the stored instant counts as no time passed.
    EXPECT_FALSE(sound_name_cooldown_ok(f.driver, "canonical/x.wav", 200, t0));
    // Keys compare by their bytes, not by where the text lies.
    const std::string copy = "canonical/x.wav";
    EXPECT_FALSE(sound_name_cooldown_ok(f.driver, copy, 200, t0 + milliseconds(300)));
    // A whole second always passes, whatever the cooldown.
    EXPECT_TRUE(sound_cooldown_ok(f.driver, SoundId::ItemPickup, 1500, t0));
    EXPECT_TRUE(sound_cooldown_ok(f.driver, SoundId::ItemPickup, 1500, t0 + milliseconds(1000)));
    EXPECT_FALSE(sound_cooldown_ok(f.driver, SoundId::ItemPickup, 500, t0 + milliseconds(1499)));
}

TEST(WorldSoundEvents, MonsterDeaths) {
    const glm::vec3 hero{100.0f, 0.0f, 100.0f};
    {
        SCOPED_TRACE("heard up to 22 tiles, in three dimensions");
        for (const auto& [at, sounds] : {std::pair{glm::vec3{122.0f, 0.0f, 100.0f}, 1u},
                                        std::pair{glm::vec3{122.01f, 0.0f, 100.0f}, 0u},
                                        std::pair{glm::vec3{100.0f, 22.01f, 100.0f}, 0u}}) {
            ControllerFixture f;
            f.world.hero.position = hero;
            f.push_monster(kSoundEventMonsterDeath, "Agon", at);
            const auto got = heard(f.events());
            ASSERT_EQ(got.size(), sounds);
            if (sounds) {
                EXPECT_EQ(got[0].file, "canonical/mAgonDie.wav");
                EXPECT_NEAR(got[0].gain, std::pow(0.18f, 1.2f) * 0.52f, 1e-6);
            }
        }
    }
    ControllerFixture f;
    f.world.hero.position = hero;
    f.push_monster(kSoundEventMonsterDeath, "Agon", hero);
    f.push_monster(kSoundEventMonsterDeath, "Lich", hero);  // same frame: inside the 75 ms gap
    auto got = heard(f.events());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].gain, 0.52f, 1e-6);
    f.advance_ms(100);
    f.push_monster(kSoundEventMonsterDeath, "Agon", hero);  // same file within 115 ms
    EXPECT_TRUE(f.events().empty());
    f.advance_ms(20);  // 0.12 s after the first
    f.push_monster(kSoundEventMonsterDeath, "Agon", hero);
    EXPECT_EQ(f.events().size(), 1u);
    f.advance_ms(100);
    f.push_monster(kSoundEventMonsterDeath, "Lich", hero);  // another file 0.1 s later
    got = heard(f.events());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].file, "canonical/mLichDie.wav");
    f.advance_ms(100);
    f.push_monster(kSoundEventMonsterDeath, "NoSuchMonster", hero);
    EXPECT_TRUE(f.events().empty());
}

TEST(WorldSoundEvents, MonsterIdleAndAttack) {
    const glm::vec3 hero{100.0f, 0.0f, 100.0f};
    struct Case {
        const char* name;
        uint8_t kind;
        uint8_t variant;
        float distance;
        std::string_view file;  // empty: nothing
        float gain;
    };
    const Case cases[] = {
        {"idle at 0", kSoundEventMonsterIdle, 0, 0.0f, "canonical/mAgon1.wav", 0.28f},
        {"idle, second voice", kSoundEventMonsterIdle, 1, 0.0f, "canonical/mAgon2.wav", 0.28f},
        {"idle at 15.9", kSoundEventMonsterIdle, 0, 15.9f, "canonical/mAgon1.wav", 0.28f * std::pow(0.1f, 1.4f)},
        {"idle at 16.1", kSoundEventMonsterIdle, 0, 16.1f, {}, 0},
        {"attack at 9", kSoundEventMonsterAttack, 0, 9.0f, "canonical/mAgonAttack1.wav",
         0.46f * std::pow(0.5f, 1.25f)},
        {"attack, second", kSoundEventMonsterAttack, 7, 0.0f, "canonical/mAgonAttack2.wav", 0.46f},
        {"attack at 18.1", kSoundEventMonsterAttack, 0, 18.1f, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        f.world.hero.position = hero;
        const uint32_t before = f.driver.rng_state;
        f.push_monster(c.kind, "Agon", hero + glm::vec3{0.0f, 0.0f, c.distance}, c.variant);
        const auto sent = f.events();
        const auto got = heard(sent);
        ASSERT_EQ(got.size(), c.file.empty() ? 0u : 1u);
        if (c.file.empty()) {
            EXPECT_EQ(f.driver.rng_state, before);  // dropped before the draw
            continue;
        }
        EXPECT_EQ(got[0].file, c.file);
        EXPECT_NEAR(got[0].gain, c.gain, 1e-5);
        const float base = c.kind == kSoundEventMonsterIdle ? 0.96f + 0.08f * 0.047944605f
                                                           : 0.95f + 0.1f * 0.047944605f;
        EXPECT_NEAR(sent[0].speed, base, 1e-6);
    }
    // The attack cooldown is per file: two monsters sharing one within 105 ms sound once.
    ControllerFixture f;
    f.world.hero.position = hero;
    f.push_monster(kSoundEventMonsterAttack, "Berserker", hero);
    f.push_monster(kSoundEventMonsterAttack, "BerserkerWarrior", hero);
    EXPECT_EQ(f.events().size(), 1u);
    f.advance_ms(105);
    f.push_monster(kSoundEventMonsterAttack, "BerserkerWarrior", hero);
    EXPECT_EQ(f.events().size(), 1u);
}

TEST(WorldSoundEvents, AttacksAndCasts) {
    const auto skill_file = canonical_skill_sound(1);
    ASSERT_TRUE(skill_file);
    ASSERT_FALSE(canonical_skill_sound(4321));
    struct Case {
        const char* name;
        uint8_t kind;
        uint16_t skill;
        int32_t code;
        Heard expected;
    };
    const Case cases[] = {
        {"other player's combo", kSoundEventAttack, 9999, -1, {std::nullopt, "canonical/eCombo.wav", 0.24f}},
        {"own combo", kSoundEventAttack, 9999, 1, {std::nullopt, "canonical/eCombo.wav", 0.58f}},
        {"own skill", kSoundEventAttack, 1, 1, {std::nullopt, *skill_file, 0.72f}},
        {"other player's skill", kSoundEventAttack, 1, -7, {std::nullopt, *skill_file, 0.34f}},
        {"plain attack, code 2", kSoundEventAttack, 0, 2, {SoundId::SwingWeapon2, {}, 0.68f}},
        {"plain attack, code 3", kSoundEventAttack, 0, 3, {SoundId::SwingWeapon2, {}, 0.68f}},
        {"plain attack, bow", kSoundEventAttack, 0, 4, {SoundId::ShotBow, {}, 0.68f}},
        {"plain attack, other code: u = 0.048", kSoundEventAttack, 0, 0, {SoundId::SwingWeapon1, {}, 0.68f}},
        {"skill without a file swings", kSoundEventAttack, 4321, 4, {SoundId::ShotBow, {}, 0.68f}},
        {"cast of a known skill", kSoundEventSkillCast, 1, 0, {std::nullopt, *skill_file, 0.78f}},
        {"cast of an unknown skill", kSoundEventSkillCast, 4321, 0, {SoundId::BuffCast, {}, 0.76f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        if (c.kind == kSoundEventAttack) {
            f.push_attack(c.skill, c.code);
        } else {
            UiEvent e;
            e.kind = c.kind;
            e.value = static_cast<int16_t>(c.skill);
            f.push(std::move(e));
        }
        const auto got = heard(f.events());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].sound, c.expected.sound);
        EXPECT_EQ(got[0].file, c.expected.file);
        EXPECT_FLOAT_EQ(got[0].gain, c.expected.gain);
    }
    // The other player's combo waits 420 ms; casts have no cooldown.
    ControllerFixture f;
    f.push_attack(9999, -1);
    ASSERT_EQ(f.events().size(), 1u);
    f.advance_ms(419);
    f.push_attack(9999, -1);
    EXPECT_TRUE(f.events().empty());
    f.advance_ms(1);
    f.push_attack(9999, -1);
    EXPECT_EQ(f.events().size(), 1u);
    for (int i = 0; i < 3; ++i) {
        UiEvent e;
        e.kind = kSoundEventSkillCast;
        e.value = 1;
        f.push(std::move(e));
    }
    EXPECT_EQ(f.events().size(), 3u);
}

TEST(WorldSoundEvents, Thunder) {
    ControllerFixture f;
    f.push_kind(kSoundEventThunder);
    auto sent = f.events();
    ASSERT_EQ(sent.size(), 1u);
    // Draws 0.048 (the file) and 0.181 (the speed).
    EXPECT_EQ(sent[0].path, "ambient/Thunder01.wav");
    EXPECT_FLOAT_EQ(sent[0].gain, 0.56f);
    EXPECT_NEAR(sent[0].speed, 0.96f + 0.08f * 0.18098819f, 1e-6);
    // Draw 0.725 picks the third file, which has no cooldown running yet.
    f.push_kind(kSoundEventThunder);
    sent = f.events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "ambient/Thunder03.wav");
}

TEST(WorldSoundEvents, DrainsWhatWasQueued) {
    ControllerFixture f;
    for (int i = 0; i < 49; ++i) {
        UiEvent e;
        e.kind = i == 0 ? 13 : 0;  // the oldest, dropped by the queue, was the only level up
        f.push(std::move(e));
    }
    const auto sent = f.events();
    EXPECT_EQ(sent.size(), 48u);
    for (const auto& c : sent) EXPECT_EQ(c.sound, SoundId::ButtonClick);
    EXPECT_TRUE(f.world.ui_events.empty());
    EXPECT_TRUE(f.events().empty());
}

}  // namespace
}  // namespace zo
