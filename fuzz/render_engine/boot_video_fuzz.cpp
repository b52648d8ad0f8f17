// Feeds arbitrary bytes to the background video's in-memory source as the decoder thread uses it:
// open, read the first frames (once around the loop), convert them to BGRA, copy them into a
// frame and build its levels. Nothing may crash, hang or read outside the clip.
#include <cstdint>
#include <vector>

#include "render_engine/assets/boot_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The frame size varies with the input's last byte, so both the scaled and the equal-size
    // copies run.
    const uint32_t side = size && (data[size - 1] & 1) ? 48 : 64;
    auto source = zo::open_video_source(std::vector<uint8_t>(data, data + size), side, side);
    if (!source) return 0;
    zo::VideoFrame frame = zo::alloc_video_frame(side, side);
    bool looped = false;
    for (int i = 0; i < 24; ++i) {
        int64_t timestamp = 0;
        const zo::VideoRead read = zo::read_video_sample(**source, timestamp);
        if (read == zo::VideoRead::EndOfStream) {
            if (looped || !zo::seek_video_start(**source)) break;
            looped = true;
            continue;
        }
        if (read != zo::VideoRead::Sample) continue;
        const auto sample = zo::convert_video_sample(**source);
        if (!sample) continue;
        if (zo::copy_video_sample(sample->bytes, sample->width, sample->height, sample->stride, frame.levels[0], side,
                                  side))
            zo::build_video_mips(side, side, frame);
    }
    return 0;
}
