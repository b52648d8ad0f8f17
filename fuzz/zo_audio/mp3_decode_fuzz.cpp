// Feeds arbitrary bytes to the sound decoder (WAV first, then MP3) and plays what decodes through a
// sink of a mixing stream: decoding, looping and resampling must end cleanly, never crash, hang
// or read outside the file.
#include <cstdint>
#include <memory>
#include <vector>

#include "zo_audio/audio_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    auto sound = zo::decode_sound(bytes);
    if (!sound) return 0;
    // Vary the playback with the input's last byte: looping and an odd speed.
    const uint8_t mode = size ? data[size - 1] : 0;
    if (mode & 1) zo::set_sound_repeat(*sound);
    if (mode & 2) zo::set_sound_speed(*sound, 1.37f);
    auto stream = zo::make_audio_stream(mode & 4 ? 44100 : 48000);
    auto sink = zo::sink_create(*stream);
    if (!sink) std::abort();
    zo::sink_set_volume(*sink, 0.8f);
    zo::sink_append(*sink, std::move(*sound));
    std::vector<float> out(2 * 1024);
    for (int i = 0; i < 12 && !zo::sink_empty(*sink); ++i) zo::audio_stream_render(*stream, out.data(), 1024);
    return 0;
}
