#include "zo_audio/audio_mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform/log.h"

namespace zo {
namespace {

constexpr std::string_view kLogTag = "Audio";
constexpr float kAudibleGain = 0.0005f;       // below this a loop is not worth playing
constexpr float kOneShotMinEffects = 0.001f;  // below this one-shots are ignored
constexpr float kDanceMinLoudness = 0.001f;
constexpr float kDanceDuckMinGain = 0.02f;
constexpr float kDanceMinGain = 0.005f;
constexpr float kSpeedTolerance = 0.005f;
// The constant used for the pan law, not the square root of two to full precision.
constexpr float kPanScale = 1.4142f;
constexpr float kMaxPan = 0.85f;
constexpr float kMaxDanceGain = 1.25f;

// Gains and pans from commands: not-a-number or infinite counts as 0.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

void report_failure(MixerState& state, std::string_view path, const Error& error) {
    if (!state.reported.emplace(path).second) return;
    log_line(kLogTag, fmt::format("Cannot play {}: {}", path, error_text(error)));
}

uint64_t now_ns(const MixerState& state) { return state.services.clock->monotonic_ns(); }

std::optional<AudioSink> play_looping(MixerState& state, AudioBytes bytes, std::string_view path, float volume) {
    auto sound = decode_sound(std::move(bytes));
    if (!sound) {
        report_failure(state, path, sound.error());
        return std::nullopt;
    }
    auto sink = sink_create(*state.stream);
    if (!sink) return std::nullopt;
    sink_set_volume(*sink, volume);
    set_sound_repeat(*sound);
    sink_append(*sink, std::move(*sound));
    return std::move(*sink);
}

void stop_dance(MixerState& state) {
    if (!state.dance_sink) return;
    state.dance_sink->gains->stop.store(1, std::memory_order_relaxed);
    sink_stop(state.dance_sink->sink);
    state.dance_sink.reset();
}

void start_selected_loops(MixerState& state, AudioSource& source) {
    if (!state.music_sink && state.music_gain > kAudibleGain && state.music_track != kNoMusic)
        state.music_sink = start_music_sink(state, source, state.music_track, mixer_music_volume(state));
    if (!state.ambient_sink && state.effects_gain > kAudibleGain && state.ambient_path)
        state.ambient_sink = start_ambient_sink(state, source, *state.ambient_path, state.effects_gain);
}

bool ensure_source(MixerState& state) {
    if (!state.source) state.source = state.services.open_source();
    return state.source.has_value();
}

void drop_oldest_one_shot_if_full(MixerState& state) {
    if (state.one_shots.size() < kMaxOneShots) return;
    sink_stop(state.one_shots.front().sink);
    state.one_shots.erase(state.one_shots.begin());
}

void play_one_shot(MixerState& state, AudioBytes bytes, std::string_view path, float gain, float speed) {
    auto sound = decode_sound(std::move(bytes));
    if (!sound) {
        report_failure(state, path, sound.error());
        return;
    }
    auto sink = sink_create(*state.stream);
    if (!sink) return;
    sink_set_volume(*sink, gain * state.effects_gain);
    if (std::fabs(speed - 1.0f) > kSpeedTolerance) set_sound_speed(*sound, speed);
    sink_append(*sink, std::move(*sound));
    state.one_shots.push_back(OneShot{std::move(*sink), gain});
}

void handle_play_sound(MixerState& state, SoundId sound, float gain, float speed) {
    if (state.effects_gain <= kOneShotMinEffects) return;
    if (!ensure_source(state)) return;
    const auto id = static_cast<size_t>(sound);
    if (id >= kSoundCount) return;
    AudioSource& source = *state.source;
    // A failed read is not remembered: the next request reads again.
    if (!source.sounds[id]) {
        if (auto bytes = read_audio_asset(source, sound_path(sound)))
            source.sounds[id] = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    }
    // The oldest is cut even when the new sound then fails to load.
    drop_oldest_one_shot_if_full(state);
    if (!source.sounds[id]) return;
    play_one_shot(state, source.sounds[id], sound_path(sound), gain, speed);
}

void handle_play_file(MixerState& state, std::string_view path, float gain, float speed) {
    if (state.effects_gain <= kOneShotMinEffects) return;
    if (!ensure_source(state)) return;
    drop_oldest_one_shot_if_full(state);
    AudioBytes bytes = cached_audio_bytes(*state.source, path);
    if (!bytes) return;
    play_one_shot(state, std::move(bytes), path, gain, speed);
}

void handle_set_dance(MixerState& state, const DanceClip& dance) {
    const float gain = finite_or_zero(dance.gain);
    const float pan = finite_or_zero(dance.pan);
    state.dance_on = true;
    state.dance_clip = dance.clip;
    state.dance_seconds = dance.clip_seconds;
    state.dance_gain = gain;
    state.dance_pan = pan;

    const float loudness = audio_loudness({state.music_gain, state.effects_gain});
    if (state.music_sink) sink_set_volume(*state.music_sink, dance_duck(loudness, gain) * state.music_gain);
    if (loudness <= kAudibleGain || gain <= kDanceMinGain) {
        stop_dance(state);
        return;
    }
    const auto [left, right] = dance_pan_gains(loudness, gain, pan);
    if (state.dance_sink && state.dance_sink->clip == dance.clip) {
        state.dance_sink->gains->left.store(left, std::memory_order_relaxed);
        state.dance_sink->gains->right.store(right, std::memory_order_relaxed);
        return;
    }
    stop_dance(state);
    if (!ensure_source(state)) return;
    const auto clip = read_dance_wav(*state.source, dance.clip);
    if (!clip) return;
    auto sink = sink_create(*state.stream);
    if (!sink) return;
    auto gains = std::make_shared<DanceGains>();
    gains->left.store(left, std::memory_order_relaxed);
    gains->right.store(right, std::memory_order_relaxed);
    sink_set_volume(*sink, 1.0f);
    const double seconds = std::max(kMinDanceClipSeconds, dance.clip_seconds);
    const uint64_t start = dance_phase_frame(*state.services.clock, seconds, std::max<uint64_t>(1, clip->count / 2));
    sink_append(*sink, dance_sound_source(
                           make_phase_locked_dance_source(*clip, gains, seconds, start, *state.services.clock)));
    state.dance_sink = DanceSink{std::move(*sink), std::move(gains), dance.clip};
}

void handle_clear_dance(MixerState& state) {
    state.dance_on = false;
    if (state.music_sink) sink_set_volume(*state.music_sink, state.music_gain);
    stop_dance(state);
}

void handle_set_volumes(MixerState& state, const AudioCommand& c) {
    const AudioGains gains = audio_gains(c.mute_in_background, c.focused, c.master, c.music, c.effects);
    state.music_gain = gains.music;
    state.effects_gain = gains.effects;
    const float loudness = audio_loudness(gains);

    if (loudness <= kAudibleGain) {
        stop_dance(state);
    } else if (state.dance_on && state.dance_sink) {
        const auto [left, right] = dance_pan_gains(loudness, state.dance_gain, state.dance_pan);
        state.dance_sink->gains->left.store(left, std::memory_order_relaxed);
        state.dance_sink->gains->right.store(right, std::memory_order_relaxed);
    }

    const float duck = state.dance_on ? dance_duck(loudness, state.dance_gain) : 1.0f;
    if (state.music_gain <= kAudibleGain) {
        state.music_sink.reset();
    } else if (state.music_sink) {
        sink_set_volume(*state.music_sink, duck * state.music_gain);
    } else if (state.source && state.music_track != kNoMusic) {
        state.music_sink = start_music_sink(state, *state.source, state.music_track, duck * state.music_gain);
    }

    if (state.effects_gain <= kAudibleGain) {
        state.ambient_sink.reset();
        state.one_shots.clear();
        return;
    }
    if (state.ambient_sink)
        sink_set_volume(*state.ambient_sink, state.effects_gain * kAmbientShare);
    else if (state.source && state.ambient_path)
        state.ambient_sink = start_ambient_sink(state, *state.source, *state.ambient_path, state.effects_gain);
    for (auto& shot : state.one_shots) sink_set_volume(shot.sink, shot.gain * state.effects_gain);
}

}  // namespace

AudioGains audio_gains(uint8_t mute_in_background, uint8_t focused, uint8_t master, uint8_t music, uint8_t effects) {
    if ((mute_in_background & 1) && !(focused & 1)) return {};
    const float m = static_cast<float>(std::min<uint8_t>(master, 100)) / 100.0f;
    const float mu = static_cast<float>(std::min<uint8_t>(music, 100)) / 100.0f;
    const float e = static_cast<float>(std::min<uint8_t>(effects, 100)) / 100.0f;
    return {std::pow(mu, 1.35f) * m * 0.58f, std::pow(e, 1.25f) * m * 0.9f};
}

float audio_loudness(const AudioGains& gains) { return std::max(gains.effects * 0.86f, gains.music * 1.18f); }

float dance_duck(float loudness, float dance_gain) {
    if (!(loudness > kDanceMinLoudness && dance_gain > kDanceDuckMinGain)) return 1.0f;
    return std::min(1.0f, std::max(0.15f, 1.0f - 0.85f * std::min(1.0f, dance_gain)));
}

std::pair<float, float> dance_pan_gains(float loudness, float gain, float pan) {
    const float g = std::min(kMaxDanceGain, finite_or_zero(loudness * gain));
    const float p = std::clamp(finite_or_zero(pan), -kMaxPan, kMaxPan);
    const float angle = (p + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    return {std::cos(angle) * g * kPanScale, std::sin(angle) * g * kPanScale};
}

MixerServices default_mixer_services() {
    MixerServices s;
    s.open_output = [](AudioPull pull) { return open_default_audio_output(pull); };
    s.open_source = [] { return open_audio_source(); };
    s.clock = &system_clock_source();
    return s;
}

MixerState::~MixerState() { mixer_shutdown(*this); }

Result<std::unique_ptr<MixerState>> mixer_start(MixerServices services, uint8_t mute_in_background, uint8_t master,
                                                uint8_t music, uint8_t effects, uint8_t focused) {
    auto state = std::make_unique<MixerState>();
    state->services = std::move(services);
    if (!state->services.clock) state->services.clock = &system_clock_source();
    state->stream = make_audio_stream(AudioOutputFormat{}.sample_rate);
    auto output = state->services.open_output(audio_stream_pull(*state->stream));
    if (!output) return forward_error(std::move(output.error()));
    state->output = std::move(*output);
    // Fixed before the first callback: the device thread reads it from then on.
    state->stream->sample_rate = audio_output_format(state->output).sample_rate;
    audio_output_start(state->output);
    state->source = state->services.open_source();
    state->last_probe_ns = now_ns(*state);
    const AudioGains gains = audio_gains(mute_in_background, focused, master, music, effects);
    state->music_gain = gains.music;
    state->effects_gain = gains.effects;
    state->one_shots.reserve(kMaxOneShots);
    return state;
}

float mixer_music_volume(const MixerState& state) {
    if (!state.dance_on) return state.music_gain;
    return dance_duck(audio_loudness({state.music_gain, state.effects_gain}), state.dance_gain) * state.music_gain;
}

void mixer_housekeeping(MixerState& state) {
    std::erase_if(state.one_shots, [](const OneShot& s) { return sink_empty(s.sink); });
    audio_stream_collect(*state.stream);
    const uint64_t now = now_ns(state);
    if (now - state.last_probe_ns < kSourceRetryNs) return;
    state.last_probe_ns = now;
    if (!ensure_source(state)) return;
    start_selected_loops(state, *state.source);
}

void mixer_handle_command(MixerState& state, const AudioCommand& c) {
    using Kind = AudioCommand::Kind;
    switch (c.kind) {
        case Kind::Start: {
            auto fresh = state.services.open_source();
            if (!fresh) return;
            start_selected_loops(state, *fresh);
            state.source = std::move(fresh);  // the old source goes with its caches
            return;
        }
        case Kind::SetMusic:
            state.music_sink.reset();
            state.music_track = c.track;
            if (!state.source || c.track == kNoMusic) return;
            state.music_sink = start_music_sink(state, *state.source, c.track, mixer_music_volume(state));
            return;
        case Kind::SetAmbient:
            state.ambient_sink.reset();
            state.ambient_path = c.path;
            if (!state.source || !c.path) return;
            state.ambient_sink = start_ambient_sink(state, *state.source, *c.path, state.effects_gain);
            return;
        case Kind::SetDance:
            if (c.dance)
                handle_set_dance(state, *c.dance);
            else
                handle_clear_dance(state);
            return;
        case Kind::PlaySound:
            handle_play_sound(state, c.sound, finite_or_zero(c.gain), c.speed);
            return;
        case Kind::PlayFile:
            if (c.path) handle_play_file(state, *c.path, finite_or_zero(c.gain), c.speed);
            return;
        case Kind::SetVolumes:
            handle_set_volumes(state, c);
            return;
        case Kind::Shutdown:
            mixer_shutdown(state);
            return;
    }
}

void mixer_shutdown(MixerState& state) {
    state.one_shots.clear();
    stop_dance(state);
    state.ambient_sink.reset();
    state.music_sink.reset();
    state.source.reset();
    close_audio_output(state.output);
    if (state.stream) audio_stream_collect(*state.stream, true);
}

std::optional<AudioSink> start_music_sink(MixerState& state, const AudioSource& source, MusicTrack track,
                                          float volume) {
    if (volume <= kAudibleGain) return std::nullopt;
    const auto path = music_track_path(track);
    if (!path) return std::nullopt;
    // Music is never cached: every start reads the file again.
    auto bytes = read_audio_asset(source, *path);
    if (!bytes) return std::nullopt;
    return play_looping(state, std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)), *path, volume);
}

