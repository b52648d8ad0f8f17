// Feeds arbitrary bytes to the RIFF/WAVE reader of the dance clips: the chunk walk and the clip
// parse must fail cleanly or give a well-formed clip, never read past the buffer.
#include <cstdint>
#include <cstdlib>

#include "zo_audio/dance_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    size_t chunks = 0;
    zo::walk_wave_chunks(bytes, [&](const zo::WaveChunk& c) {
        // The body always lies inside the input.
        if (c.body.data() < data || c.body.data() + c.body.size() > data + size) std::abort();
        ++chunks;
        return true;
    });
    if (auto clip = zo::parse_dance_wav(bytes)) {
        if (clip->sample_rate == 0 || clip->count < 4 || clip->count % 2 != 0) std::abort();
        if (!clip->samples || clip->samples->size() != clip->count) std::abort();
        // A clip of the parsed samples plays without reading outside them.
        auto gains = std::make_shared<zo::DanceGains>();
        gains->left = 1.0f;
        gains->right = 1.0f;
        auto source = zo::make_phase_locked_dance_source(*clip, gains, 0.5, size, zo::system_clock_source());
        float out[64];
        for (int i = 0; i < 4; ++i) zo::phase_locked_fill(source, out);
    }
    return 0;
}
