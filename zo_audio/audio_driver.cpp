#include "zo_audio/audio_driver.h"

#include <utility>

namespace zo {

struct AudioDriverState {
    ClientSettingsConfig settings;
    Sender<AudioCommand> commands;
    ThreadHandle mixer;
    bool running = false;
};

AudioDriver::AudioDriver() = default;
AudioDriver::AudioDriver(AudioDriver&&) noexcept = default;
AudioDriver& AudioDriver::operator=(AudioDriver&& other) noexcept {
    if (this != &other) {
        AudioDriver old(std::move(*this));
        state = std::move(other.state);
    }
    return *this;
}

AudioDriver::~AudioDriver() {
    if (!state) return;
    state->commands.send(AudioCommand{kAudioCommandShutdown, {}});
    state->commands = Sender<AudioCommand>();
    if (state->running) join_thread(state->mixer);
}

AudioDriver audio_driver_new(ClientSettingsConfig settings) {
    AudioDriver driver;
    driver.state = std::make_unique<AudioDriverState>();
    driver.state->settings = std::move(settings);
    auto [tx, rx] = make_channel<AudioCommand>();
    driver.state->commands = std::move(tx);
    auto commands = std::make_shared<Receiver<AudioCommand>>(std::move(rx));
    auto thread = spawn_named_thread(std::string(kAudioMixerThreadName), 0, [commands] {
        AudioCommand cmd;
        while (commands->recv(cmd) == RecvStatus::Value && cmd.code != kAudioCommandShutdown) {
        }
    });
    if (thread) {
        driver.state->mixer = std::move(*thread);
        driver.state->running = true;
    }
    return driver;
}

const ClientSettingsConfig& audio_driver_settings(const AudioDriver& driver) { return driver.state->settings; }

bool audio_driver_running(const AudioDriver& driver) { return driver.state && driver.state->running; }

void audio_start(AudioDriver& driver) {
    if (driver.state) driver.state->commands.send(AudioCommand{kAudioCommandStart, {}});
}

}  // namespace zo
