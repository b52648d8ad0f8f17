#include "render_engine/assets/boot_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <emmintrin.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ox_formats/ox_bc_texture.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/app/client_app/engine_export.h"
#include "render_engine/app/client_app/engine_run.h"
#include "render_engine/assets/packs_dir.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"

namespace zo {

namespace {

constexpr std::string_view kLogTag = "BgVideo";
constexpr int64_t kFailedReadSleepMs = 16;
constexpr int64_t kMaxPacingSleepMs = 100;
constexpr int64_t kReanchorAfterMs = 250;
constexpr auto kPauseWait = std::chrono::milliseconds(500);
// The clip's read buffer for the demuxer.
constexpr int kIoBufferBytes = 32 * 1024;
// A frame without any timestamp follows the previous one by this much (100-ns units): 1/30 s.
constexpr int64_t kDefaultFrameDuration100ns = 333'333;

using SteadyClock = std::chrono::steady_clock;

// Timestamps come from the file: their differences saturate instead of overflowing.
int64_t saturating_sub(int64_t a, int64_t b) {
    int64_t r = 0;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? INT64_MAX : INT64_MIN;
}
int64_t saturating_add(int64_t a, int64_t b) {
    int64_t r = 0;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

// ---- frames ------------------------------------------------------------------------------------

uint32_t video_level_side(uint32_t side, uint32_t level) { return std::max<uint32_t>(std::max(side, 1u) >> level, 1u); }

VideoFrame alloc_video_frame(uint32_t width, uint32_t height) {
    VideoFrame frame;
    for (uint32_t l = 0; l < kVideoFrameLevels; ++l)
        frame.levels[l].assign(size_t{video_level_side(width, l)} * video_level_side(height, l) * 4, 0);
    return frame;
}

namespace {

// floor(sqrt(sum / 4)) for every sum of four squared bytes (at most 4 x 65,025): the root mean
// square of a block by one table look-up, exact by construction (the roots are taken in doubles).
// Never freed: decoder threads are detached and may still read it while the process exits.
const uint8_t* block_root_table() {
    static const uint8_t* const table = [] {
        auto* t = new uint8_t[4 * 65025 + 1];
        for (size_t sum = 0; sum <= 4 * 65025; ++sum)
            t[sum] = static_cast<uint8_t>(std::min(255.0, std::floor(std::sqrt(static_cast<double>(sum) / 4.0))));
        return t;
    }();
    return table;
}

}  // namespace

namespace {

// Four texels of a reduced level at once, all four channels of each: blocks of two texels from
// `r0` and two from `r1`, eight texels of each row. floor(sqrt(sum / 4)) is computed as
// trunc(sqrt(sum) * 0.5) in floats, which matches the table for every sum of four squared bytes:
// the sums are exact in a float, the root is correctly rounded, and no root lies within a rounding
// step below an even whole number. The fourth channel is set to 255 afterwards.
inline void video_mip_quad(const uint8_t* r0, const uint8_t* r1, uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    __m128i level[4];
    for (int k = 0; k < 4; ++k) {
        // (c0..c3 of the even texel, c0..c3 of the odd one) as words, then paired by channel so one
        // multiply-add gives each channel's two squares.
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + 8 * k)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + 8 * k)), zero);
        const __m128i ap = _mm_unpacklo_epi16(a, _mm_srli_si128(a, 8));
        const __m128i bp = _mm_unpacklo_epi16(b, _mm_srli_si128(b, 8));
        const __m128i sum = _mm_add_epi32(_mm_madd_epi16(ap, ap), _mm_madd_epi16(bp, bp));
        level[k] = _mm_cvttps_epi32(_mm_mul_ps(_mm_sqrt_ps(_mm_cvtepi32_ps(sum)), _mm_set1_ps(0.5f)));
    }
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(level[0], level[1]), _mm_packs_epi32(level[2], level[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(bytes, _mm_set1_epi32(int32_t(0xFF000000u))));
}

}  // namespace

