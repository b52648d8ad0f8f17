// Shared pieces of the frame-setup tests: an engine on the null GPU with the frame's buffers made at
// their boot sizes, reading a buffer back, and counting the queue writes the null back end saw.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/gpu.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/model_draw_textures.h"

namespace zo::test {

inline gpu::Buffer frame_buffer(const gpu::Device& device, const char* label, uint64_t size, gpu::BufferUsages usage) {
    auto b = gpu::create_buffer(device, {label, size, usage | gpu::BufferUsageCopyDst | gpu::BufferUsageCopySrc});
    EXPECT_TRUE(b) << label;
    return b ? *b : gpu::Buffer{};
}

// The buffers the frame setup writes, with the boot's labels and sizes.
inline void make_frame_buffers(const gpu::Device& d, EngineGpuGlobals& g) {
    using namespace gpu;
    g.shadow_global_ub = frame_buffer(d, "shadow_global_ub", 3760, BufferUsageUniform);
    g.refl_global_ub = frame_buffer(d, "refl_global_ub", 3760, BufferUsageUniform);
    g.main_global_ub = frame_buffer(d, "main_global_ub", 3760, BufferUsageUniform);
    g.wardrobe_global_ub = frame_buffer(d, "wardrobe_global_ub", 3760, BufferUsageUniform);
    auto slots = create_draw_slot_texture(d, "model_draw_slots");
    EXPECT_TRUE(slots);
    if (slots) g.model_draw_slots_tex = *slots;
    g.model_inst_ibuf = frame_buffer(d, "model_inst_ibuf", kModelInstanceBytes, BufferUsageVertex);
    for (size_t i = 0; i < 2; ++i) {
        auto palette = create_skin_palette_texture(d, "skin_palette_" + std::to_string(i));
        EXPECT_TRUE(palette);
        if (palette) g.skin_palette_tex[i] = *palette;
    }
    g.vfx_alpha_ibuf = frame_buffer(d, "vfx_alpha_ibuf", kVfxAlphaBytes, BufferUsageVertex);
    g.vfx_additive_ibuf = frame_buffer(d, "vfx_additive_ibuf", kVfxAdditiveBytes, BufferUsageVertex);
    g.fire_particles_ibuf = frame_buffer(d, "fire_particles_ibuf", kFireParticlesBytes, BufferUsageVertex);
    g.swim_wake_ibuf = frame_buffer(d, "swim_wake_ibuf", kSwimWakeBytes, BufferUsageVertex);
    g.atmos_sandstorm_ibuf = frame_buffer(d, "atmos_sandstorm_ibuf", kAtmosInstanceBytes, BufferUsageVertex);
    g.atmos_blizzard_ibuf = frame_buffer(d, "atmos_blizzard_ibuf", kAtmosInstanceBytes, BufferUsageVertex);
    g.atmos_clouds_ibuf = frame_buffer(d, "atmos_clouds_ibuf", kAtmosInstanceBytes, BufferUsageVertex);
    g.atmos_fog_ibuf = frame_buffer(d, "atmos_fog_ibuf", kAtmosInstanceBytes, BufferUsageVertex);
    g.ui_uniform_buf = frame_buffer(d, "ui_uniform_buf", kUiUniformBytes, BufferUsageUniform);
    g.ui_inst_buf = frame_buffer(d, "ui_inst_buf", kUiInstanceBytes, BufferUsageVertex);
    g.ui_item_draw_buf = frame_buffer(d, "ui_item_draw_buf", kUiItemDrawBytes, BufferUsageUniform);
    g.post_ubuf = frame_buffer(d, "post_ubuf", kPostUniformBytes, BufferUsageUniform);
    g.shadow_map_size = 4096;
}

// An engine on its own null device, its frame buffers made, the world ready and in the world.
struct FrameEngine {
    NullGpu gpu = make_null_gpu();
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    FrameEngine() {
        engine->device = gpu.device;
        engine->queue = gpu.queue;
        make_frame_buffers(gpu.device, engine->gpu);
        engine->ui.auth.on_account_screens = false;
        engine->world_ready = true;
        engine->reset_temporal_history = false;
    }
    EngineState& operator*() { return *engine; }
    EngineState* operator->() { return engine.get(); }
};

// The bytes of a buffer, copied out through a mappable one.
inline std::vector<uint8_t> read_back(const gpu::Device& device, const gpu::Queue& queue, gpu::Buffer buffer,
                                      uint64_t size) {
    auto staging = gpu::create_buffer(device, {"readback", size, gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst});
    EXPECT_TRUE(staging);
    auto enc = gpu::create_command_encoder(device, "readback");
    gpu::copy_buffer_to_buffer(enc, buffer, 0, *staging, 0, size);
    auto cb = gpu::finish(std::move(enc));
    EXPECT_TRUE(cb);
    EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
    auto bytes = gpu::read_mapped_buffer(device, *staging, 0, size);
    EXPECT_TRUE(bytes);
    gpu::release(device, *staging);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

template <typename T>
T read_record(const gpu::Device& device, const gpu::Queue& queue, gpu::Buffer buffer) {
    const auto bytes = read_back(device, queue, buffer, sizeof(T));
    T out{};
    if (bytes.size() == sizeof(T)) std::memcpy(&out, bytes.data(), sizeof(T));
    return out;
}

// The sizes of the queue writes to one buffer, in order.
// The extents of the null back end's writes to `texture`, in order.
inline std::vector<gpu::CmdWriteTexture> texture_writes_to(const gpu::Device& device, gpu::Texture texture) {
    std::vector<gpu::CmdWriteTexture> out;
    for (const auto& c : gpu::null_backend_commands(device))
        if (const auto* w = std::get_if<gpu::CmdWriteTexture>(&c); w && w->dst.texture == texture) out.push_back(*w);
    return out;
}

inline std::vector<uint64_t> writes_to(const gpu::Device& device, gpu::Buffer buffer) {
    std::vector<uint64_t> out;
    for (const auto& c : gpu::null_backend_commands(device))
        if (const auto* w = std::get_if<gpu::CmdWriteBuffer>(&c); w && w->buffer == buffer) out.push_back(w->size);
    return out;
}

}  // namespace zo::test
