// Writes the seed files of boot_video_fuzz into the folder given as the only argument: a tiny MP4
// clip made with ffmpeg at build time (index first), whole, cut short, and with damaged media data.
#include "fuzz/seed_files.h"

using namespace zo;

namespace boot_video_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    auto clip = read_file_bytes(ZO_FUZZ_CLIP);
    if (!clip) {
        std::fprintf(stderr, "seed clip: %s\n", error_text(clip.error()).c_str());
        return false;
    }
    bool ok = fuzz::write_seed(dir, "clip.mp4", *clip);
    std::vector<uint8_t> damaged = *clip;
    for (size_t i = damaged.size() * 2 / 3; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
    ok &= fuzz::write_seed(dir, "damaged.mp4", damaged);
    clip->resize(clip->size() * 2 / 3);
    ok &= fuzz::write_seed(dir, "cut.mp4", *clip);
    return ok;
}

}  // namespace boot_video_fuzz_seeds

ZO_FUZZ_SEEDS(boot_video_fuzz, boot_video_fuzz_seeds::write_all)