void build_video_mips(uint32_t width, uint32_t height, VideoFrame& frame) {
    const uint8_t* root = block_root_table();
    for (uint32_t l = 1; l < kVideoFrameLevels; ++l) {
        const uint32_t pw = video_level_side(width, l - 1), ph = video_level_side(height, l - 1);
        const uint32_t cw = video_level_side(width, l), ch = video_level_side(height, l);
        const std::vector<uint8_t>& src = frame.levels[l - 1];
        std::vector<uint8_t>& dst = frame.levels[l];
        if (src.size() != size_t{pw} * ph * 4 || dst.size() != size_t{cw} * ch * 4) return;
        // Blocks whose second column lies inside the level above; the rest repeat its last column.
        const uint32_t inner = std::min(cw, pw / 2);
        for (uint32_t y = 0; y < ch; ++y) {
            const uint8_t* r0 = src.data() + size_t{std::min(2 * y, ph - 1)} * pw * 4;
            const uint8_t* r1 = src.data() + size_t{std::min(2 * y + 1, ph - 1)} * pw * 4;
            uint8_t* out = dst.data() + size_t{y} * cw * 4;
            uint32_t x = 0;
            for (; x + 4 <= inner; x += 4) video_mip_quad(r0 + size_t{x} * 8, r1 + size_t{x} * 8, out + size_t{x} * 4);
            for (; x < inner; ++x) {
                const uint8_t* a = r0 + size_t{x} * 8;
                const uint8_t* b = r1 + size_t{x} * 8;
                for (uint32_t c = 0; c < 3; ++c) {
                    const uint32_t p = a[c], q = a[c + 4], r = b[c], t = b[c + 4];
                    out[x * 4 + c] = root[p * p + q * q + r * r + t * t];
                }
                out[x * 4 + 3] = 255;
            }
            for (; x < cw; ++x) {
                const uint32_t x0 = std::min(2 * x, pw - 1) * 4, x1 = std::min(2 * x + 1, pw - 1) * 4;
                for (uint32_t c = 0; c < 3; ++c) {
                    const uint32_t p = r0[x0 + c], q = r0[x1 + c], r = r1[x0 + c], t = r1[x1 + c];
                    out[x * 4 + c] = root[p * p + q * q + r * r + t * t];
                }
                out[x * 4 + 3] = 255;
            }
        }
    }
}

bool copy_video_sample(std::span<const uint8_t> buffer, uint32_t sw, uint32_t sh, int32_t stride,
                       std::span<uint8_t> dst, uint32_t dw, uint32_t dh) {
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0 || stride == 0) return false;
    // dw * 4 * dh can exceed 64 bits only in theory, but dw * dh alone can exceed 32.
    uint64_t needed = 0;
    if (__builtin_mul_overflow(uint64_t{dw} * 4, uint64_t{dh}, &needed) || dst.size() != needed) return false;
    const uint64_t pitch = stride < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(stride)) : uint64_t(stride);
    if (pitch < uint64_t{sw} * 4) return false;
    if (buffer.size() < uint64_t{sh} * pitch) return false;
    // A negative stride: the buffer's first row is the picture's bottom row.
    auto row = [&](uint32_t y) {
        const uint64_t r = stride > 0 ? y : uint64_t{sh} - 1 - y;
        return buffer.data() + r * pitch;
    };
    if (sw == dw && sh == dh) {
        for (uint32_t y = 0; y < dh; ++y) std::memcpy(dst.data() + uint64_t{y} * dw * 4, row(y), size_t{dw} * 4);
        return true;
    }
    std::vector<uint32_t> column(dw);
    for (uint32_t x = 0; x < dw; ++x)
        column[x] = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{x} * sw / dw, sw - 1)) * 4;
    for (uint32_t y = 0; y < dh; ++y) {
        const auto sy = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{y} * sh / dh, sh - 1));
        const uint8_t* src = row(sy);
        uint8_t* out = dst.data() + uint64_t{y} * dw * 4;
        for (uint32_t x = 0; x < dw; ++x) std::memcpy(out + size_t{x} * 4, src + column[x], 4);
    }
    return true;
}

// ---- the handle ---------------------------------------------------------------------------------

void stop_bg_video(BgVideoShared& shared) {
    shared.stop_requested = true;
    std::lock_guard lock(shared.wait_mutex);
    shared.wake_pending = true;
    shared.wake.notify_all();
}

BgVideo::BgVideo(BgVideo&& other) noexcept
    : shared(std::move(other.shared)), last_shown(other.last_shown), stale_below(other.stale_below) {}

BgVideo& BgVideo::operator=(BgVideo&& other) noexcept {
    if (this != &other) {
        if (shared) stop_bg_video(*shared);
        shared = std::move(other.shared);
        last_shown = other.last_shown;
        stale_below = other.stale_below;
    }
    return *this;
}

BgVideo::~BgVideo() {
    if (shared) stop_bg_video(*shared);
}

uint64_t video_wall_clock_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return ms > 0 ? static_cast<uint64_t>(ms) : 0;
}

bool video_size_playable(uint64_t bytes) { return bytes > 0 && bytes <= kMaxVideoBytes; }

