// Background videos of the loading screen and the full-screen backdrops. Each playing video has a
// decoder thread that decodes an encoded clip held in memory (FFmpeg) and paces frames to their
// presentation times; a frame that can be shown (none is published yet, or the consumer has
// uploaded the one published) is converted to BGRA at a fixed size with four reduced levels and
// published. The main thread uploads it into a texture once per frame (pumping). A consumer
// slower than the clip so costs no conversions it never shows.
// The decoder pauses itself when nobody pumps, loops or stops at the end, rewinds on request and
// ends when its handle is released.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr uint32_t kVideoFrameLevels = 5;
inline constexpr uint32_t kMinVideoSide = 64;
// The largest clip the in-memory stream can hold (its length is a 32-bit number).
inline constexpr uint64_t kMaxVideoBytes = 0xFFFFFFFFull;
inline constexpr std::string_view kBgVideoThreadName = "vardozo-bg-video";
// Without a pump for this long the decoder pauses; a pump this long after the previous one wakes it.
inline constexpr int64_t kVideoWatchdogMs = 300;
inline constexpr int64_t kVideoWakeAfterMs = 220;
// Clips from the packs shorter than this are placeholders, not videos.
inline constexpr size_t kMinPackedVideoBytes = 1024;
inline constexpr std::string_view kVideoAssetFolder = "ui/loading/";
inline constexpr std::string_view kClassVideoAssetFolder = "ui/classes/";
inline constexpr std::string_view kBootVideoArchive = "37_video_boot.zpak";
inline constexpr std::string_view kSceneVideoArchive = "38_video_scenes.zpak";
inline constexpr std::string_view kBootVideoQel = "LoadingBackdropQel.mp4";
inline constexpr std::string_view kBootVideo = "LoadingBackdrop.mp4";

// Five BGRA8 levels (blue, green, red, alpha: the byte order of 32-bit RGB video samples, which
// the Bgra8UnormSrgb textures showing them share). Level l is max(w >> l, 1) x max(h >> l, 1).
struct VideoFrame {
    std::array<std::vector<uint8_t>, kVideoFrameLevels> levels;
};

// max(side >> level, 1), with the side counted as at least 1.
uint32_t video_level_side(uint32_t side, uint32_t level);
// Zeroed levels for width x height (each counted as at least 1).
VideoFrame alloc_video_frame(uint32_t width, uint32_t height);
// Levels 1 to 4 from the level above: each texel is the root mean square of a 2 x 2 block per
// colour channel (truncated), alpha 255.
void build_video_mips(uint32_t width, uint32_t height, VideoFrame& frame);
// Copies one decoded sample (sw x sh texels, rows `stride` bytes apart; a negative stride means the
// buffer holds the rows bottom-up) into dst (dw x dh texels, tightly packed), row by row when the
// sizes agree, else nearest-neighbour. False, with nothing written, for a zero size, a zero stride
// or one below 4 * sw, a buffer shorter than sh rows, or a destination of the wrong length.
bool copy_video_sample(std::span<const uint8_t> buffer, uint32_t sw, uint32_t sh, int32_t stride,
                       std::span<uint8_t> dst, uint32_t dw, uint32_t dh);

// The record the main thread and one decoder thread share.
struct BgVideoShared {
    std::atomic<uint64_t> frame_counter{0};  // frames published since the start or the last rewind
    std::atomic<uint64_t> frame_taken{0};    // the counter of the frame the consumer last uploaded
    std::atomic<uint64_t> frames_converted{0};  // samples the decoder converted, failures included
    std::atomic<uint64_t> last_pump_ms{0};   // wall clock of the consumer's latest pump
    std::mutex frame_mutex;                  // guards `published`; held only to swap or upload
    VideoFrame published;  // empty until the decoder publishes its first frame
    uint32_t width = kMinVideoSide;
    uint32_t height = kMinVideoSide;
    std::mutex wait_mutex;  // the wait lock: guards `wake_pending`
    std::condition_variable wake;
    bool wake_pending = false;
    std::atomic<bool> stop_requested{false};
    std::atomic<bool> rewind_requested{false};
    std::atomic<bool> ended{false};
    bool loop_playback = true;  // fixed at start
};

// The main thread's handle. Releasing it asks the decoder to end (it does not wait for it).
struct BgVideo {
    std::shared_ptr<BgVideoShared> shared;
    uint64_t last_shown = 0;  // the frame counter last uploaded
    // The texture's levels below this were left out of the last upload: they hold an older frame.
    uint32_t stale_below = 0;

    BgVideo() = default;
    explicit BgVideo(std::shared_ptr<BgVideoShared> s) : shared(std::move(s)) {}
    BgVideo(BgVideo&& other) noexcept;
    BgVideo& operator=(BgVideo&& other) noexcept;
    BgVideo(const BgVideo&) = delete;
    BgVideo& operator=(const BgVideo&) = delete;
    ~BgVideo();
};

// Sets the stop flag and wakes the decoder; called when a handle is released.
void stop_bg_video(BgVideoShared& shared);

// Milliseconds since the UNIX epoch (0 when the clock cannot be read).
uint64_t video_wall_clock_ms();

// Whether `bytes` bytes can be played at all (the in-memory stream's limit).
bool video_size_playable(uint64_t bytes);

// Starts a decoder thread for an encoded clip; none for an oversized clip or when the thread
// cannot start. Frames are (max(width, 64), max(height, 64)). A clip started paused waits for its
// first pump; a paused one-shot clip counts as ended until it is rewound.
std::optional<BgVideo> start_bg_video(std::vector<uint8_t> bytes, uint32_t width, uint32_t height, bool loop,
                                      bool start_paused);

