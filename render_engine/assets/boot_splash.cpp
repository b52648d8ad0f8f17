#include "render_engine/assets/boot_splash.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zo {

BootSplashRenderer create_boot_splash(const gpu::Device& device, const gpu::Queue& queue, gpu::TextureFormat format,
                                      const PackSet* packs) {
    (void)queue;
    (void)packs;
    BootSplashRenderer splash;
    splash.device = device;
    splash.target_format = format;
    return splash;
}

void draw_boot_splash(BootSplashRenderer& splash, gpu::CommandEncoder& encoder, const gpu::Queue& queue,
                      gpu::TextureView target, uint32_t width, uint32_t height, float progress, uint8_t stage,
                      float opacity, float login_blend, float dt_seconds) {
    (void)queue;
    (void)width;
    (void)height;
    (void)stage;
    (void)opacity;
    (void)login_blend;
    const float wanted = std::clamp(std::isnan(progress) ? 0.0f : progress, 0.005f, 1.0f);
    const float dt = std::clamp(std::isnan(dt_seconds) ? 0.0f : dt_seconds, 0.0f, 0.1f);
    // Ease toward the reported progress.
    splash.displayed_progress =
        std::clamp(splash.displayed_progress + (wanted - splash.displayed_progress) * std::min(1.0f, 6.0f * dt),
                   0.005f, 1.0f);
    gpu::RenderPassDescriptor pass;
    pass.label = std::string(kBootSplashPassLabel);
    gpu::RenderPassColorAttachment color;
    color.view = target;
    color.load_op = gpu::LoadOp::Clear;
    color.clear_value = kBootSplashBackground;
    pass.color_attachments.push_back(color);
    gpu::RenderPass rp = gpu::begin_render_pass(encoder, pass);
    gpu::end_render_pass(rp);
}

void sync_boot_texts(BootSplashRenderer& splash, BootProgress& progress) {
    splash.status_version = boot_status_text(progress).first;
    splash.detail_version = boot_detail_text(progress).first;
}

}  // namespace zo