std::optional<BgVideo> start_bg_video(std::vector<uint8_t> bytes, uint32_t width, uint32_t height, bool loop,
                                      bool start_paused) {
    if (!video_size_playable(bytes.size())) {
        log_line(kLogTag, fmt::format("a clip of {} bytes cannot be played", bytes.size()));
        return std::nullopt;
    }
    auto shared = std::make_shared<BgVideoShared>();
    shared->width = std::max(width, kMinVideoSide);
    shared->height = std::max(height, kMinVideoSide);
    // The published frame comes with the first frame the decoder converts: a clip that waits
    // paused (a class's one-shot clip, the world map's) holds no frame until it plays.
    shared->loop_playback = loop;
    if (start_paused) {
        shared->last_pump_ms = 0;
        shared->ended = !loop;
        shared->wake_pending = false;
    } else {
        shared->last_pump_ms = video_wall_clock_ms();
        shared->ended = false;
        shared->wake_pending = true;
    }
    const uint32_t w = shared->width, h = shared->height;
    auto thread = spawn_named_thread(std::string(kBgVideoThreadName), 0,
                                     [bytes = std::move(bytes), record = shared, w, h]() mutable {
                                         boot_video_decoder(std::move(bytes), std::move(record), w, h);
                                     });
    if (!thread) {
        log_line(kLogTag, error_text(thread.error()));
        return std::nullopt;
    }
    detach_thread(*thread);
    return BgVideo(std::move(shared));
}

namespace {

// The consumer's pump: the decoder's watchdog sees it, and a decoder waiting for it is woken.
void note_video_pump(BgVideoShared& s) {
    const uint64_t now = video_wall_clock_ms();
    const uint64_t previous = s.last_pump_ms.exchange(now);
    if (now > previous + kVideoWakeAfterMs) {
        std::lock_guard lock(s.wait_mutex);
        s.wake_pending = true;
        s.wake.notify_one();
    }
}

}  // namespace

bool pass_over_bg_video_frame(BgVideo& video) {
    if (!video.shared) return false;
    BgVideoShared& s = *video.shared;
    note_video_pump(s);
    // Under the lock, as an upload: the decoder swaps and counts under it.
    std::lock_guard lock(s.frame_mutex);
    const uint64_t counter = s.frame_counter.load();
    if (counter == 0 || counter == video.last_shown) return false;
    video.last_shown = counter;
    s.frame_taken = counter;
    return true;
}

bool pump_bg_video(BgVideo& video, const gpu::Queue& queue, gpu::Texture texture, uint32_t texture_width,
                   uint32_t texture_height, uint32_t mip_levels, uint32_t first_level) {
    if (!video.shared) return false;
    BgVideoShared& s = *video.shared;
    note_video_pump(s);
    // Levels left out of the frame shown are asked for again: the published frame is still that
    // frame while the counter has not moved (a rewind clears `last_shown`, and with it the claim).
    const auto owed = [&](uint64_t counter) {
        return counter != 0 && counter == video.last_shown && first_level < video.stale_below;
    };
    if (const uint64_t counter = s.frame_counter.load(); (counter == 0 || counter == video.last_shown) && !owed(counter))
        return false;
    std::lock_guard lock(s.frame_mutex);
    // Read under the lock: the counter of the frame uploaded below (the decoder swaps and counts
    // under it).
    const uint64_t counter = s.frame_counter.load();
    if (texture_width != s.width || texture_height != s.height ||
        s.published.levels[0].size() != size_t{s.width} * s.height * 4)
        return false;
    const uint32_t levels = std::min(mip_levels, kVideoFrameLevels);
    const uint32_t from = std::min(first_level, levels);
    // The frame shown again: only the levels it is owed.
    const uint32_t to = owed(counter) ? std::min(video.stale_below, levels) : levels;
    for (uint32_t l = from; l < to; ++l) {
        const uint32_t w = video_level_side(s.width, l), h = video_level_side(s.height, l);
        gpu::TexelCopyTextureInfo dst;
        dst.texture = texture;
        dst.mip_level = l;
        gpu::TexelCopyBufferLayout layout;
        layout.bytes_per_row = w * 4;
        layout.rows_per_image = h;
        if (auto st = gpu::queue_write_texture(queue, dst, s.published.levels[l], layout, {w, h, 1}); !st) {
            log_line(kLogTag, "uploading a video frame failed: " + error_text(st.error()));
            return true;
        }
    }
    video.last_shown = counter;
    video.stale_below = from;
    s.frame_taken = counter;
    return true;
}

bool bg_video_has_frame(const BgVideo& video) { return video.last_shown != 0; }

void rewind_bg_video(BgVideo& video) {
    if (!video.shared) return;
    BgVideoShared& s = *video.shared;
    video.last_shown = 0;
    s.frame_counter = 0;
    s.frame_taken = 0;
    s.ended = false;
    s.rewind_requested = true;
    s.last_pump_ms = video_wall_clock_ms();
    std::lock_guard lock(s.wait_mutex);
    s.wake_pending = true;
    s.wake.notify_one();
}