// Tells the decoder the consumer is there, and uploads the newest published frame into `texture`
// (levels first_level to min(mip_levels, 5) - 1) when it is new and the texture has the frame's
// size; an uploaded frame is marked taken, which lets the decoder publish the next one. Levels
// nobody reads can so be left out; when a later pump asks for levels left out of the frame shown,
// they are written from it (the published frame stays that frame until a newer one replaces it).
// True when it wrote into the texture, or began to.
bool pump_bg_video(BgVideo& video, const gpu::Queue& queue, gpu::Texture texture, uint32_t texture_width,
                   uint32_t texture_height, uint32_t mip_levels, uint32_t first_level = 0);
// Tells the decoder the consumer is there, as pump_bg_video does, and marks a new published frame
// taken without uploading it: the texture keeps the frame shown before it, and the decoder may
// publish the next. False when no new frame is waiting.
bool pass_over_bg_video_frame(BgVideo& video);
// Whether a frame of the current run has been uploaded.
bool bg_video_has_frame(const BgVideo& video);
// Plays the clip again from its first frame.
void rewind_bg_video(BgVideo& video);

// The decoder's source: FFmpeg's demuxer and decoder over the clip in memory, with a converter to
// BGRA at the frame size. Exposed for the fuzz target and the tests.
struct VideoSource;
struct VideoSourceDeleter {
    void operator()(VideoSource* source) const;
};
using VideoSourcePtr = std::unique_ptr<VideoSource, VideoSourceDeleter>;

// Opens the first video stream of an MP4-family clip; the frame size is (width, height).
Result<VideoSourcePtr> open_video_source(std::vector<uint8_t> bytes, uint32_t width, uint32_t height);

enum class VideoRead : uint8_t {
    Sample,       // a decoded frame; its timestamp is set
    EndOfStream,  // every frame has been delivered
    Failed,       // the read failed; a later read may succeed
    Nothing,      // neither (a packet that did not decode)
};
// Reads the next frame; the timestamp is in 100-ns units.
VideoRead read_video_sample(VideoSource& source, int64_t& timestamp_100ns);
// The last sample read as one contiguous BGRA buffer: its size, row stride (bytes) and bytes; the
// sample stays convertible through later reads that give none (the end of the stream), until a
// seek. False when it could not be converted.
struct VideoSampleBuffer {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t stride = 0;
    std::span<const uint8_t> bytes;
};
std::optional<VideoSampleBuffer> convert_video_sample(VideoSource& source);
// The last sample converted straight into `dst`, tightly packed at the frame size: the bytes
// convert_video_sample and copy_video_sample give, without the copy. Only where the converter
// scales to the frame size and its rows are as far apart as in its own buffer (a side whose
// 4 x width is a multiple of 64); false otherwise, or when the conversion fails.
bool convert_video_sample_into(VideoSource& source, std::span<uint8_t> dst);
// Back to the first frame; false when the stream cannot seek.
bool seek_video_start(VideoSource& source);

// The decoder thread's body (started by start_bg_video on "vardozo-bg-video").
void boot_video_decoder(std::vector<uint8_t> bytes, std::shared_ptr<BgVideoShared> shared, uint32_t width,
                        uint32_t height);

// False when any argument starts with "--capture-" or equals "--run-auto-updater-only": the tool
// runs show still pictures only.
bool background_videos_allowed(std::span<const std::string> args);

// An entry of more than 1024 bytes from a video archive of the packs folder: "packs", then
// "../dist/packs" and "../../dist/packs" beside the program, then (development builds only)
// "packs" and "dist/packs" in the working directory. An archive that does not open is passed over.
std::optional<std::vector<uint8_t>> read_from_video_pack(std::string_view archive, std::string_view asset_path);

// A backdrop clip by file name: "ui/loading/<name>" then "ui/classes/<name>", each from the pack
// set, 38_video_scenes.zpak and 37_video_boot.zpak; then the loose files of the asset source tree
// beside the program and of its "video" folder. Sources of 1024 bytes or less count as absent.
std::optional<std::vector<uint8_t>> load_backdrop_video(const PackSet* packs, std::string_view name);
// The loading screen's clip: "LoadingBackdropQel.mp4" then "LoadingBackdrop.mp4" (only the latter
// when `classic_only`), each from the pack set, 37_video_boot.zpak, 38_video_scenes.zpak, then the
// loose files beside the program.
std::optional<std::vector<uint8_t>> load_boot_video(const PackSet* packs, bool classic_only);
// The loading screen's video, looping and playing; none in the tool runs or when no clip is found.
std::optional<BgVideo> start_boot_video(const PackSet* packs, uint32_t width, uint32_t height, bool classic_only);

// The backdrops' videos by file name; none in the tool runs or when the clip is not found.
// Looping: decoding at once. Paused: looping, waiting for its first pump. One-shot: one pass,
// waiting for a rewind.
std::optional<BgVideo> start_looping_backdrop_video(const PackSet* packs, std::string_view name, uint32_t width,
                                                    uint32_t height);
std::optional<BgVideo> start_paused_backdrop_video(const PackSet* packs, std::string_view name, uint32_t width,
                                                   uint32_t height);
std::optional<BgVideo> start_oneshot_backdrop_video(const PackSet* packs, std::string_view name, uint32_t width,
                                                    uint32_t height);

}  // namespace zo
