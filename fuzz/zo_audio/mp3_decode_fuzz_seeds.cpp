// Writes the seed files of mp3_decode_fuzz into the folder given as the only argument: the MP3
// tone of the audio tests, whole and cut short, and a WAV file from our writer.
#include "fuzz/seed_files.h"
#include "zo_audio/wav_writer.h"

using namespace zo;

namespace mp3_decode_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    auto mp3 = read_file_bytes(std::filesystem::path(ZO_SOURCE_DIR) / "tests/zo_audio/data/tone440_22050_mono.mp3");
    if (!mp3) {
        std::fprintf(stderr, "seed mp3: %s\n", error_text(mp3.error()).c_str());
        return false;
    }
    bool ok = fuzz::write_seed(dir, "tone.mp3", *mp3);
    mp3->resize(mp3->size() / 3);
    ok &= fuzz::write_seed(dir, "cut.mp3", *mp3);
    ok &= fuzz::write_seed(dir, "tone.wav", encode_wav_pcm16(11025, 2, sine_tone_pcm16(11025, 2, 330.0, 0.5, 0.02)));
    return ok;
}

}  // namespace mp3_decode_fuzz_seeds

ZO_FUZZ_SEEDS(mp3_decode_fuzz, mp3_decode_fuzz_seeds::write_all)
