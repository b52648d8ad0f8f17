// The audio driver: the main thread's handle on the mixer thread "zo2-audio-mixer", fed through a
// command channel. The mixer itself is not built yet: it only drains commands until shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/channel.h"
#include "platform/thread.h"
#include "render_engine/app/settings/settings_record.h"

namespace zo {

inline constexpr std::string_view kAudioMixerThreadName = "zo2-audio-mixer";

inline constexpr uint8_t kAudioCommandShutdown = 0;
inline constexpr uint8_t kAudioCommandStart = 2;
inline constexpr uint8_t kAudioCommandVolumes = 8;

struct AudioCommand {
    uint8_t code = 0;
    std::array<uint8_t, 4> bytes{};  // arguments of the command (volumes and mute flags)
};

struct AudioDriverState;

struct AudioDriver {
    std::unique_ptr<AudioDriverState> state;

    AudioDriver();
    AudioDriver(AudioDriver&&) noexcept;
    AudioDriver& operator=(AudioDriver&&) noexcept;
    // Sends the shutdown command and waits for the mixer thread to end.
    ~AudioDriver();
};

// Keeps its own copy of the settings and starts the mixer thread; never fails (without a thread
// the commands are simply dropped).
AudioDriver audio_driver_new(ClientSettingsConfig settings);
const ClientSettingsConfig& audio_driver_settings(const AudioDriver& driver);
bool audio_driver_running(const AudioDriver& driver);
// Sends `AudioCommand` 2: open the audio source and start playback. Never fails.
void audio_start(AudioDriver& driver);

}  // namespace zo
