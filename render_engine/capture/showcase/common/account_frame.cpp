#include "render_engine/capture/showcase/common/account_frame.h"

#include <limits>
#include <string>
#include <utility>

#include "render_engine/assets/boot_splash.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kAccountFrameRate = 240.0f;
constexpr float kSplashStep = 0.016f;
constexpr uint8_t kSplashStage = 3;

}  // namespace

void stage_account_knight(WorldState& world) {
    HeroState& hero = world.hero;
    set_showcase_class(world, "DarkKnight", 3);
    // A refused code keeps the previous selection.
    ws_hero_select_armor_set_by_code(hero, "BlackDragon");
    ws_hero_equip_weapon_by_code(hero, "Daybreak");
    ws_hero_select_wing_by_code(hero, "WingsOfDragon");
    hero.gear_level = 15;
    hero.gear_tier = 1;
    hero.has_wings = 1;
    place_hero_at_tile(world, 131.5f, 126.5f, 2.55f);
    world.world_clock = 14.2f;
    stage_camera(world.camera, {129.7f, hero.position.y + 1.35f, 127.9f}, 12.8f, 34.0f, -38.0f);
}

Result<BootSplashRenderer> account_splash(EngineState& engine) {
    auto splash = create_boot_splash(engine.device, engine.queue, gpu::TextureFormat::Rgba8UnormSrgb,
                                     engine.assets.packs.get());
    if (!splash) return forward_error(std::move(splash.error()));
    splash->displayed_progress = 1.0f;
    return splash;
}

Status check_modal_pixels(size_t gathered, uint32_t width, uint32_t height, std::string_view message) {
    // Two 32-bit sides times 4 can pass 64 bits: the product is taken wider.
    const unsigned __int128 needed = static_cast<unsigned __int128>(uint64_t{width} * height) * 4;
    if (needed > std::numeric_limits<size_t>::max() || needed > gathered) return make_error(std::string(message));
    return {};
}

Result<std::vector<uint8_t>> render_account_screens(const ModalCaptureTarget& target, EngineState& engine,
                                                    BootSplashRenderer& splash, std::string_view label,
                                                    bool pointer, std::string_view short_message) {
    // A pitch or height the buffer cannot hold is refused before anything is drawn.
    if (!check_pixel_rows(gpu::buffer_size(engine.device, target.readback), target.bytes_per_row, target.width,
                          target.height))
        return make_error(std::string(short_message));
    gpu::CommandEncoder encoder = gpu::create_command_encoder(engine.device, std::string(label));
    draw_boot_splash(splash, encoder, engine.queue, target.view, target.texture, target.width, target.height, 1.0f, kSplashStage, 1.0f,
                     1.0f, kSplashStep);
    draw_auth_gateway_overlay(engine, encoder, target.view, pointer, 1.0f, kAccountFrameRate);
    record_capture_copy(encoder, target.texture, target.readback, target.bytes_per_row, target.width, target.height);
    auto commands = gpu::finish(std::move(encoder));
    if (!commands) return forward_error(std::move(commands.error()));
    if (Status sent = gpu::queue_submit(engine.queue, {std::move(*commands)}); !sent)
        return forward_error(std::move(sent.error()));
    auto pixels = read_back_pixel_rows(engine.device, engine.queue, target.readback, target.bytes_per_row,
                                       target.width, target.height);
    if (!pixels) return forward_error(std::move(pixels.error()));
    if (Status whole = check_modal_pixels(pixels->size(), target.width, target.height, short_message); !whole)
        return forward_error(std::move(whole.error()));
    return pixels;
}

}  // namespace zo
