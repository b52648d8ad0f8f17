#include "render_engine/capture/showcase/gear_shaders.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/scene/mesh_prefetch.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr float kPlaceX = 186.5f;
constexpr float kPlaceZ = 128.0f;
constexpr float kLookLift = 1.48f;
constexpr float kCameraYaw = 186.87549f;
constexpr float kKnightYaw = 0.28f;
constexpr float kElfYaw = 0.22f;
constexpr uint8_t kEveningPhase = 2;
constexpr uint8_t kGearTier = 3;
constexpr uint8_t kDripShader = 11;
constexpr float kDripSeconds = 2.5f;
constexpr float kGearWarmUpTick = 0.05f;
constexpr float kGearFrameRate = 240.0f;
constexpr float kReadbackFrameRate = 60.0f;
constexpr std::string_view kGearReadbackLabel = "GearShaders_Readback_Encoder";
constexpr std::string_view kGearFrameLabel = "GearShaders_Frame_Encoder";

void clear_tool_flags(EngineState& engine) {
    engine.world_ready = false;
    engine.ui.auth.on_account_screens = false;
    engine.ui.premium_shop_open = false;
}

void stand_at_place(EngineState& engine, float yaw) { place_hero_at_tile(engine.world, kPlaceX, kPlaceZ, yaw); }

void stage_gear_camera(EngineState& engine, float distance, float pitch) {
    CameraState& camera = engine.world.camera;
    const float ground = ox_map_height_at(engine.world.map, kPlaceX, kPlaceZ);
    stage_camera(camera, {kPlaceX, ground + kLookLift, kPlaceZ}, distance, pitch, kCameraYaw);
    camera.aspect = kCaptureAspect;
}

void clear_drip(HeroState& hero) {
    hero.hero_particles.clear();
    hero.trail_particles.clear();
}

Status gear_submit(EngineState& engine, gpu::CommandEncoder&& encoder) {
    auto commands = gpu::finish(std::move(encoder));
    if (!commands) return forward_error(std::move(commands.error()));
    return gpu::queue_submit(engine.queue, {std::move(*commands)});
}

}  // namespace

Result<std::vector<uint8_t>> crop_rgba(std::span<const uint8_t> pixels, uint32_t frame_width, uint32_t frame_height,
                                       CropRect rect) {
    const uint64_t frame_bytes = uint64_t{frame_width} * frame_height * 4;
    const bool inside = uint64_t{rect.x} + rect.width <= frame_width && uint64_t{rect.y} + rect.height <= frame_height;
    if (pixels.size() < frame_bytes || !inside) return make_error(std::string(kInvalidRgbaBufferSize));
    const size_t row = size_t{rect.width} * 4;
    std::vector<uint8_t> out(row * rect.height);
    for (uint32_t r = 0; r < rect.height; ++r)
        std::memcpy(out.data() + r * row, pixels.data() + (size_t{rect.y} + r) * frame_width * 4 + size_t{rect.x} * 4,
                    row);
    return out;
}

std::string gear_shader_file_name(uint32_t shot) {
    if (shot > kGearShaderCount) return std::string(kElfGearShaderFile);
    return fmt::format("shader_{:02}.png", shot);
}

void stage_gear_shader_knight(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    reset_capture_scene(engine);
    // No creature walks into the pictures, and none comes back.
    world.entities.entities.clear();
    world.offline_spawns.clear();
    stage_time_of_day(world, kEveningPhase, kEveningPhase);
    clear_tool_flags(engine);
    stand_at_place(engine, 0.25f);
    hero.name.clear();
    hero.has_wings = 1;
    hero.gear_level = 13;
    hero.gear_tier = 0;
    set_showcase_class(world, "darkknight", kGearTier);
    ws_hero_select_armor_set_by_code(hero, "DragonKnight");
    ws_hero_equip_weapon_by_code(hero, "BoneBlade");
    ws_hero_equip_offhand_by_code(hero, "DragonShield");
    hero.has_offhand = 1;
    ws_hero_select_wing_by_code(hero, "WingOfStorm");
    stand_at_place(engine, kKnightYaw);
    stage_gear_camera(engine, 11.4f, 6.5f);
    engine.frame_dt = kCaptureFrameStep;
    world.world_clock = 14.0f;
}