// ---- the source ---------------------------------------------------------------------------------

struct VideoSource {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;     // the last sample read
    AVFrame* incoming = nullptr;  // the decoder's output, moved into `frame` when it is a sample
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    AVRational time_base{1, 1};
    int64_t start_time = 0;
    int64_t frame_duration_100ns = kDefaultFrameDuration100ns;
    int64_t last_timestamp = -1;
    bool draining = false;
    bool have_frame = false;
    uint32_t width = 0;   // the frame size asked for
    uint32_t height = 0;
    uint8_t* converted = nullptr;  // the last sample in BGRA
    size_t converted_size = 0;
};

void VideoSourceDeleter::operator()(VideoSource* s) const {
    if (!s) return;
    sws_freeContext(s->scaler);
    av_freep(&s->converted);
    av_packet_free(&s->packet);
    av_frame_free(&s->frame);
    av_frame_free(&s->incoming);
    avcodec_free_context(&s->codec);
    avformat_close_input(&s->format);
    if (s->io) av_freep(&s->io->buffer);
    avio_context_free(&s->io);
    delete s;
}

namespace {

int read_clip(void* opaque, uint8_t* buffer, int size) {
    auto* s = static_cast<VideoSource*>(opaque);
    const size_t left = s->bytes.size() - s->position;
    if (left == 0 || size <= 0) return AVERROR_EOF;
    const size_t n = std::min(left, static_cast<size_t>(size));
    std::memcpy(buffer, s->bytes.data() + s->position, n);
    s->position += n;
    return static_cast<int>(n);
}

int64_t seek_clip(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<VideoSource*>(opaque);
    const auto size = static_cast<int64_t>(s->bytes.size());
    if (whence == AVSEEK_SIZE) return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<int64_t>(s->position); break;
        case SEEK_END: base = size; break;
        default: return AVERROR(EINVAL);
    }
    if (offset > size || offset < -size) return AVERROR(EINVAL);
    const int64_t target = base + offset;
    if (target < 0 || target > size) return AVERROR(EINVAL);
    s->position = static_cast<size_t>(target);
    return target;
}

// The clip is one file in memory: it may not make the demuxer open any other file or URL.
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

std::string av_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

Status video_size_allowed(const AVCodecParameters* p) {
    if (p->codec_type != AVMEDIA_TYPE_VIDEO) return {};
    const auto w = static_cast<uint64_t>(std::max(p->width, 0)), h = static_cast<uint64_t>(std::max(p->height, 0));
    if (w > kOxBcMaxSide || h > kOxBcMaxSide || w * h > kMaxDecodedPixels)
        return make_error(fmt::format("the clip's frames of {}x{} are larger than {} a side or {} pixels", w, h,
                                      kOxBcMaxSide, kMaxDecodedPixels));
    return {};
}

// FFmpeg's own messages would repeat for every damaged packet; failures reach our log once, here.
void quiet_ffmpeg_log() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

