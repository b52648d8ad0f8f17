// The per-frame audio controller: turns the settings, the account screens, the map and the hero's
// place, the dances around the hero, two UI signals and the world's queued sound events into
// commands for the mixer. Continuous streams (volumes, music, ambient loop, dance) are compared with
// what the driver last sent, so a steady scene sends nothing; one-shot sounds go as they occur.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "render_engine/app/settings/settings_record.h"
#include "zo_audio/audio_catalog.h"
#include "zo_audio/audio_driver.h"

namespace zo {

struct WorldState;
struct OxMap;

// What the controller reads of the UI. The audio sits below the UI in the library order, so the
// frame tick copies these few facts out of the UI state each frame.
struct AudioUiInput {
    // The live settings record's audio fields.
    uint8_t master_vol = 80;
    uint8_t sfx_vol = 85;
    uint8_t music_vol = 60;
    bool mute_in_bg = true;
    bool emote_dance_music = true;
    bool other_players_dance_music = true;
    // True while the login and character screens show.
    bool account_screens_shown = false;
    // The two docked-window slots as `WindowKind` bytes, 255 = empty; the second slot first, as the
    // driver keeps them.
    std::array<uint8_t, 2> window_slots{255, 255};
    // Set to 4.2 when a centre notice shows, then counting down to 0.
    float centre_notice_time_left = 0.0f;
    // The premium shop's dance preview; tab 5 is the emotes tab.
    bool shop_open = false;
    uint8_t shop_tab = 0;
    bool shop_show_equipped = false;
    uint8_t shop_dance_sel = 0;
    std::optional<uint8_t> shop_hover_dance;
    // The dance catalog's dance id texts in catalog order ("danceRunningMan"); outlives the call.
    std::span<const std::string_view> dance_ids;
};

// Copies the audio fields of the live settings record into the input.
void audio_ui_input_settings(AudioUiInput& input, const ClientSettingsConfig& settings);

inline constexpr uint8_t kShopDancePreviewTab = 5;
inline constexpr uint8_t kDanceCatalogSize = 44;
inline constexpr float kStepLength = 1.55f;

// The music and ambient loop of the map table at a place (the pub and church areas aside).
struct MapAudio {
    MusicTrack track = 1;
    std::optional<std::string_view> ambient;  // constant text
};
MapAudio map_audio_at(uint32_t map_id, float x, float y);

// The footstep sound of a tile; `u` is drawn only where the map's rule needs it.
SoundId footstep_sound(uint32_t map_id, float x, float y, const OxMap& map, AudioDriver& driver);

// The shared generator: one xorshift (13, 17, 5) step of the driver's state, u in [0, 1).
float audio_rng_next(AudioDriver& driver);

// Once a frame, after the world tick and the UI's update. `frame_seconds` is the measured frame
// time. Empties the world's sound-event queue.
void update_audio_for_frame(AudioDriver& driver, float frame_seconds, WorldState& world, const AudioUiInput& ui);

}  // namespace zo