void stage_gear_shader_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kGearShaderShotCount) return;
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    if (shot <= kGearShaderCount) {
        const auto n = static_cast<uint8_t>(shot);
        hero.gear_shaders.fill(n);
        hero.drip_on = n == kDripShader ? 1 : 0;
        if (n == kDripShader) ws_hero_drip_fast_forward(hero, kDripSeconds, world.map);
        else clear_drip(hero);
        world.world_clock = 14.0f + 1.15f * static_cast<float>(n);
        hero.anim_time = 1.6f + 0.22f * static_cast<float>(n);
        hero.wing_phase = 0.75f;
        stand_at_place(engine, kKnightYaw);
        stage_gear_camera(engine, 11.4f, 6.5f);
    } else {
        hero.drip_on = 0;
        clear_drip(hero);
        set_showcase_class(world, "fairyelf", kGearTier);
        ws_hero_select_armor_set_by_code(hero, "Divine");
        ws_hero_equip_weapon_by_code(hero, "CelestialBow");
        ws_hero_select_wing_by_code(hero, "WingsOfSpirits");
        stand_at_place(engine, kElfYaw);
        hero.gear_shaders.fill(kElfGearShader);
        hero.gear_shaders.back() = 0;
        world.world_clock = 28.4f;
        hero.anim_time = 1.2f;
        hero.wing_phase = 0.65f;
        stage_gear_camera(engine, 8.95f, 7.5f);
    }
    engine.reset_temporal_history = true;
}

Result<std::vector<uint8_t>> render_and_read_back_rgba(EngineState& engine, const gpu::TextureView& view,
                                                       const gpu::TextureView& /*linear_view*/, gpu::Texture texture,
                                                       gpu::Buffer readback) {
    gpu::CommandEncoder encoder = gpu::create_command_encoder(engine.device, std::string(kGearReadbackLabel));
    render_frame(engine, encoder, view, kReadbackFrameRate, false);
    record_capture_copy(encoder, texture, readback, kCaptureBytesPerRow, kCaptureWidth, kCaptureHeight);
    if (Status sent = gear_submit(engine, std::move(encoder)); !sent) return forward_error(std::move(sent.error()));
    return read_back_pixel_rows(engine.device, engine.queue, readback, kCaptureBytesPerRow, kCaptureWidth,
                                kCaptureHeight);
}

namespace {

Status gear_shader_shot(EngineState& engine, const CaptureObjects& objects, const std::filesystem::path& out_dir,
                        uint32_t shot) {
    stage_gear_shader_shot(engine, shot);
    if (shot == kGearShaderShotCount) prefetch_scene_meshes(engine);  // the elf's meshes
    for (uint32_t i = 0; i < kCaptureWarmupFrames; ++i) {
        gpu::CommandEncoder encoder = gpu::create_command_encoder(engine.device, std::string(kGearFrameLabel));
        render_frame(engine, encoder, objects.view, kGearFrameRate, false);
        if (Status sent = gear_submit(engine, std::move(encoder)); !sent) return sent;
        // No swapchain paces these frames: one at a time, as a presented frame would be, and the
        // readback's time limit covers its own frame alone.
        gpu::device_wait_idle(engine.device);
    }
    auto frame = render_and_read_back_rgba(engine, objects.view, objects.linear_view, objects.texture, objects.readback);
    if (!frame) return forward_error(std::move(frame.error()));
    auto cropped = crop_rgba(*frame, kCaptureWidth, kCaptureHeight, kGearShaderCrop);
    if (!cropped) return forward_error(std::move(cropped.error()));
    const std::filesystem::path path = out_dir / gear_shader_file_name(shot);
    if (Status written = write_png_rgba8(path, *cropped, kGearShaderCrop.width, kGearShaderCrop.height); !written)
        return written;
    const std::string line = fmt::format("{}{}\n", kGearShaderLinePrefix, path.string());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return {};
}

}  // namespace

Status capture_gear_shaders(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = prepare_capture(engine, out_dir, false); !ready) return ready;
    clear_tool_flags(engine);
    ws_world_tick(engine.world, kGearWarmUpTick, false);
    auto objects = create_capture_objects(engine.device, "GearShaders");
    if (!objects) return forward_error(std::move(objects.error()));
    stage_gear_shader_knight(engine);
    prefetch_scene_meshes(engine);
    Status result;
    for (uint32_t shot = 1; shot <= kGearShaderShotCount && result; ++shot)
        result = gear_shader_shot(engine, *objects, out_dir, shot);
    release_capture_objects(engine.device, *objects);
    return result;
}

}  // namespace zo
