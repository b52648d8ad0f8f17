// The loading-screen renderer. Only its least form exists yet: each frame clears the target to
// the loading screen's background colour and moves the displayed progress toward the reported one.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "render_engine/assets/boot_progress.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kBootSplashPassLabel = "BootSplash_Pass";
inline constexpr gpu::Color kBootSplashBackground{0.020, 0.016, 0.027, 1.0};

struct BootSplashRenderer {
    gpu::Device device;
    gpu::TextureFormat target_format = gpu::TextureFormat::Bgra8UnormSrgb;
    float displayed_progress = 0.005f;  // 0.005 .. 1
    uint32_t status_version = 0;
    uint32_t detail_version = 0;
};

// `packs` is none at window bring-up: only the program's built-in images are used then.
BootSplashRenderer create_boot_splash(const gpu::Device& device, const gpu::Queue& queue, gpu::TextureFormat format,
                                      const PackSet* packs);

void draw_boot_splash(BootSplashRenderer& splash, gpu::CommandEncoder& encoder, const gpu::Queue& queue,
                      gpu::TextureView target, uint32_t width, uint32_t height, float progress, uint8_t stage,
                      float opacity, float login_blend, float dt_seconds);

// Copies the status and detail texts when their versions changed.
void sync_boot_texts(BootSplashRenderer& splash, BootProgress& progress);

}  // namespace zo
