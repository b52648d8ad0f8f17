#include "zo_audio/world_sound_events.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "world_sim/world_state.h"
#include "zo_audio/audio_common.h"
#include "zo_audio/audio_controller.h"

namespace zo {
namespace {

constexpr float kMaxGain = 1.35f;
constexpr float kMaxEventSpeed = 1.22f;
constexpr float kMinEventSpeed = 0.82f;
constexpr float kAudibleEventGain = 0.01f;
constexpr uint32_t kMonsterDeathGapMs = 75;

constexpr std::string_view kThunder1 = "ambient/Thunder01.wav";
constexpr std::string_view kThunder2 = "ambient/Thunder02.wav";
constexpr std::string_view kThunder3 = "ambient/Thunder03.wav";

void play(AudioDriver& driver, SoundId sound, float gain, float speed = 1.0f) {
    send(driver, play_sound_command(sound, gain, speed));
}

// Whole seconds first, then the nanoseconds against the cooldown; a clock reading earlier than
// the stored instant counts as no time passed.
bool elapsed_at_least(AudioInstant from, AudioInstant now, uint32_t cooldown_ms) {
    const auto elapsed = now > from ? now - from : AudioInstant::duration::zero();
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    if (whole.count() != 0) return true;
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole).count();
    return static_cast<uint64_t>(nanos) >= uint64_t{cooldown_ms} * 1'000'000ull;
}

template <typename Map, typename Key>
bool cooldown_ok(Map& map, const Key& key, uint32_t cooldown_ms, AudioInstant now) {
    auto it = map.find(key);
    if (it != map.end()) {
        if (!elapsed_at_least(it->second, now, cooldown_ms)) return false;
        it->second = now;
        return true;
    }
    map.emplace(key, now);
    return true;
}

AudioInstant now_of(const WorldState& world) { return audio_instant(world.clock.monotonic_ns()); }

// Speed for the zen pick-up and the thunder.
float small_speed_jitter(float u) { return std::clamp(u * 0.08f + 0.96f, kMinEventSpeed, kMaxEventSpeed); }

void attack_sound(AudioDriver& driver, const WorldState& world, const UiEvent& e) {
    const uint16_t skill = static_cast<uint16_t>(e.value);
    // The word after the skill carries the attacker code as an i32's bits.
    const int32_t code = std::bit_cast<int32_t>(e.position.x);
    if (skill != 0) {
        if (auto file = canonical_skill_sound(skill)) {
            const bool other = code < 0;
            uint32_t cooldown = other ? 140 : 65;
            float gain = other ? 0.34f : 0.72f;
            if (skill == kComboSkill) {
                cooldown = other ? 420 : 240;
                gain = other ? 0.24f : 0.58f;
            }
            if (sound_name_cooldown_ok(driver, *file, cooldown, now_of(world)))
                send(driver, play_file_command(*file, gain, 1.0f));
            return;
        }
    }
    SoundId swing = SoundId::SwingWeapon1;
    if (code == 2 || code == 3) {
        swing = SoundId::SwingWeapon2;
    } else if (code == 4) {
        swing = SoundId::ShotBow;
    } else {
        swing = audio_rng_next(driver) < 0.5f ? SoundId::SwingWeapon1 : SoundId::SwingLightSword;
    }
    play(driver, swing, 0.68f);
}

struct MonsterRule {
    float limit;
    uint32_t cooldown_ms;
    float floor;
    float exponent;
    float scale;
    float speed_span;
    float speed_base;
};

void monster_sound(AudioDriver& driver, const WorldState& world, const UiEvent& e) {
    static constexpr MonsterRule kIdle{16.0f, 950, 0.1f, 1.4f, 0.28f, 0.08f, 0.96f};
    static constexpr MonsterRule kDeath{22.0f, 115, 0.18f, 1.2f, 0.52f, 0.1f, 0.95f};
    static constexpr MonsterRule kAttack{18.0f, 105, 0.15f, 1.25f, 0.46f, 0.1f, 0.95f};
    const bool death = e.kind == kSoundEventMonsterDeath;
    const MonsterRule& rule = e.kind == kSoundEventMonsterIdle ? kIdle : death ? kDeath : kAttack;

    const glm::vec3 hero = world.hero.position;
    const float dx = e.position.x - hero.x;
    const float dh = e.position.y - hero.y;
    const float dy = e.position.z - hero.z;
    const float d = std::sqrt(dx * dx + dh * dh + dy * dy);
    // Written so that a distance that is not a number drops the event.
    if (!(d <= rule.limit)) return;

    AudioInstant now{};
    if (death) {
        now = now_of(world);
        if (!elapsed_at_least(driver.last_monster_sound_at, now, kMonsterDeathGapMs)) return;
    }
    if (!e.text) return;
    const std::optional<MonsterSounds> sounds = canonical_monster_sounds(*e.text);
    if (!sounds) return;
    std::string_view file;
    if (e.kind == kSoundEventMonsterIdle) {
        file = e.flag == 0 ? sounds->idle_1 : sounds->idle_2;
    } else if (death) {
        file = sounds->death;
    } else {
        file = e.flag == 0 ? sounds->attack_1 : sounds->attack_2;
    }
    if (!death) now = now_of(world);
    if (!sound_name_cooldown_ok(driver, file, rule.cooldown_ms, now)) return;
    if (death) driver.last_monster_sound_at = now;

    const float gain = std::pow(std::clamp(1.0f - d / rule.limit, rule.floor, 1.0f), rule.exponent) * rule.scale;
    // Drawn even when the sound turns out too quiet, so the sequence does not depend on it.
    const float u = audio_rng_next(driver);
    if (gain > kAudibleEventGain) {
        const float speed = std::max(kMinEventSpeed, u * rule.speed_span + rule.speed_base);
        send(driver, play_file_command(file, std::min(gain, kMaxGain), std::min(speed, kMaxEventSpeed)));
    }
}

void thunder(AudioDriver& driver, const WorldState& world) {
    const float u = audio_rng_next(driver);
    const std::string_view file = u < 0.333f ? kThunder1 : u < 0.666f ? kThunder2 : kThunder3;
    if (!sound_name_cooldown_ok(driver, file, 220, now_of(world))) return;
    send(driver, play_file_command(file, 0.56f, small_speed_jitter(audio_rng_next(driver))));
}

void handle_event(AudioDriver& driver, const WorldState& world, const UiEvent& e) {
    switch (e.kind) {
        case 0: play(driver, SoundId::ButtonClick, 0.72f); break;
        case 1: play(driver, SoundId::ButtonError, 0.85f); break;
        case 2: play(driver, SoundId::WindowOpen, 0.72f); break;
        case 3: play(driver, SoundId::WhisperNotify, 0.92f); break;
        case 4: play(driver, SoundId::JewelDropDing, 1.05f); break;
        case kSoundEventItemPickup:
            if (sound_cooldown_ok(driver, SoundId::ItemPickup, 70, now_of(world)))
                play(driver, SoundId::ItemPickup, 0.72f);
            break;
        case kSoundEventZenPickup:
            if (sound_cooldown_ok(driver, SoundId::ZenDropPickup, 95, now_of(world)))
                play(driver, SoundId::ZenDropPickup, 0.56f, small_speed_jitter(audio_rng_next(driver)));
            break;
        case 7: play(driver, SoundId::ItemDrop, 0.78f); break;
        case 8: play(driver, SoundId::DrinkPotion, 0.8f); break;
        case 9: play(driver, SoundId::EatApple, 0.8f); break;
        case 10: play(driver, SoundId::ItemRepair, 0.88f); break;
        case 11:
            play(driver, SoundId::ItemUpgradeSuccess, 0.92f);
            play(driver, SoundId::JewelDropDing, 0.96f);
            break;
        case 12: play(driver, SoundId::ItemUpgradeFail, 0.95f); break;
        case 13: play(driver, SoundId::LevelUp, 1.0f); break;
        case 14: play(driver, SoundId::SummonTeleport, 0.85f); break;
        case kSoundEventAttack: attack_sound(driver, world, e); break;
        case kSoundEventMonsterIdle:
        case kSoundEventMonsterDeath:
        case kSoundEventMonsterAttack: monster_sound(driver, world, e); break;
        case kSoundEventSkillCast:
            if (auto file = canonical_skill_sound(static_cast<uint16_t>(e.value))) {
                send(driver, play_file_command(*file, 0.78f, 1.0f));
            } else {
                play(driver, SoundId::BuffCast, 0.76f);
            }
            break;
        case 20: play(driver, SoundId::SummonTeleport, 0.85f); break;
        case kSoundEventEventBox:
            play(driver, SoundId::EventBoxOpen, 0.94f);
            play(driver, audio_rng_next(driver) < 0.5f ? SoundId::FireworksBurst1 : SoundId::FireworksBurst2, 0.88f);
            break;
        case 22: play(driver, SoundId::InvasionStartHorn, 0.96f); break;
        case 23: play(driver, SoundId::InvasionEndHorn, 0.9f); break;
        case kSoundEventThunder: thunder(driver, world); break;
        default: break;  // no producer queues other kinds
    }
}

}  // namespace

AudioInstant audio_instant(uint64_t monotonic_ns) {
    return AudioInstant{std::chrono::duration_cast<AudioInstant::duration>(std::chrono::nanoseconds{monotonic_ns})};
}

bool sound_cooldown_ok(AudioDriver& driver, SoundId sound, uint32_t cooldown_ms, AudioInstant now) {
    return cooldown_ok(driver.sound_cooldowns, sound, cooldown_ms, now);
}

bool sound_name_cooldown_ok(AudioDriver& driver, std::string_view path, uint32_t cooldown_ms, AudioInstant now) {
    return cooldown_ok(driver.name_cooldowns, path, cooldown_ms, now);
}

void play_world_sound_events(AudioDriver& driver, WorldState& world) {
    // Only what was queued on entry; every event is released right after it is handled.
    const size_t count = world.ui_events.size();
    for (size_t i = 0; i < count; ++i) {
        const UiEvent event = std::move(world.ui_events.front());
        world.ui_events.pop_front();
        handle_event(driver, world, event);
    }
}

}  // namespace zo