Result<VideoSourcePtr> open_video_source(std::vector<uint8_t> bytes, uint32_t width, uint32_t height) {
    if (!video_size_playable(bytes.size()))
        return make_error(fmt::format("a clip of {} bytes cannot be played", bytes.size()));
    if (width == 0 || height == 0) return make_error("the video frame size is empty");
    quiet_ffmpeg_log();
    VideoSourcePtr s(new VideoSource);
    s->bytes = std::move(bytes);
    s->width = width;
    s->height = height;

    auto* io_buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (!io_buffer) return make_error("out of memory for the clip's read buffer");
    s->io = avio_alloc_context(io_buffer, kIoBufferBytes, 0, s.get(), read_clip, nullptr, seek_clip);
    if (!s->io) {
        av_free(io_buffer);
        return make_error("out of memory for the clip's stream");
    }
    s->format = avformat_alloc_context();
    if (!s->format) return make_error("out of memory for the clip's demuxer");
    s->format->pb = s->io;
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s->format->io_open = refuse_nested_open;
    // Only the MP4 family: a clip is never allowed to pick a demuxer that reads playlists or URLs.
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    if (int err = avformat_open_input(&s->format, nullptr, mp4, nullptr); err < 0)
        return make_error("the clip is not a readable MP4 file: " + av_error_text(err));
    // A clip is held to the pictures' own caps before any decoder allocates a frame: the sizes
    // its index declares here, the sizes its streams declare below (the probe decodes a few).
    for (unsigned i = 0; i < s->format->nb_streams; ++i)
        if (auto st = video_size_allowed(s->format->streams[i]->codecpar); !st) return forward_error(std::move(st.error()));
    {
        std::vector<AVDictionary*> probe(s->format->nb_streams, nullptr);
        for (auto& options : probe) av_dict_set_int(&options, "max_pixels", static_cast<int64_t>(kMaxDecodedPixels), 0);
        const int err = avformat_find_stream_info(s->format, probe.empty() ? nullptr : probe.data());
        for (auto& options : probe) av_dict_free(&options);
        if (err < 0) return make_error("the clip's streams cannot be read: " + av_error_text(err));
    }
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) return make_error("the clip has no decodable video stream");
    const AVStream* stream = s->format->streams[s->stream];
    s->time_base = stream->time_base;
    if (s->time_base.num <= 0 || s->time_base.den <= 0) s->time_base = AVRational{1, 90000};
    s->start_time = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
        const int64_t d = av_rescale(10'000'000, stream->avg_frame_rate.den, stream->avg_frame_rate.num);
        if (d > 0 && d <= 10'000'000) s->frame_duration_100ns = d;
    }
    s->codec = avcodec_alloc_context3(decoder);
    if (!s->codec) return make_error("out of memory for the video decoder");
    if (int err = avcodec_parameters_to_context(s->codec, stream->codecpar); err < 0)
        return make_error("the clip's video parameters are invalid: " + av_error_text(err));
    if (auto st = video_size_allowed(stream->codecpar); !st) return forward_error(std::move(st.error()));
    s->codec->max_pixels = static_cast<int64_t>(kMaxDecodedPixels);
    // One thread per playing video: the decoder thread itself.
    s->codec->thread_count = 1;
    if (int err = avcodec_open2(s->codec, decoder, nullptr); err < 0)
        return make_error("the video decoder does not start: " + av_error_text(err));
    s->frame = av_frame_alloc();
    s->incoming = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (!s->frame || !s->incoming || !s->packet) return make_error("out of memory for the video frames");
    return s;
}

VideoRead read_video_sample(VideoSource& s, int64_t& timestamp_100ns) {
    for (;;) {
        // Received aside: a read that gives no frame leaves the last sample convertible (a
        // one-shot clip's last frame is converted once the end shows it was the last).
        int err = avcodec_receive_frame(s.codec, s.incoming);
        if (err == 0) {
            av_frame_unref(s.frame);
            av_frame_move_ref(s.frame, s.incoming);
            s.have_frame = true;
            int64_t pts = s.frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = s.frame->pts;
            // A frame without a time follows the previous one.
            const int64_t ts = pts != AV_NOPTS_VALUE
                                   ? av_rescale_q(saturating_sub(pts, s.start_time), s.time_base, AVRational{1, 10'000'000})
                               : s.last_timestamp < 0 ? 0
                                                      : saturating_add(s.last_timestamp, s.frame_duration_100ns);
            s.last_timestamp = ts;
            timestamp_100ns = ts;
            return VideoRead::Sample;
        }
        if (err == AVERROR_EOF) return VideoRead::EndOfStream;
        if (err != AVERROR(EAGAIN)) return VideoRead::Failed;
        if (s.draining) return VideoRead::EndOfStream;
        err = av_read_frame(s.format, s.packet);
        if (err == AVERROR_EOF) {
            s.draining = true;
            // The decoder hands out what it still holds; a refusal only means it holds nothing.
            (void)avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (err < 0) return VideoRead::Failed;
        const bool ours = s.packet->stream_index == s.stream;
        err = ours ? avcodec_send_packet(s.codec, s.packet) : 0;
        av_packet_unref(s.packet);
        if (err < 0) return VideoRead::Nothing;  // a damaged packet: skipped
    }
}

namespace {

// The converter for the last sample: to the frame size when it can, otherwise at the source size
// (the copy into the frame then samples the nearest texel). False when there is none.
bool prepare_scaler(VideoSource& s, int& out_w, int& out_h) {
    if (!s.have_frame) return false;
    const AVFrame* f = s.frame;
    if (f->width <= 0 || f->height <= 0 || f->format < 0) return false;
    const auto format = static_cast<AVPixelFormat>(f->format);
    out_w = static_cast<int>(s.width);
    out_h = static_cast<int>(s.height);
    s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, format, out_w, out_h, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler) {
        out_w = f->width;
        out_h = f->height;
        s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, format, out_w, out_h, AV_PIX_FMT_BGRA,
                                        SWS_POINT, nullptr, nullptr, nullptr);
        if (!s.scaler) return false;
    }
    // The source's colour matrix and range, as the picture was encoded.
    const int* coefficients = sws_getCoefficients(f->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : f->colorspace);
    const int full_range = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // Refused only for conversions without a colour matrix (RGB sources), which need none.
    (void)sws_setColorspaceDetails(s.scaler, coefficients, full_range, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                                   1 << 16, 1 << 16);
    return true;
}