std::optional<AudioSink> start_ambient_sink(MixerState& state, AudioSource& source, std::string_view path,
                                            float gain) {
    if (gain <= kAudibleGain) return std::nullopt;
    AudioBytes bytes = cached_audio_bytes(source, path);
    if (!bytes) return std::nullopt;
    return play_looping(state, std::move(bytes), path, gain * kAmbientShare);
}

void audio_mixer_loop(Receiver<AudioCommand> commands, uint8_t mute_in_background, uint8_t master, uint8_t music,
                      uint8_t effects, uint8_t focused) {
    audio_mixer_loop_with(std::move(commands), default_mixer_services(), mute_in_background, master, music, effects,
                          focused);
}

void audio_mixer_loop_with(Receiver<AudioCommand> commands, MixerServices services, uint8_t mute_in_background,
                           uint8_t master, uint8_t music, uint8_t effects, uint8_t focused) {
    auto started = mixer_start(std::move(services), mute_in_background, master, music, effects, focused);
    AudioCommand command;
    if (!started) {
        // No output device: the game runs silent. The error says nothing the player could act on,
        // so it is dropped; the commands are drained until the driver goes away.
        while (commands.recv(command) == RecvStatus::Value && command.kind != AudioCommand::Kind::Shutdown) {
        }
        return;
    }
    MixerState& state = **started;
    for (;;) {
        const RecvStatus status = commands.recv_timeout(command, std::chrono::nanoseconds(kMixerWaitNs));
        if (status == RecvStatus::Closed) break;
        mixer_housekeeping(state);
        if (status != RecvStatus::Value) continue;
        if (command.kind == AudioCommand::Kind::Shutdown) break;
        mixer_handle_command(state, command);
    }
    mixer_shutdown(state);
}

}  // namespace zo
