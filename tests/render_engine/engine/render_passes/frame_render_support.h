// An engine booted on a device (null or lavapipe) for whole-frame tests, in the world and ready.
// The starting map is the fixture starting map unless a test gives its own map file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/boot_sequence.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "support/settings_host_in.h"
#include "support/temp_dir.h"
#include "frame_fixture_map.h"

namespace zo::test {

inline std::vector<uint8_t> world_fixture_map_file() {
    auto bytes = write_ox_map(world_fixture_map());
    EXPECT_TRUE(bytes) << (bytes ? "" : error_text(bytes.error()));
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

inline std::unique_ptr<EngineState> boot_frame_engine(const gpu::Device& device, const gpu::Queue& queue,
                                                      const std::filesystem::path& dir, uint32_t width,
                                                      uint32_t height,
                                                      std::vector<uint8_t> starting_map = world_fixture_map_file(),
                                                      const OxCharacterCatalog& characters = {}) {
    const std::string catalog = ox_json_write_document(characters);
    auto packs = std::make_shared<const PackSet>(
        pack_set_of(dir / "packs", {{"characters/catalog.json", std::vector<uint8_t>(catalog.begin(), catalog.end())},
                                    {"maps/Varneth/Varneth.oxmap", std::move(starting_map)}}));
    BootSequenceInputs in;
    in.device = device;
    in.queue = queue;
    in.adapter_name = "test";
    in.packs = packs;
    in.width = width;
    in.height = height;
    in.server_address = "not an address";
    in.settings_host = test::settings_host_in(dir);
    // No offline population: run from the build's tests folder, ../SERVER/data would bring the
    // build's own and change the world the frames draw.
    in.offline_data = OfflineDataSources{std::nullopt, dir / "run"};
    auto e = run_boot_sequence(std::move(in));
    EXPECT_TRUE(e) << (e ? "" : error_text(e.error()));
    if (!e) return nullptr;
    std::unique_ptr<EngineState> engine = std::move(*e);
    engine->world_ready = true;
    engine->ui.auth.on_account_screens = false;
    engine->world.local_player.map_id = static_cast<int32_t>(engine->loaded_map_id);
    engine->frame_setup.ui_services = {};  // no UI unless a test asks for it
    return engine;
}

// What frames advance in an engine, saved so that a second run of frames on the same boot starts
// where the first did: the world clock, the frame counters, the previous frame's camera and
// transforms, the effect pools. GPU history is not saved: the rewind drops it, as the boot does.
struct FrameRewindPoint {
    float world_clock = 0.0f;
    AurvekFxState aurvek_fx;
    std::array<VfxParticlePool, kParticlePoolCount> particle_pools;
    MoveTargetMarker move_target;
    std::array<float, 16> bastion_tower_yaw{};
    glm::mat4 initial_view_projection{1.0f};
    glm::vec3 initial_eye{0.0f};
    glm::vec3 camera_forward{0.0f};
    uint64_t frame_index = 0;
    uint64_t frame_parity = 0;
    float frame_dt = 0.0f;
    float drs_countdown = 0.0f;
    bool shadow_map_cleared = false;
    float previous_clock = 0.0f;
    float smoothed_frame_time = 0.0f;
};

// The CPU tier's post chain: the spatial upscale on a CPU adapter, with no sharpening and none of
// the lighting terms or lens effects that would resample the upscaled image; the mastering at the
// output size (the one at the internal size has tests of its own).
inline void cpu_tier_post_chain(RenderConfig& rc) {
    rc.cpu_adapter = true;
    rc.cpu_mastering_at_internal_size = false;
    rc.aa_mode = 1;
    rc.sharpness = 0.0f;
    rc.contact_shadows = false;
    rc.ssr_quality = 0;
    rc.volumetric_fog_quality = 0;
    rc.ao_quality = 0;
    rc.ssrtgi_enabled = false;
    rc.motion_blur_strength = 0.0f;
    rc.dof_strength = 0.0f;
    rc.lens_distortion_strength = 0.0f;
    rc.chromatic_aberration = false;
}

// Noon of one fixed day, on the engine's clock and the world's: the lighting follows the local
// time, and the HUD's countdowns the wall clock, so a frame is the same picture in every run.
inline void pin_noon(EngineState& e) {
    for (Clock* c : {&e.clock, &e.world.clock}) {
        c->local_time = [] {
            LocalTime t;
            t.hour = 12;
            return t;
        };
        c->unix_ms = [] { return int64_t{1'798'545'600'000}; };  // 2026-12-29 12:00 UTC
    }
}

inline FrameRewindPoint frame_rewind_point(const EngineState& e) {
    return {e.world.world_clock, e.aurvek_fx, e.particle_pools, e.move_target, e.bastion_tower_yaw, e.initial_view_projection,
            e.initial_eye, e.camera_forward, e.frame_index, e.frame_parity, e.frame_dt, e.drs_countdown,
            e.shadow_map_cleared, e.frame_setup.previous_clock, e.frame_setup.smoothed_frame_time};
}

inline void rewind_frames(EngineState& e, const FrameRewindPoint& p) {
    e.world.world_clock = p.world_clock;
    e.aurvek_fx = p.aurvek_fx;
    e.particle_pools = p.particle_pools;
    e.move_target = p.move_target;
    e.bastion_tower_yaw = p.bastion_tower_yaw;
    e.initial_view_projection = p.initial_view_projection;
    e.initial_eye = p.initial_eye;
    e.camera_forward = p.camera_forward;
    e.frame_index = p.frame_index;
    e.frame_parity = p.frame_parity;
    e.frame_dt = p.frame_dt;
    e.drs_countdown = p.drs_countdown;
    e.shadow_map_cleared = p.shadow_map_cleared;
    e.frame_setup.previous_clock = p.previous_clock;
    e.frame_setup.smoothed_frame_time = p.smoothed_frame_time;
    e.frame_setup.previous_transforms.clear();
    e.transforms_cur.clear();
    e.reset_temporal_history = true;
}

// A render target in the engine's surface format, standing in for the window's surface.
struct FrameSurface {
    gpu::Texture texture;
    gpu::TextureView view;
};

inline std::optional<FrameSurface> frame_surface(const gpu::Device& device, const EngineState& e, uint32_t w,
                                                 uint32_t h) {
    auto tex = gpu::create_texture(device, gpu::test::texture_2d("surface", w, h, e.surface_format,
                                                                 gpu::TextureUsageRenderAttachment));
    if (!tex) return std::nullopt;
    auto view = gpu::create_texture_view(device, *tex);
    if (!view) return std::nullopt;
    return FrameSurface{std::move(*tex), std::move(*view)};
}

// The commands the null backend logged from entry `from` on inside the skill effects' two passes.
inline std::vector<std::string> skill_pass_log_lines(const gpu::Device& device, size_t from = 0) {
    const std::vector<std::string> all = gpu::null_backend_log(device);
    std::vector<std::string> lines;
    bool in = false;
    for (size_t i = std::min(from, all.size()); i < all.size(); ++i) {
        const std::string& l = all[i];
        if (l.starts_with("begin_render_pass "))
            in = l.starts_with("begin_render_pass Pass3B3_SkillsAndMoveTargetMrt ") ||
                 l.starts_with("begin_render_pass Pass3B1_RiverModelsVfxMrt ");
        else if (l == "end_render_pass") in = false;
        else if (in) lines.push_back(l);
    }
    return lines;
}

}  // namespace zo::test