// Rows of the converter's own buffer are this many bytes apart, rounded up.
constexpr int kConvertedRowAlign = 64;

}  // namespace

std::optional<VideoSampleBuffer> convert_video_sample(VideoSource& s) {
    int out_w = 0, out_h = 0;
    if (!prepare_scaler(s, out_w, out_h)) return std::nullopt;
    const AVFrame* f = s.frame;
    const int stride = FFALIGN(out_w * 4, kConvertedRowAlign);
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(out_h);
    if (size != s.converted_size) {
        av_freep(&s.converted);
        s.converted_size = 0;
        s.converted = static_cast<uint8_t*>(av_malloc(size));
        if (!s.converted) return std::nullopt;
        s.converted_size = size;
    }
    uint8_t* planes[4] = {s.converted, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides) != out_h) return std::nullopt;
    return VideoSampleBuffer{static_cast<uint32_t>(out_w), static_cast<uint32_t>(out_h), stride,
                             std::span<const uint8_t>(s.converted, size)};
}

bool convert_video_sample_into(VideoSource& s, std::span<uint8_t> dst) {
    // The layout first: a frame size it does not fit goes to the buffered conversion without
    // preparing the converter twice a frame.
    const uint64_t row = uint64_t{s.width} * 4;
    if (row % kConvertedRowAlign != 0 || row > INT32_MAX || dst.size() != row * s.height) return false;
    int out_w = 0, out_h = 0;
    if (!prepare_scaler(s, out_w, out_h)) return false;
    if (static_cast<uint32_t>(out_w) != s.width || static_cast<uint32_t>(out_h) != s.height) return false;
    uint8_t* planes[4] = {dst.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(row), 0, 0, 0};
    return sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.frame->height, planes, strides) == out_h;
}

