// Writes the seed files of wav_reader_fuzz into the folder given as the only argument: mono and
// stereo clips from our WAV writer, and one with an odd chunk before the format.
#include "fuzz/seed_files.h"
#include "zo_audio/wav_writer.h"

using namespace zo;

namespace wav_reader_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    bool ok = true;
    ok &= fuzz::write_seed(dir, "mono.wav", encode_wav_pcm16(8000, 1, sine_tone_pcm16(8000, 1, 440.0, 0.5, 0.01)));
    ok &= fuzz::write_seed(dir, "stereo.wav", encode_wav_pcm16(22050, 2, sine_tone_pcm16(22050, 2, 220.0, 0.8, 0.005)));
    // "LIST" of 5 bytes plus its pad byte, inserted before "fmt ".
    std::vector<uint8_t> listed = encode_wav_pcm16(8000, 1, sine_tone_pcm16(8000, 1, 440.0, 0.5, 0.004));
    const uint8_t list[] = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 0};
    listed.insert(listed.begin() + 12, std::begin(list), std::end(list));
    ok &= fuzz::write_seed(dir, "list_chunk.wav", listed);
    return ok;
}

}  // namespace wav_reader_fuzz_seeds

ZO_FUZZ_SEEDS(wav_reader_fuzz, wav_reader_fuzz_seeds::write_all)
