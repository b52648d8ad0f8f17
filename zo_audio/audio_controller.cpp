#include "zo_audio/audio_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "ox_formats/ox_map.h"
#include "world_sim/remote_players.h"
#include "world_sim/world_state.h"
#include "zo_audio/audio_common.h"
#include "zo_audio/world_sound_events.h"

namespace zo {
namespace {

constexpr std::string_view kVarnethWind = "ambient/VarnethWind.wav";
constexpr std::string_view kDungeonAmbience = "ambient/DungeonAmbience.wav";
constexpr std::string_view kForestBirds = "ambient/SelvakForestBirds.wav";
constexpr std::string_view kTowerAmbience = "ambient/TowerAmbience.wav";
constexpr std::string_view kRiverWater = "ambient/FountainRiverWater.wav";
constexpr std::string_view kDesertWind = "ambient/DesertWind.wav";
constexpr std::string_view kRainLoop = "ambient/RainLoop.wav";
constexpr std::string_view kHeavenWind = "ambient/HeavenWind.wav";
constexpr std::string_view kChaosVoid = "ambient/ChaosVoid.wav";

constexpr MusicTrack kLoginTheme = 0;
constexpr MusicTrack kPubTrack = 2;
constexpr MusicTrack kChurchTrack = 32;
constexpr uint8_t kWindowEmpty = 255;
constexpr uint8_t kShopFallbackDance = 21;
constexpr float kDanceHearing = 15.5f;
constexpr float kBannerWindow = 3.9f;
constexpr int kGrid = 256;

struct Area {
    float x0, x1, y0, y1;  // inclusive
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr Area kMap0Pub{120.0f, 129.5f, 123.0f, 134.5f};
constexpr Area kMap2Pub{221.0f, 230.0f, 64.0f, 72.0f};
constexpr Area kMap2Church{200.0f, 214.0f, 22.0f, 36.0f};
constexpr Area kMap0Town{113.0f, 153.0f, 113.0f, 153.0f};

bool is_one_of(uint32_t map, std::initializer_list<uint32_t> ids) {
    return std::find(ids.begin(), ids.end(), map) != ids.end();
}

bool has_bird_song(uint32_t map) {
    return !is_one_of(map, {1, 2, 4, 7, 31, 37, 38, 39, 41, 42, 57, 58, 63, 95, 194, 195, 196, 197, 199, 200});
}

bool in_map0_pub(uint32_t map, float x, float y) { return map == 0 && kMap0Pub.contains(x, y); }

// The tile's layer and base sound; a tile off the grid or beyond a short grid reads layer 0 and
// base 27, each grid on its own. NaN coordinates floor to 0.
struct Tile {
    uint8_t layer = 0;
    SoundId base = SoundId::SwimWater;
};

int tile_coord(float v) {
    if (std::isnan(v)) return 0;
    if (!(v >= 0.0f && v < static_cast<float>(kGrid))) return -1;
    return static_cast<int>(std::floor(v));
}

Tile tile_under(const OxMap& map, float x, float y) {
    Tile tile;
    const int col = tile_coord(x);
    const int row = tile_coord(y);
    if (col < 0 || row < 0) return tile;
    const size_t index = static_cast<size_t>(row) * kGrid + static_cast<size_t>(col);
    if (index < map.base_tile_layers.size()) tile.layer = map.base_tile_layers[index];
    if (index < map.attributes.size() && (map.attributes[index] & kOxMapSafeZoneBit) != 0) tile.base = SoundId::WalkStone;
    return tile;
}

// The gain of a one-shot source at `point`, heard up to `range` tiles with the given curve.
float falloff_gain(float x, float y, float px, float py, float range, float exponent, float scale) {
    const float d = std::hypot(x - px, y - py);
    if (!(d < range)) return 0.0f;
    return std::pow(1.0f - d / range, exponent) * scale;
}

void play_if_audible(AudioDriver& driver, SoundId sound, float gain) {
    if (gain > 0.01f) send(driver, play_sound_command(sound, std::min(gain, 1.35f), 1.0f));
}

void update_volumes(AudioDriver& driver, const AudioUiInput& ui) {
    driver.settings.master_vol = ui.master_vol;
    driver.settings.sfx_vol = ui.sfx_vol;
    driver.settings.music_vol = ui.music_vol;
    driver.settings.mute_in_bg = ui.mute_in_bg;
    const LastVolumes wanted{static_cast<uint8_t>(ui.mute_in_bg ? 1 : 0), ui.master_vol, ui.music_vol, ui.sfx_vol,
                             driver.focused};
    if (wanted == driver.last_volumes) return;
    driver.last_volumes = wanted;
    send(driver, set_volumes_command(wanted.mute_in_background, wanted.focused, wanted.master, wanted.music,
                                     wanted.effects));
}

void set_music(AudioDriver& driver, MusicTrack track) {
    if (track == driver.last_music) return;
    driver.last_music = track;
    send(driver, set_music_command(track));
}

void set_ambient(AudioDriver& driver, std::optional<std::string_view> wanted) {
    const bool differs = driver.last_ambient ? (!wanted || *wanted != *driver.last_ambient) : wanted.has_value();
    if (!differs) return;
    driver.last_ambient = wanted;
    send(driver, set_ambient_command(wanted));
}

void update_music(AudioDriver& driver, uint32_t map, float x, float y) {
    if (in_map0_pub(map, x, y) || (map == 2 && kMap2Pub.contains(x, y))) {
        set_music(driver, kPubTrack);
        set_ambient(driver, std::nullopt);
        return;
    }
    if (map == 2 && kMap2Church.contains(x, y)) {
        set_music(driver, kChurchTrack);
        set_ambient(driver, std::nullopt);
        return;
    }
    const MapAudio wanted = map_audio_at(map, x, y);
    set_music(driver, wanted.track);
    set_ambient(driver, wanted.ambient);
}

struct DanceChoice {
    std::optional<DanceClipChoice> clip;
    float gain = 0.0f;
    float pan = 0.0f;
};

bool looks_like_dance(std::string_view name) {
    return name.size() >= 5 && (name.starts_with("dance") || name.find("Dance") != std::string_view::npos);
}

DanceChoice choose_dance(const WorldState& world, const AudioUiInput& ui) {
    DanceChoice out;
    if (!ui.emote_dance_music) return out;
    if (ui.shop_open && ui.shop_tab == kShopDancePreviewTab && !ui.shop_show_equipped) {
        const uint32_t index = ui.shop_hover_dance ? *ui.shop_hover_dance
                               : ui.shop_dance_sel < kDanceCatalogSize ? ui.shop_dance_sel
                                                                       : kShopFallbackDance;
        if (index < kDanceCatalogSize && index < ui.dance_ids.size()) out.clip = dance_clip_for_emote(ui.dance_ids[index]);
        out.gain = 1.0f;
        return out;
    }
    const HeroState& hero = world.hero;
    if (hero.action_state == kHeroActionEmote && looks_like_dance(hero.emote_clip)) {
        // A dance the table does not know silences the neighbours too.
        out.clip = dance_clip_for_emote(hero.emote_clip);
        out.gain = 0.96f;
        return out;
    }
    if (!ui.other_players_dance_music) return out;
    float best = kDanceHearing;
    for (const RemotePlayer& p : world.remote_players) {
        if (p.state != kRemotePlayerEmote) continue;
        const std::optional<DanceClipChoice> clip = dance_clip_for_emote(p.emote_name);
        if (!clip) continue;
        const float dx = p.position.x - hero.position.x;
        const float dy = p.position.z - hero.position.z;
        const float d = std::hypot(dx, dy);
        if (!(d < best)) continue;  // also drops a distance that is not a number
        best = d;
        out.clip = clip;
        out.gain = std::pow(1.0f - d / kDanceHearing, 1.45f) * 0.88f;
        out.pan = std::clamp((dx - dy) * 0.065f, -0.5f, 0.5f);
    }
    return out;
}

uint16_t gain_step(float gain) {
    if (gain > 1.25f) return 250;
    const float g = gain > 0.0f ? gain : 0.0f;
    return static_cast<uint16_t>(std::clamp(std::lround(g * 200.0f), 0L, 65535L));
}

int16_t pan_step(float pan) {
    if (pan > 1.0f) return 100;
    const float p = pan > -1.0f ? pan : -1.0f;
    return static_cast<int16_t>(std::clamp(std::lround(p * 100.0f), -32768L, 32767L));
}

void update_dance(AudioDriver& driver, const WorldState& world, const AudioUiInput& ui) {
    const DanceChoice choice = choose_dance(world, ui);
    const uint16_t g = gain_step(choice.gain);
    const int16_t p = pan_step(choice.pan);
    LastDance& last = driver.last_dance;
    const bool changed = (last.present && (!choice.clip || choice.clip->clip != last.clip)) ||
                         (!last.present && choice.clip) || g != last.gain_step || p != last.pan_step;
    if (!changed) return;
    last.present = choice.clip ? 1 : 0;
    last.clip = choice.clip ? choice.clip->clip : 0;
    last.gain_step = g;
    last.pan_step = p;
    if (!choice.clip) {
        send(driver, set_dance_command(std::nullopt));
        return;
    }
    send(driver, set_dance_command(DanceClip{choice.clip->clip, choice.clip->clip_seconds, choice.gain, choice.pan}));
}

void window_and_banner(AudioDriver& driver, const AudioUiInput& ui) {
    bool opened = false;
    for (size_t i = 0; i < 2; ++i)
        opened = opened || (ui.window_slots[i] != kWindowEmpty && ui.window_slots[i] != driver.last_window_slots[i]);
    if (opened) send(driver, play_sound_command(SoundId::WindowOpen, 0.72f, 1.0f));
    driver.last_window_slots = ui.window_slots;

    const bool fresh = ui.centre_notice_time_left > kBannerWindow;
    if (fresh && !driver.threshold_flag) send(driver, play_sound_command(SoundId::TitleBanner, 0.78f, 1.0f));
    driver.threshold_flag = fresh ? 1 : 0;
}

void footsteps(AudioDriver& driver, const WorldState& world) {
    const HeroState& hero = world.hero;
    if (driver.hero_sample.valid) {
        const float d = std::hypot(hero.position.x - driver.hero_sample.position[0],
                                   hero.position.z - driver.hero_sample.position[2]);
        const bool flying = hero.has_wings != 0 && !hero.wings.empty();
        if (d >= 0.005f && d <= 2.5f && !flying) {
            driver.step_distance += d;
            if (driver.step_distance >= kStepLength) {
                driver.step_distance = 0.0f;
                const SoundId step = footstep_sound(hero.map_id, hero.position.x, hero.position.z, world.map, driver);
                send(driver, play_sound_command(step, 0.34f, 1.0f));
            }
        } else if (d > 2.5f) {
            driver.step_distance = 0.0f;  // a warp or teleport
        }
    }
    driver.hero_sample.position = {hero.position.x, hero.position.y, hero.position.z};
    driver.hero_sample.valid = 1;
}

// Counts the timer down; true when it ran out (it is then wound up again from one draw).
bool timer_ran_out(AudioDriver& driver, float& timer, float t, float span, float base) {
    timer -= t;
    if (timer > 0.0f) return false;
    timer = audio_rng_next(driver) * span + base;
    return true;
}

void ambient_one_shots(AudioDriver& driver, float frame_seconds, const WorldState& world) {
    // A frame time that is not a number counts as no time, so the timers stay numbers.
    const float t = std::isnan(frame_seconds) ? 0.0f : std::clamp(frame_seconds, 0.0f, 0.1f);
    const uint32_t map = world.hero.map_id;
    const float x = world.hero.position.x;
    const float y = world.hero.position.z;
    if (timer_ran_out(driver, driver.bird_timer, t, 9.0f, 7.5f) && has_bird_song(map) && !in_map0_pub(map, x, y)) {
        audio_play_sound(driver, audio_rng_next(driver) < 0.5f ? SoundId::VarnethBird1 : SoundId::VarnethBird2, 0.28f);
    }
    if (timer_ran_out(driver, driver.anvil_timer, t, 2.8f, 3.6f) && map == 0)
        play_if_audible(driver, SoundId::BlacksmithAnvil, falloff_gain(x, y, 116.5f, 141.5f, 22.0f, 1.5f, 0.48f));
    if (timer_ran_out(driver, driver.harp_timer, t, 5.0f, 6.0f) && map == 0)
        play_if_audible(driver, SoundId::TavernHarp, falloff_gain(x, y, 124.5f, 128.5f, 16.0f, 1.4f, 0.42f));
}

}  // namespace

void audio_ui_input_settings(AudioUiInput& input, const ClientSettingsConfig& settings) {
    input.master_vol = settings.master_vol;
    input.sfx_vol = settings.sfx_vol;
    input.music_vol = settings.music_vol;
    input.mute_in_bg = settings.mute_in_bg;
    input.emote_dance_music = settings.emote_dance_music;
    input.other_players_dance_music = settings.other_players_dance_music;
}

MapAudio map_audio_at(uint32_t map_id, float x, float y) {
    switch (map_id) {
        case 1:
        case 195: return {3, kDungeonAmbience};
        case 2:
        case 194: return {4, kVarnethWind};
        case 3:
        case 192: return {5, kForestBirds};
        case 4: return {static_cast<MusicTrack>(x > 160.0f || y < 90.0f ? 7 : 6), kTowerAmbience};
        case 6:
        case 91: return {8, kVarnethWind};
        case 7:
        case 197: return {9, kRiverWater};
        case 8:
        case 198: return {10, kDesertWind};
        case 9:
        case 196: return {3, kRainLoop};
        case 10: return {11, kHeavenWind};
        case 11: return {31, kVarnethWind};
        case 18:
        case 95: return {31, kChaosVoid};
        case 24: return {12, kRiverWater};
        case 30: return {13, kVarnethWind};
        case 31: return {14, kDungeonAmbience};
        case 33: return {15, kForestBirds};
        case 34: return {16, kVarnethWind};
        case 37:
        case 199: return {17, std::nullopt};
        case 38: return {18, std::nullopt};
        case 39: return {19, std::nullopt};
        case 41: return {22, kTowerAmbience};
        case 42: return {23, kChaosVoid};
        case 51:
        case 90:
        case 193: return {24, kVarnethWind};
        case 56: return {25, kRiverWater};
        case 57: return {26, kVarnethWind};
        case 58:
        case 200: return {27, kVarnethWind};
        case 63: return {28, kDungeonAmbience};
        case 80: return {29, kDesertWind};
        case 81: return {30, kDesertWind};
        default: return {1, kVarnethWind};
    }
}

SoundId footstep_sound(uint32_t map_id, float x, float y, const OxMap& map, AudioDriver& driver) {
    const Tile tile = tile_under(map, x, y);
    const uint8_t layer = tile.layer;
    auto grass_or_soil = [&](float grass_share) {
        return audio_rng_next(driver) < grass_share ? SoundId::WalkGrass : SoundId::WalkSoil;
    };
    switch (map_id) {
        case 1: return layer == 6 ? SoundId::WalkWood : SoundId::WalkStone;
        case 2:
            if (layer == 6 || kMap2Pub.contains(x, y)) return SoundId::WalkWood;
            if (kMap2Church.contains(x, y) || layer == 2 || layer == 11) return SoundId::WalkStone;
            return SoundId::WalkSnow;
        case 57:
        case 58:
        case 194:
        case 200:
            if (layer == 2 || layer == 11) return SoundId::WalkStone;
            return layer == 6 ? SoundId::WalkWood : SoundId::WalkSnow;
        case 3:
        case 30:
        case 33:
        case 34:
        case 56:
        case 192:
            if (layer == 3 || layer == 4 || layer == 10) return SoundId::WalkStone;
            return grass_or_soil(0.65f);
        case 4: case 9: case 10: case 11: case 18: case 24: case 31: case 37: case 38: case 39: case 41: case 42:
        case 63: case 195: case 196: case 199:
            return SoundId::WalkStone;
        case 6:
            switch (layer) {
                case 0:
                case 1: return SoundId::WalkGrass;
                case 2: return SoundId::WalkSoil;
                case 3: return SoundId::WalkStone;
                case 4: return SoundId::WalkWood;
                default: return SoundId::WalkStone;
            }
        case 7:
        case 197: return tile.base;
        case 8:
        case 80:
        case 81:
        case 198: return layer == 3 || layer == 4 ? SoundId::WalkStone : SoundId::WalkSoil;
        case 51:
        case 193:
            if (layer == 3 || layer == 4 || layer == 13) return SoundId::WalkStone;
            if (layer == 6) return SoundId::WalkWood;
            if (layer == 9 || layer == 11) return SoundId::WalkSnow;
            return grass_or_soil(0.65f);
        default:
            if (in_map0_pub(map_id, x, y)) return SoundId::WalkWood;
            if (kMap0Town.contains(x, y)) return SoundId::WalkStone;
            return grass_or_soil(0.55f);
    }
}

float audio_rng_next(AudioDriver& driver) {
    uint32_t s = driver.rng_state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    driver.rng_state = s;
    return static_cast<float>(s & 0xFFFFFFu) / 16777216.0f;
}

void update_audio_for_frame(AudioDriver& driver, float frame_seconds, WorldState& world, const AudioUiInput& ui) {
    update_volumes(driver, ui);

    if (ui.account_screens_shown) {
        LastDance& dance = driver.last_dance;
        if (dance.present || dance.gain_step != 0 || dance.pan_step != 0) {
            dance.present = 0;
            dance.gain_step = 0;
            dance.pan_step = 0;
            send(driver, set_dance_command(std::nullopt));
        }
        set_ambient(driver, std::nullopt);
        set_music(driver, kLoginTheme);
        driver.hero_sample.valid = 0;
        play_world_sound_events(driver, world);
        return;
    }

    update_music(driver, world.hero.map_id, world.hero.position.x, world.hero.position.z);
    update_dance(driver, world, ui);
    window_and_banner(driver, ui);
    play_world_sound_events(driver, world);
    footsteps(driver, world);
    ambient_one_shots(driver, frame_seconds, world);
}

}  // namespace zo
