// Frame capture of the headless tools: the capture objects, one shot rendered through the game's
// own frame, its readback, the row gather and the PNG file. The pieces are public so that the
// scripts with their own readback routines reuse them.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

struct EngineState;

inline constexpr uint32_t kCaptureWidth = 1920;
inline constexpr uint32_t kCaptureHeight = 1080;
inline constexpr uint32_t kCaptureBytesPerRow = kCaptureWidth * 4;  // already a multiple of 256
inline constexpr uint32_t kCaptureWarmupFrames = 7;
inline constexpr float kCaptureFrameStep = 0.016f;
inline constexpr std::string_view kCaptureTextureSuffix = "_1920x1080_Tex";
inline constexpr std::string_view kCaptureReadbackSuffix = "_Readback_Buf";
inline constexpr std::string_view kWarmupEncoderLabel = "Showcase_TsrWarmup_Encoder";
inline constexpr std::string_view kCaptureEncoderLabel = "Showcase_Encoder";
inline constexpr std::string_view kInvalidPixelBufferSize = "Invalid pixel buffer size in showcase capture";
inline constexpr std::string_view kShotWrittenPrefix = "  [SHOWCASE] Zapisano kadr 1080p -> ";
// A software device takes seconds over a 1080p frame; a readback still pending after this long
// will not arrive.
inline constexpr std::chrono::seconds kCaptureReadbackTimeout{120};
// zlib's fastest level: a 1080p frame is a fraction of the default level's time, and a little
// larger.
inline constexpr int kCapturePngLevel = 1;
inline constexpr int kPngDefaultLevel = -1;  // zlib's default

// A script's capture texture with its sRGB render view and linear view, and its readback buffer.
struct CaptureObjects {
    gpu::Texture texture;
    gpu::TextureView view;         // Rgba8UnormSrgb: the colour target of the frames
    gpu::TextureView linear_view;  // Rgba8Unorm
    gpu::Buffer readback;
};

// "<name>_1920x1080_Tex" and "<name>_Readback_Buf", 1920 x 1080.
Result<CaptureObjects> create_capture_objects(const gpu::Device& device, std::string_view name);
void release_capture_objects(const gpu::Device& device, CaptureObjects& objects);

// Whether `height` rows of `width` RGBA8 texels, `bytes_per_row` apart, fit in `buffer_size`
// bytes: kInvalidPixelBufferSize when they do not, a pitch is shorter than a row, a side is 0 or
// a product overflows. Checked before any mapped byte is read.
Status check_pixel_rows(uint64_t buffer_size, uint32_t bytes_per_row, uint32_t width, uint32_t height);

// The rows packed tightly, top row first; the rest of each pitch is skipped.
Result<std::vector<uint8_t>> gather_pixel_rows(std::span<const uint8_t> mapped, uint32_t bytes_per_row, uint32_t width,
                                               uint32_t height);

// Records the copy of the texture's level 0 into the buffer (offset 0, the given pitch).
void record_capture_copy(gpu::CommandEncoder& encoder, gpu::Texture texture, gpu::Buffer buffer,
                         uint32_t bytes_per_row, uint32_t width, uint32_t height);

// Waits (at most `timeout`) for the submitted copy into the buffer, then gathers its rows.
Result<std::vector<uint8_t>> read_back_pixel_rows(const gpu::Device& device, const gpu::Queue& queue,
                                                  gpu::Buffer buffer, uint32_t bytes_per_row, uint32_t width,
                                                  uint32_t height,
                                                  std::chrono::nanoseconds timeout = kCaptureReadbackTimeout);

// An 8-bit RGBA PNG of tightly packed rows, top row first, with the bytes as given (no
// premultiplication). `zlib_level` 0 to 9, or kPngDefaultLevel.
Result<std::vector<uint8_t>> encode_png_rgba8(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                                              int zlib_level = kCapturePngLevel);
// Encodes and writes the file atomically, replacing one of the same name; creates no folder.
Status write_png_rgba8(const std::filesystem::path& path, std::span<const uint8_t> pixels, uint32_t width,
                       uint32_t height, int zlib_level = kCapturePngLevel);

// What a shot calls out to; tests replace them.
struct FrameCaptureHooks {
    std::function<void(EngineState&, gpu::CommandEncoder&, const gpu::TextureView&, float frame_rate_figure,
                       bool software_cursor)>
        render;  // empty: render_frame
    std::function<void(std::string_view)> write_stdout;  // empty: standard output
    std::chrono::nanoseconds readback_timeout = kCaptureReadbackTimeout;
};

// Writes `prefix`, the path and a line break through the hooks' writer (standard output when empty).
void print_capture_line(const FrameCaptureHooks& hooks, std::string_view prefix, const std::string& path);

// One shot: seven warm-up frames and a captured frame at 0.016 s a frame, the first with the
// temporal history reset, then readback, PNG file and console line.
Status capture_frame_png(EngineState& engine, gpu::Texture texture, const gpu::TextureView& view, gpu::Buffer readback,
                         uint32_t bytes_per_row, uint32_t width, uint32_t height, float frame_rate_figure,
                         const std::string& path);
Status capture_frame_png_with(EngineState& engine, gpu::Texture texture, const gpu::TextureView& view,
                              gpu::Buffer readback, uint32_t bytes_per_row, uint32_t width, uint32_t height,
                              float frame_rate_figure, const std::string& path, const FrameCaptureHooks& hooks);

}  // namespace zo
