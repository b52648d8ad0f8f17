// The messages from the audio driver (main thread) to the mixer thread. Commands are
// fire-and-forget and take effect in the order they were sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zo_audio/audio_catalog.h"

namespace zo {

// A dance clip to play in step with the wall clock.
struct DanceClip {
    uint8_t clip = 0;           // dance clip index
    double clip_seconds = 0.0;  // one loop of the dance
    float gain = 0.0f;          // loudness of the dancer, 0 to 1
    float pan = 0.0f;           // left-right position, negative to the left
};

struct AudioCommand {
    enum class Kind : uint8_t { Start, SetMusic, SetAmbient, SetDance, PlaySound, PlayFile, SetVolumes, Shutdown };
    Kind kind = Kind::Shutdown;
    // SetMusic: a `MusicTrack`, 255 for none.
    MusicTrack track = kNoMusic;
    // SetAmbient (absent: no ambient loop) and PlayFile: constant text of the program, not owned.
    std::optional<std::string_view> path{};
    // SetDance: absent stops the dance.
    std::optional<DanceClip> dance{};
    // PlaySound and PlayFile.
    SoundId sound = SoundId::ButtonClick;
    float gain = 0.0f;
    float speed = 1.0f;
    // SetVolumes: flags (lowest bit) and percents as the settings hold them.
    uint8_t mute_in_background = 0;
    uint8_t focused = 1;
    uint8_t master = 0;
    uint8_t music = 0;
    uint8_t effects = 0;
};

inline AudioCommand audio_start_command() { return {.kind = AudioCommand::Kind::Start}; }
inline AudioCommand audio_shutdown_command() { return {.kind = AudioCommand::Kind::Shutdown}; }
inline AudioCommand set_music_command(MusicTrack track) { return {.kind = AudioCommand::Kind::SetMusic, .track = track}; }
inline AudioCommand set_ambient_command(std::optional<std::string_view> path) {
    return {.kind = AudioCommand::Kind::SetAmbient, .path = path};
}
inline AudioCommand set_dance_command(std::optional<DanceClip> dance) {
    return {.kind = AudioCommand::Kind::SetDance, .dance = dance};
}
inline AudioCommand play_sound_command(SoundId sound, float gain, float speed) {
    return {.kind = AudioCommand::Kind::PlaySound, .sound = sound, .gain = gain, .speed = speed};
}
inline AudioCommand play_file_command(std::string_view path, float gain, float speed) {
    return {.kind = AudioCommand::Kind::PlayFile, .path = path, .gain = gain, .speed = speed};
}
inline AudioCommand set_volumes_command(uint8_t mute_in_background, uint8_t focused, uint8_t master, uint8_t music,
                                        uint8_t effects) {
    return {.kind = AudioCommand::Kind::SetVolumes,
            .mute_in_background = mute_in_background,
            .focused = focused,
            .master = master,
            .music = music,
            .effects = effects};
}

}  // namespace zo
