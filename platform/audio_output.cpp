#include "platform/audio_output.h"

#include <mutex>
#include <string>
#include <utility>

#if defined(ZO_HAVE_SDL)
#include <SDL.h>
#endif

namespace zo {

struct AudioOutputImpl {
    AudioPull pull;
    AudioOutputFormat format;
    bool null_output = false;
    bool open = false;
#if defined(ZO_HAVE_SDL)
    SDL_AudioDeviceID device = 0;
#endif
};

namespace {

#if defined(ZO_HAVE_SDL)
// The audio subsystem is brought up with SDL_AudioInit rather than SDL_InitSubSystem: the mixer
// thread opens its device while the main thread initialises video, and SDL's subsystem reference
// counts are not safe to touch from two threads. Our own count, under a lock, keeps the audio
// subsystem up while any output is open.
std::mutex g_sdl_audio_lock;
int g_sdl_audio_users = 0;

Status acquire_sdl_audio() {
    std::lock_guard lock(g_sdl_audio_lock);
    if (g_sdl_audio_users == 0 && SDL_AudioInit(nullptr) != 0)
        return make_error(std::string("SDL audio: ") + SDL_GetError());
    ++g_sdl_audio_users;
    return {};
}

void release_sdl_audio() {
    std::lock_guard lock(g_sdl_audio_lock);
    if (--g_sdl_audio_users == 0) SDL_AudioQuit();
}

void SDLCALL sdl_fill(void* user, Uint8* stream, int len) {
    auto* impl = static_cast<AudioOutputImpl*>(user);
    const size_t frame_bytes = sizeof(float) * impl->format.channels;
    impl->pull.fill(impl->pull.user, reinterpret_cast<float*>(stream), static_cast<size_t>(len) / frame_bytes);
}
#endif

}  // namespace

AudioOutput::AudioOutput() = default;
AudioOutput::AudioOutput(AudioOutput&&) noexcept = default;
AudioOutput& AudioOutput::operator=(AudioOutput&& other) noexcept {
    if (this != &other) {
        close_audio_output(*this);
        impl = std::move(other.impl);
    }
    return *this;
}
AudioOutput::~AudioOutput() { close_audio_output(*this); }

Result<AudioOutput> open_default_audio_output(AudioPull pull) {
#if defined(ZO_HAVE_SDL)
    if (auto st = acquire_sdl_audio(); !st) return forward_error(std::move(st.error()));
    AudioOutput out;
    out.impl = std::make_unique<AudioOutputImpl>();
    out.impl->pull = pull;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(AudioOutputFormat{}.sample_rate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(AudioOutputFormat{}.buffer_frames);
    want.callback = sdl_fill;
    want.userdata = out.impl.get();
    SDL_AudioSpec have{};
    // The device's own rate spares SDL a conversion; the mixer resamples every source anyway.
    out.impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out.impl->device == 0) {
        std::string message = std::string("SDL audio device: ") + SDL_GetError();
        out.impl.reset();
        release_sdl_audio();
        return make_error(std::move(message));
    }
    out.impl->format = AudioOutputFormat{static_cast<uint32_t>(have.freq), have.channels, have.samples};
    out.impl->open = true;
    return out;
#else
    (void)pull;
    return make_error("No audio output in this build");
#endif
}

AudioOutput open_null_audio_output(AudioPull pull, AudioOutputFormat format) {
    AudioOutput out;
    out.impl = std::make_unique<AudioOutputImpl>();
    out.impl->pull = pull;
    out.impl->format = format;
    out.impl->null_output = true;
    out.impl->open = true;
    return out;
}

AudioOutputFormat audio_output_format(const AudioOutput& output) {
    return output.impl ? output.impl->format : AudioOutputFormat{};
}

void audio_output_start(AudioOutput& output) {
    if (!output.impl || !output.impl->open || output.impl->null_output) return;
#if defined(ZO_HAVE_SDL)
    SDL_PauseAudioDevice(output.impl->device, 0);
#endif
}

void close_audio_output(AudioOutput& output) {
    if (!output.impl || !output.impl->open) return;
    output.impl->open = false;
    if (output.impl->null_output) return;
#if defined(ZO_HAVE_SDL)
    // Waits for a running callback to return.
    SDL_CloseAudioDevice(output.impl->device);
    output.impl->device = 0;
    release_sdl_audio();
#endif
}

bool render_null_audio_output(AudioOutput& output, std::span<float> out) {
    if (!output.impl || !output.impl->open || !output.impl->null_output) return false;
    const size_t frames = out.size() / output.impl->format.channels;
    output.impl->pull.fill(output.impl->pull.user, out.data(), frames);
    return true;
}

}  // namespace zo
