#include "render_engine/capture/frame_capture.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include <fmt/format.h>

#include "platform/file_io.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"

namespace zo {

Result<CaptureObjects> create_capture_objects(const gpu::Device& device, std::string_view name) {
    CaptureObjects o;
    gpu::TextureDescriptor td;
    td.label = fmt::format("{}{}", name, kCaptureTextureSuffix);
    td.size = {kCaptureWidth, kCaptureHeight, 1};
    td.format = gpu::TextureFormat::Rgba8UnormSrgb;
    td.usage = gpu::TextureUsageCopySrc | gpu::TextureUsageRenderAttachment;
    td.view_formats = {gpu::TextureFormat::Rgba8UnormSrgb, gpu::TextureFormat::Rgba8Unorm};
    auto texture = gpu::create_texture(device, td);
    if (!texture) return forward_error(std::move(texture.error()));
    o.texture = *texture;
    auto fail = [&](Error e) -> Result<CaptureObjects> {
        release_capture_objects(device, o);
        return forward_error(std::move(e));
    };
    gpu::TextureViewDescriptor vd;
    vd.format = gpu::TextureFormat::Rgba8UnormSrgb;
    auto view = gpu::create_texture_view(device, o.texture, vd);
    if (!view) return fail(std::move(view.error()));
    o.view = *view;
    vd.format = gpu::TextureFormat::Rgba8Unorm;
    auto linear = gpu::create_texture_view(device, o.texture, vd);
    if (!linear) return fail(std::move(linear.error()));
    o.linear_view = *linear;
    gpu::BufferDescriptor bd;
    bd.label = fmt::format("{}{}", name, kCaptureReadbackSuffix);
    bd.size = uint64_t{kCaptureBytesPerRow} * kCaptureHeight;
    bd.usage = gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst;
    auto buffer = gpu::create_buffer(device, bd);
    if (!buffer) return fail(std::move(buffer.error()));
    o.readback = *buffer;
    return o;
}

void release_capture_objects(const gpu::Device& device, CaptureObjects& objects) {
    if (objects.readback) gpu::release(device, objects.readback);
    if (objects.linear_view) gpu::release(device, objects.linear_view);
    if (objects.view) gpu::release(device, objects.view);
    if (objects.texture) gpu::release(device, objects.texture);
    objects = {};
}

Status check_pixel_rows(uint64_t buffer_size, uint32_t bytes_per_row, uint32_t width, uint32_t height) {
    // 32-bit sides cannot overflow 64 bits here: the checks are exact.
    const uint64_t row = uint64_t{width} * 4;
    const bool fits = width > 0 && height > 0 && row <= bytes_per_row &&
                      uint64_t{bytes_per_row} * (height - 1) + row <= buffer_size &&
                      row * height <= std::numeric_limits<size_t>::max();
    if (!fits) return make_error(std::string(kInvalidPixelBufferSize));
    return {};
}

Result<std::vector<uint8_t>> gather_pixel_rows(std::span<const uint8_t> mapped, uint32_t bytes_per_row, uint32_t width,
                                               uint32_t height) {
    if (auto ok = check_pixel_rows(mapped.size(), bytes_per_row, width, height); !ok) return forward_error(ok.error());
    const size_t row = size_t{width} * 4;
    std::vector<uint8_t> pixels(row * height);
    if (row == bytes_per_row) {
        std::memcpy(pixels.data(), mapped.data(), pixels.size());
        return pixels;
    }
    for (uint32_t r = 0; r < height; ++r)
        std::memcpy(pixels.data() + size_t{r} * row, mapped.data() + size_t{r} * bytes_per_row, row);
    return pixels;
}

void record_capture_copy(gpu::CommandEncoder& encoder, gpu::Texture texture, gpu::Buffer buffer,
                         uint32_t bytes_per_row, uint32_t width, uint32_t height) {
    gpu::TexelCopyTextureInfo src;
    src.texture = texture;
    gpu::TexelCopyBufferInfo dst;
    dst.buffer = buffer;
    dst.layout = {0, bytes_per_row, height};
    gpu::copy_texture_to_buffer(encoder, src, dst, {width, height, 1});
}

Result<std::vector<uint8_t>> read_back_pixel_rows(const gpu::Device& device, const gpu::Queue& queue,
                                                  gpu::Buffer buffer, uint32_t bytes_per_row, uint32_t width,
                                                  uint32_t height, std::chrono::nanoseconds timeout) {
    const uint64_t size = gpu::buffer_size(device, buffer);
    if (auto ok = check_pixel_rows(size, bytes_per_row, width, height); !ok) return forward_error(ok.error());
    if (!gpu::queue_wait_serial(queue, gpu::queue_submission_serial(queue), timeout))
        return make_error(fmt::format("The capture readback did not finish within {} s",
                                      std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count() / 1000.0));
    // Only the span the rows cover is mapped in.
    const uint64_t span = uint64_t{bytes_per_row} * (height - 1) + uint64_t{width} * 4;
    auto mapped = gpu::read_mapped_buffer(device, buffer, 0, span);
    if (!mapped) return forward_error(std::move(mapped.error()));
    if (bytes_per_row == width * 4) return std::move(*mapped);
    return gather_pixel_rows(*mapped, bytes_per_row, width, height);
}

namespace {

// libpng reports errors by longjmp: the encoder's frame holds no object with a destructor, and
// the sink never lets an exception cross the C code.
struct PngSink {
    std::vector<uint8_t>* out = nullptr;
    char error[200] = {};
};

void png_sink_write(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void png_sink_flush(png_structp) {}

void png_sink_error(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->error, sizeof sink->error, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void png_sink_warning(png_structp, png_const_charp) {}

bool encode_png_raw(PngSink& sink, const uint8_t* pixels, uint32_t width, uint32_t height, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, png_sink_error, png_sink_warning);
    if (!png) {
        std::snprintf(sink.error, sizeof sink.error, "%s", "cannot start the encoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(sink.error, sizeof sink.error, "%s", "cannot start the encoder");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, png_sink_write, png_sink_flush);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t row = size_t{width} * 4;
    for (uint32_t r = 0; r < height; ++r) png_write_row(png, pixels + size_t{r} * row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Result<std::vector<uint8_t>> encode_png_rgba8(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                                              int zlib_level) {
    if (width == 0 || height == 0 || uint64_t{width} * 4 * height != pixels.size())
        return make_error(std::string(kInvalidPixelBufferSize));
    if (zlib_level != kPngDefaultLevel && (zlib_level < 0 || zlib_level > 9))
        return make_error(fmt::format("PNG compression level {} is not 0 to 9", zlib_level));
    std::vector<uint8_t> out;
    out.reserve(pixels.size() / 4 + 1024);
    PngSink sink;
    sink.out = &out;
    if (!encode_png_raw(sink, pixels.data(), width, height, zlib_level))
        return make_error(fmt::format("PNG encoding failed: {}", sink.error));
    return out;
}

Status write_png_rgba8(const std::filesystem::path& path, std::span<const uint8_t> pixels, uint32_t width,
                       uint32_t height, int zlib_level) {
    auto png = encode_png_rgba8(pixels, width, height, zlib_level);
    if (!png) return forward_error(std::move(png.error()));
    return write_file_atomic(path, std::span<const uint8_t>(*png));
}

Status capture_frame_png(EngineState& engine, gpu::Texture texture, const gpu::TextureView& view, gpu::Buffer readback,
                         uint32_t bytes_per_row, uint32_t width, uint32_t height, float frame_rate_figure,
                         const std::string& path) {
    return capture_frame_png_with(engine, texture, view, readback, bytes_per_row, width, height, frame_rate_figure,
                                  path, {});
}

Status capture_frame_png_with(EngineState& engine, gpu::Texture texture, const gpu::TextureView& view,
                              gpu::Buffer readback, uint32_t bytes_per_row, uint32_t width, uint32_t height,
                              float frame_rate_figure, const std::string& path, const FrameCaptureHooks& hooks) {
    // A pitch or height that does not fit the buffer is refused before anything is drawn or read.
    if (auto ok = check_pixel_rows(gpu::buffer_size(engine.device, readback), bytes_per_row, width, height); !ok)
        return ok;
    auto render = [&](gpu::CommandEncoder& encoder) {
        if (hooks.render) hooks.render(engine, encoder, view, frame_rate_figure, true);
        else render_frame(engine, encoder, view, frame_rate_figure, true);
    };
    engine.frame_dt = kCaptureFrameStep;
    engine.reset_temporal_history = true;
    for (uint32_t i = 0; i < kCaptureWarmupFrames; ++i) {
        gpu::CommandEncoder encoder = gpu::create_command_encoder(engine.device, std::string(kWarmupEncoderLabel));
        render(encoder);
        auto commands = gpu::finish(std::move(encoder));
        if (!commands) return forward_error(std::move(commands.error()));
        if (auto st = gpu::queue_submit(engine.queue, {std::move(*commands)}); !st) return st;
    }
    gpu::CommandEncoder encoder = gpu::create_command_encoder(engine.device, std::string(kCaptureEncoderLabel));
    render(encoder);
    record_capture_copy(encoder, texture, readback, bytes_per_row, width, height);
    auto commands = gpu::finish(std::move(encoder));
    if (!commands) return forward_error(std::move(commands.error()));
    if (auto st = gpu::queue_submit(engine.queue, {std::move(*commands)}); !st) return st;

    auto pixels = read_back_pixel_rows(engine.device, engine.queue, readback, bytes_per_row, width, height,
                                       hooks.readback_timeout);
    if (!pixels) return forward_error(std::move(pixels.error()));
    if (auto st = write_png_rgba8(std::filesystem::path(path), *pixels, width, height); !st) return st;

    print_capture_line(hooks, kShotWrittenPrefix, path);
    return {};
}

void print_capture_line(const FrameCaptureHooks& hooks, std::string_view prefix, const std::string& path) {
    std::string line(prefix);
    line += path;
    line += '\n';
    if (hooks.write_stdout) {
        hooks.write_stdout(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
}

}  // namespace zo