bool seek_video_start(VideoSource& s) {
    const int err = av_seek_frame(s.format, s.stream, s.start_time, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(s.codec);
    av_frame_unref(s.frame);
    s.draining = false;
    s.have_frame = false;
    s.last_timestamp = -1;
    return err >= 0;
}

// ---- the decoder thread -----------------------------------------------------------------------

namespace {

int64_t since_pump_ms(const BgVideoShared& shared) {
    const uint64_t now = video_wall_clock_ms();
    const uint64_t last = shared.last_pump_ms.load();
    return now > last ? static_cast<int64_t>(now - last) : 0;
}

bool consumer_gone(const BgVideoShared& shared) {
    if (video_wall_clock_ms() == 0) return false;  // no clock: the watchdog cannot tell
    return since_pump_ms(shared) > kVideoWatchdogMs;
}

void sleep_ms(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

void boot_video_decoder(std::vector<uint8_t> bytes, std::shared_ptr<BgVideoShared> shared, uint32_t width,
                        uint32_t height) {
    auto opened = open_video_source(std::move(bytes), width, height);
    if (!opened) {
        // The consumer keeps what its texture shows (the wallpaper, the still picture).
        log_line(kLogTag, "no video: " + error_text(opened.error()));
        return;
    }
    VideoSource& source = **opened;
    // Made when the first sample is converted (a paused clip may never play); the first swap
    // hands the decoder the consumer's empty frame, made in its turn at the next conversion.
    VideoFrame frame;
    const size_t frame_bytes = size_t{width} * height * 4;
    // The first frame after the start or a rewind is published whether or not the consumer took
    // the one before.
    bool publish_next = true;
    // The last sample read was skipped (the consumer still had the published frame to take).
    bool skipped = false;

    // Converts the last sample, builds its levels and publishes it. A sample that does not convert
    // is passed over: the next one is tried.
    auto publish_sample = [&] {
        shared->frames_converted.fetch_add(1);
        if (frame.levels[0].size() != frame_bytes) frame = alloc_video_frame(width, height);
        if (!convert_video_sample_into(source, frame.levels[0])) {
            const auto sample = convert_video_sample(source);
            if (!sample) return false;
            if (!copy_video_sample(sample->bytes, sample->width, sample->height, sample->stride, frame.levels[0], width,
                                   height))
                return false;
        }
        build_video_mips(width, height, frame);
        std::lock_guard lock(shared->frame_mutex);
        const size_t published_bytes = shared->published.levels[0].size();
        if ((published_bytes != 0 && published_bytes != frame_bytes) || shared->width != width ||
            shared->height != height)
            return false;
        std::swap(shared->published.levels, frame.levels);
        shared->frame_counter.fetch_add(1);
        return true;
    };

    for (;;) {
        // A playing run.
        auto clock_start = SteadyClock::now();
        int64_t base = 0;
        bool have_base = false;
        bool produced = false;  // a frame came in this run (a clip without frames must not spin)
        for (;;) {
            if (shared->stop_requested) return;
            if (shared->rewind_requested.exchange(false)) {
                seek_video_start(source);
                clock_start = SteadyClock::now();
                have_base = false;
                publish_next = true;
                skipped = false;
            }
            if (shared->loop_playback ? consumer_gone(*shared) : (shared->ended || consumer_gone(*shared))) break;
            int64_t timestamp = 0;
            const VideoRead read = read_video_sample(source, timestamp);
            if (read == VideoRead::Failed) {
                sleep_ms(kFailedReadSleepMs);
                continue;
            }
            if (read == VideoRead::EndOfStream) {
                if (shared->loop_playback) {
                    // A clip that yields no frame, or cannot seek, would otherwise loop at full speed.
                    if (!seek_video_start(source) || !produced) sleep_ms(kFailedReadSleepMs);
                    clock_start = SteadyClock::now();
                    have_base = false;
                    produced = false;
                    skipped = false;
                } else {
                    // The end shows the last frame, even one skipped when it was read.
                    if (skipped) publish_sample();
                    skipped = false;
                    shared->ended = true;
                }
                continue;
            }
            if (read != VideoRead::Sample) continue;
            produced = true;
            if (!have_base) {
                base = timestamp;
                have_base = true;
            }
            const int64_t offset_100ns = std::max<int64_t>(saturating_sub(timestamp, base), 0);
            const auto offset = std::chrono::nanoseconds(offset_100ns > INT64_MAX / 100 ? INT64_MAX : offset_100ns * 100);
            const auto elapsed = SteadyClock::now() - clock_start;
            if (offset > elapsed) {
                const auto wait = std::min<SteadyClock::duration>(offset - elapsed, std::chrono::milliseconds(kMaxPacingSleepMs));
                if (wait > std::chrono::microseconds(500)) std::this_thread::sleep_for(wait);
            } else if (elapsed - offset > std::chrono::milliseconds(kReanchorAfterMs)) {
                // Late frames are not dropped for being late, and the clock does not race to catch up.
                clock_start = SteadyClock::now() - std::chrono::duration_cast<SteadyClock::duration>(offset);
            }
            // Decoded always (the codec needs every frame), converted only when it can be shown:
            // a consumer slower than the clip would never upload the frames in between.
            const uint64_t published = shared->frame_counter.load();
            if (!publish_next && published != 0 && shared->frame_taken.load() != published) {
                skipped = true;
                continue;
            }
            skipped = false;
            if (publish_sample()) publish_next = false;
        }

        // Paused: wait for the consumer, a rewind or the stop.
        {
            std::unique_lock lock(shared->wait_mutex);
            shared->wake_pending = false;
            while (!shared->stop_requested && !shared->rewind_requested) {
                shared->wake.wait_for(lock, kPauseWait);
                if (shared->rewind_requested) break;
                if ((shared->loop_playback || !shared->ended) &&
                    (video_wall_clock_ms() == 0 || since_pump_ms(*shared) <= kVideoWatchdogMs))
                    break;
                if (shared->wake_pending) break;
            }
        }
        if (shared->stop_requested) return;
        if (shared->rewind_requested.exchange(false)) {
            seek_video_start(source);
            publish_next = true;
            skipped = false;
        }
    }
}

// ---- finding clips ------------------------------------------------------------------------------

bool background_videos_allowed(std::span<const std::string> args) {
    return std::none_of(args.begin(), args.end(), [](const std::string& a) {
        return std::string_view(a).starts_with(kCaptureOptionPrefix) || a == kRunUpdaterOnlyOption;
    });
}

namespace {

// Any source yielding this much or less is a placeholder, not a clip.
std::optional<std::vector<uint8_t>> big_enough(std::optional<std::vector<uint8_t>> bytes) {
    if (bytes && bytes->size() > kMinPackedVideoBytes) return bytes;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> video_from_archive(const std::filesystem::path& file, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    auto archive = open_pack_archive(file);
    if (!archive) {
        log_line(kLogTag, error_text(archive.error()));
        return std::nullopt;
    }
    auto entry = read_pack_entry(*archive, path);
    if (!entry) {
        log_line(kLogTag, error_text(entry.error()));
        return std::nullopt;
    }
    return std::move(*entry);  // none when the archive does not hold the clip
}

std::optional<std::vector<uint8_t>> video_from_pack_set(const PackSet* packs, const std::string& path) {
    if (!packs || !asset_exists(*packs, path)) return std::nullopt;
    auto bytes = read_asset(*packs, path);
    if (!bytes) {
        log_line(kLogTag, error_text(bytes.error()));
        return std::nullopt;
    }
    return big_enough(std::move(*bytes));
}

std::optional<std::vector<uint8_t>> loose_video(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    auto bytes = read_file_bytes(file, kMaxVideoBytes);
    if (!bytes) {
        log_line(kLogTag, error_text(bytes.error()));
        return std::nullopt;
    }
    return big_enough(std::move(*bytes));
}

// The asset source tree one and two levels above the program, then the program's "video" folder.
std::vector<std::filesystem::path> loose_video_files(std::string_view name, std::initializer_list<std::string_view> folders) {
    std::vector<std::filesystem::path> out;
    const auto dir = program_dir();
    if (!dir) return out;
    const std::filesystem::path file{std::string(name)};
    for (const std::filesystem::path& up : {*dir / "..", *dir / ".." / ".."})
        for (std::string_view folder : folders) out.push_back(up / "assets_src" / std::filesystem::path(std::string(folder)) / file);
    out.push_back(*dir / "video" / file);
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_from_video_pack(std::string_view archive, std::string_view asset_path) {
    const std::string path = normalize_asset_path(asset_path);
    const std::filesystem::path file{std::string(archive)};
    std::vector<std::filesystem::path> candidates;
    if (const auto dir = program_dir()) {
        candidates.push_back(*dir / "packs" / file);
        candidates.push_back(*dir / ".." / "dist" / "packs" / file);
        candidates.push_back(*dir / ".." / ".." / "dist" / "packs" / file);
    }
    if (kDevelopmentBuild) {
        candidates.push_back(std::filesystem::path("packs") / file);
        candidates.push_back(std::filesystem::path("dist") / "packs" / file);
    }
    for (const auto& candidate : candidates)
        if (auto bytes = big_enough(video_from_archive(candidate, path))) return bytes;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> load_backdrop_video(const PackSet* packs, std::string_view name) {
    for (std::string_view folder : {kVideoAssetFolder, kClassVideoAssetFolder}) {
        const std::string path = std::string(folder) + std::string(name);
        if (auto bytes = video_from_pack_set(packs, path)) return bytes;
        if (auto bytes = read_from_video_pack(kSceneVideoArchive, path)) return bytes;
        if (auto bytes = read_from_video_pack(kBootVideoArchive, path)) return bytes;
    }
    for (const auto& file : loose_video_files(name, {"ui/loading", "ui/classes"}))
        if (auto bytes = loose_video(file)) return bytes;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> load_boot_video(const PackSet* packs, bool classic_only) {
    std::vector<std::string_view> names;
    if (!classic_only) names.push_back(kBootVideoQel);
    names.push_back(kBootVideo);
    for (std::string_view name : names) {
        const std::string path = std::string(kVideoAssetFolder) + std::string(name);
        if (auto bytes = video_from_pack_set(packs, path)) return bytes;
        if (auto bytes = read_from_video_pack(kBootVideoArchive, path)) return bytes;
        if (auto bytes = read_from_video_pack(kSceneVideoArchive, path)) return bytes;
        for (const auto& file : loose_video_files(name, {"ui/loading"}))
            if (auto bytes = loose_video(file)) return bytes;
    }
    return std::nullopt;
}

std::optional<BgVideo> start_boot_video(const PackSet* packs, uint32_t width, uint32_t height, bool classic_only) {
    const std::vector<std::string> args = process_arguments();
    if (!background_videos_allowed(args)) return std::nullopt;
    auto bytes = load_boot_video(packs, classic_only);
    if (!bytes) return std::nullopt;
    return start_bg_video(std::move(*bytes), width, height, true, false);
}

namespace {

std::optional<BgVideo> start_backdrop_video(const PackSet* packs, std::string_view name, uint32_t width,
                                            uint32_t height, bool loop, bool start_paused) {
    const std::vector<std::string> args = process_arguments();
    if (!background_videos_allowed(args)) return std::nullopt;
    auto bytes = load_backdrop_video(packs, name);
    if (!bytes) return std::nullopt;
    return start_bg_video(std::move(*bytes), width, height, loop, start_paused);
}

}  // namespace

std::optional<BgVideo> start_looping_backdrop_video(const PackSet* packs, std::string_view name, uint32_t width,
                                                    uint32_t height) {
    return start_backdrop_video(packs, name, width, height, true, false);
}

std::optional<BgVideo> start_paused_backdrop_video(const PackSet* packs, std::string_view name, uint32_t width,
                                                   uint32_t height) {
    return start_backdrop_video(packs, name, width, height, true, true);
}

std::optional<BgVideo> start_oneshot_backdrop_video(const PackSet* packs, std::string_view name, uint32_t width,
                                                    uint32_t height) {
    return start_backdrop_video(packs, name, width, height, false, true);
}

}  // namespace zo
