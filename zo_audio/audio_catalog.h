// The audio catalogs: the catalogued sound effects and music tracks with their asset paths, the
// canonical skill and monster sounds, the dance clip table, and the `AudioSource` that finds the
// audio files (the audio pack, else a loose folder) and keeps their bytes in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vfs_pack/pack_archive.h"

namespace zo {

inline constexpr size_t kSoundCount = 90;

// The catalogued sounds, ids 0 to 89, named after their files.
enum class SoundId : uint8_t {
    ButtonClick, ButtonError, ButtonHover, WindowOpen, WhisperNotify, TitleBanner, InvasionStartHorn,
    InvasionEndHorn, JewelDropDing, JewelHarmonyChime, ItemUpgradeSuccess, ItemUpgradeFail, EventBoxOpen,
    FireworksBurst1, FireworksBurst2, ItemPickup, ItemDrop, ZenDropPickup, ItemRepair, DrinkPotion, EatApple,
    LevelUp, WalkGrass, WalkSoil, WalkStone, WalkWood, WalkSnow, SwimWater, SwingWeapon1, SwingWeapon2,
    SwingLightSword, ShotBow, ShotCrossbow, CastMagic, SkillSword1, SkillSword2, SkillCombo, BuffCast,
    BuffInfinityArrow, SummonTeleport, BullFighterAttack, BullFighterDie, HoundAttack, HoundDie,
    VarerDragonAttack, VarerDragonDie, SpiderAttack, SpiderDie, LichAttack, LichDie, GiantAttack, GiantDie,
    SkeletonAttack, SkeletonDie, WhiteWizardAttack, WhiteWizardDie, DestructiveOgreAttack, DestructiveOgreDie,
    GoblinAttack1, GoblinDie, ScorpionAttack1, ScorpionDie, BeetleAttack, BeetleDie, HunterAttack1, HunterDie,
    ForestMonsterAttack1, ForestMonsterDie, AgonAttack1, AgonDie, StoneGolemAttack1, StoneGolemDie,
    WormAttack, WormDie, IceMonsterAttack, IceMonsterDie, GraulkAttack1, GraulkDie, AssassinAttack1,
    AssassinDie, YetiAttack1, YetiDie, IceQueenAttack1, IceQueenDie, VarnethWind, VarnethBird1, VarnethBird2,
    FountainRiverWater, BlacksmithAnvil, TavernHarp,
};

static_assert(static_cast<size_t>(SoundId::TavernHarp) + 1 == kSoundCount);

std::string_view sound_path(SoundId sound);
// A command's sound byte as a `SoundId`; none above 89.
std::optional<SoundId> sound_id_from_u8(uint8_t value);

// Music track id 0 to 33; 255 means no music.
using MusicTrack = uint8_t;
inline constexpr MusicTrack kNoMusic = 255;
inline constexpr size_t kMusicTrackCount = 34;
// The track's file; none for ids beyond the table (255 included).
std::optional<std::string_view> music_track_path(MusicTrack track);

// The sounds of one monster kind; where it has fewer recordings one path fills several fields.
// Every path is constant text of the program beginning with "canonical/".
struct MonsterSounds {
    std::string_view idle_1;
    std::string_view idle_2;
    std::string_view attack_1;
    std::string_view attack_2;
    std::string_view death;
};

std::optional<std::string_view> canonical_skill_sound(uint16_t skill);
// Exact, case-sensitive match of the whole name as the world entity carries it.
std::optional<MonsterSounds> canonical_monster_sounds(std::string_view name);

struct DanceClipChoice {
    uint8_t clip = 0;           // clip index 0 to 43 ("emotes/Dance01.wav" is 0)
    double clip_seconds = 0.0;  // length of one loop of the dance
};
// Exact, case-sensitive match of the dance id text ("danceApt").
std::optional<DanceClipChoice> dance_clip_for_emote(std::string_view name);

// File bytes shared by the caches and the sounds that play them.
using AudioBytes = std::shared_ptr<const std::vector<uint8_t>>;

// A decoded dance clip: interleaved left/right 16-bit samples; count is even and at least 4.
struct LoadedDanceClip {
    uint32_t sample_rate = 0;
    std::shared_ptr<const std::vector<int16_t>> samples;
    uint64_t count = 0;
};

enum class AudioSourceKind : uint8_t { Pack, Loose };

// Where the mixer gets audio bytes from; used by the mixer thread only. The caches only grow.
struct AudioSource {
    AudioSourceKind kind = AudioSourceKind::Loose;
    std::filesystem::path location;  // the audio pack file, or the folder of loose files
    std::array<AudioBytes, kSoundCount> sounds{};  // by `SoundId`; empty where not (yet) read
    PathMap<AudioBytes> files;                      // bytes read by path (`cached_audio_bytes`)
    std::unordered_map<uint8_t, LoadedDanceClip> clips;
};

inline constexpr std::string_view kAudioPackName = "36_audio.zpak";
inline constexpr std::string_view kAudioPackPrefix = "audio/";

// Where `open_audio_source` looks. The defaults describe this process.
struct AudioSourceSearch {
    std::optional<std::filesystem::path> program_dir;  // none skips the program-folder candidates
    std::filesystem::path working_dir;                  // base of the relative candidates; empty: the process's
    bool development_build = false;                     // the relative candidates are searched only then
};
AudioSourceSearch default_audio_source_search();

// The audio pack, else a loose folder, with the catalogued sounds preloaded; none when neither is
// found.
std::optional<AudioSource> open_audio_source();
std::optional<AudioSource> open_audio_source(const AudioSourceSearch& search);

// The whole file at `path` (relative, forward slashes); none on any failure.
std::optional<std::vector<uint8_t>> read_audio_asset(const AudioSource& source, std::string_view path);

// The bytes of `path` from the `files` cache, read and stored on first use. A failed read is not
// remembered: the next request tries again. Null when the file cannot be read.
AudioBytes cached_audio_bytes(AudioSource& source, std::string_view path);

}  // namespace zo
