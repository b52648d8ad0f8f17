#include "zo_audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/numeric.h"

namespace zo {
namespace {

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_tag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> encode_wav_pcm16(uint32_t sample_rate, uint16_t channels, std::span<const int16_t> samples) {
    const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);  // integer PCM
    put_u16(out, channels);
    put_u32(out, sample_rate);
    put_u32(out, sample_rate * channels * 2u);
    put_u16(out, static_cast<uint16_t>(channels * 2u));
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (int16_t s : samples) put_u16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<int16_t> sine_tone_pcm16(uint32_t sample_rate, uint16_t channels, double frequency, double amplitude,
                                     double seconds) {
    const auto frames = static_cast<size_t>(std::max(0.0, seconds) * sample_rate);
    std::vector<int16_t> out;
    out.reserve(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sample_rate;
        const auto v = round_saturating<int16_t>(std::sin(phase) * amplitude * 32767.0);
        for (uint16_t c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

}  // namespace zo
