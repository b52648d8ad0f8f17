// Writes 16-bit PCM RIFF/WAVE files: the sample content, the tests, the benchmarks and the fuzz
// seeds make their sounds here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zo {

// A canonical 44-byte header ("RIFF", "fmt " of 16 bytes, "data") followed by the samples,
// interleaved when there are two channels.
std::vector<uint8_t> encode_wav_pcm16(uint32_t sample_rate, uint16_t channels, std::span<const int16_t> samples);

// A sine tone of `frequency` Hz at `amplitude` (0 to 1 of full scale), as 16-bit samples with
// `channels` equal channels.
std::vector<int16_t> sine_tone_pcm16(uint32_t sample_rate, uint16_t channels, double frequency, double amplitude,
                                     double seconds);

}  // namespace zo
