#include "render_engine/capture/showcase/panels_auth_and_core.h"

#include <utility>

#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/capture_records.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/guild/guild_logo_upload.h"
#include "shader_ui/panels/settings_rows_catalog.h"
#include "shader_ui/panels/window_manager.h"
#include "vfs_pack/pack_set.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr int64_t kRegisterLoginFocus = 20;
constexpr int64_t kCreateNameFocus = 24;
constexpr uint8_t kSampleSelectedSlot = 2;
constexpr uint8_t kCreateTargetSlot = 3;  // the first free slot after the three samples
constexpr float kCreatePreviewClock = 1.8f;
constexpr float kRibbonElapsed = 2.5f;
constexpr uint8_t kSystemTimeOfDay = 3;
// The settings categories the settings shots name (display, post effects, audio), by their index in
// the window's category list; each shot opens its category's first page.
constexpr size_t kDisplayCategory = 1, kPostFxCategory = 2, kAudioCategory = 3;

struct Summary {
    const char* name;
    const char* class_name;
    int32_t strength, agility, vitality, energy, life, mana;
    uint64_t id;
};
constexpr Summary kSummaries[3] = {
    {"Dorvin", "DarkKnight", 28, 20, 25, 10, 110, 20, 101},
    {"Ysolde", "FairyElf", 22, 25, 20, 15, 80, 30, 102},
    {"Tobren", "DarkWizard", 18, 18, 15, 30, 60, 60, 103},
};

constexpr glm::vec2 kCoreCursors[kPanelsCoreShotCount] = {
    {960, 686},   {960, 720},   {960, 1032},  {1050, 690},  {1050, 690}, {1050, 690}, {1050, 690}, {1050, 690},
    {1050, 690},  {1050, 690},  {820, 620},   {1720, 410},  {1460, 680}, {1760, 680}, {1408, 310}, {1760, 680},
    {1760, 210},  {1760, 310},  {1760, 420},  {1760, 680},  {1450, 680}, {1450, 320},
};

constexpr int32_t kSampleShield = 80;
constexpr int32_t kSampleStamina = 35;

std::vector<PlayerRecord> sample_summaries() {
    std::vector<PlayerRecord> list;
    list.reserve(std::size(kSummaries));
    uint8_t slot = 0;
    for (const Summary& s : kSummaries) {
        PlayerRecord r = player_record_default();
        r.slot = slot++;
        r.name = s.name;
        r.class_name = s.class_name;
        r.level = 1;
        r.strength = s.strength;
        r.agility = s.agility;
        r.vitality = s.vitality;
        r.energy = s.energy;
        r.hp = s.life;
        r.max_hp = s.life;
        r.mp = s.mana;
        r.max_mp = s.mana;
        // A new hero's full shield and stamina, as the offline realm creates every class: without
        // them the HUD gauges read 0 beside a window that shows the smallest maximum, 1.
        r.sd = r.max_sd = kSampleShield;
        r.ag = r.max_ag = kSampleStamina;
        r.character_key = s.id;
        list.push_back(std::move(r));
    }
    return list;
}

// The notice record counts down: an elapsed time is the duration less what remains.
void notice_elapsed(UiState& ui, float elapsed) { ui.notice_remaining = ui.notice_duration - elapsed; }

void stage_create_form(UiState& ui, uint64_t class_index) {
    AuthScreenState& auth = ui.auth;
    auth.create_form_open = true;
    auth.create_slot = kCreateTargetSlot;
    auth.create_class = class_index;
    auth.create_anim = kCreatePreviewClock;
    auth.create_name = std::string(kPanelsSampleLogin);
    ui.focused_field = kCreateNameFocus;
}

void install_custom_logo(EngineState& engine) {
    if (!engine.assets.packs) return;
    auto bytes = read_asset(*engine.assets.packs, kPanelsLogoAsset);
    if (!bytes) return;  // no crest in the packs: the guild shots go without it
    // An undecodable crest leaves the previous one (none); the shots are taken all the same.
    (void)ui_decode_image_file(engine.ui, kPanelsLogoFileName, *bytes);
}

Status frame_shot(EngineState& engine, const PanelsCapture& capture, std::string_view file) {
    return capture_frame_png_with(engine, capture.objects.texture, capture.objects.view, capture.objects.readback,
                                  kCaptureBytesPerRow, kCaptureWidth, kCaptureHeight, kPanelsFrameRate,
                                  (capture.out_dir / file).string(), capture.hooks);
}

Status core_shots(EngineState& engine, const PanelsCapture& capture, BootSplashRenderer& splash) {
    const ModalCaptureTarget target{capture.objects.view,     kCaptureWidth,      kCaptureHeight,
                                    capture.objects.texture, capture.objects.readback, kCaptureBytesPerRow};
    for (uint32_t i = 0; i < kPanelsCoreShotCount; ++i) {
        if (Status staged = stage_panels_core_shot(engine, i); !staged) return staged;
        const Status taken =
            i < kPanelsAuthShotCount
                ? capture_auth_frame_png_with(target, engine, splash, (capture.out_dir / kPanelsCoreFiles[i]).string(),
                                              capture.hooks)
                : frame_shot(engine, capture, kPanelsCoreFiles[i]);
        if (!taken) return taken;
    }
    return {};
}

Status run_series(EngineState& engine, const PanelsCapture& capture) {
    stage_panels_opening(engine);
    auto splash = account_splash(engine);
    if (!splash) return forward_error(std::move(splash.error()));
    if (Status core = core_shots(engine, capture, *splash); !core) return core;
    close_panels_core(engine);
    if (Status skills = capture_panels_skills_shop_hud(engine, capture); !skills) return skills;
    return capture_panels_helper_hover(engine, capture);
}

}  // namespace

uint32_t warm_up_panels_world(WorldState& world) {
    return warm_up_capture_world(world, {kPanelsOnlineTicks, kPanelsOnlineTick, kPanelsOnlineWaitNs, kPanelsOfflineTick});
}

void stage_panels_opening(EngineState& engine) {
    reset_capture_scene(engine);
    engine.world.day_phase = kDayPhaseDusk;  // the phase alone: its lock is left as it is
    stage_account_knight(engine.world);
}

Status stage_panels_core_shot(EngineState& engine, uint32_t index) {
    if (index >= kPanelsCoreShotCount) return {};
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    UiState& ui = engine.ui;
    AuthScreenState& auth = ui.auth;
    const uint32_t shot = index + 1;  // the table's numbering
    switch (shot) {
        case 1:
            auth.on_account_screens = true;
            auth.logged_in = false;
            auth.register_mode = false;
            ui.focused_field = kLoginFieldFocus;
            auth.login = std::string(kPanelsSampleLogin);
            auth.password = std::string(kSamplePassword);
            auth.show_password = false;  // the form draws it masked
            break;
        case 2:
            auth.on_account_screens = true;
            auth.logged_in = false;
            auth.register_mode = true;
            ui.focused_field = kRegisterLoginFocus;
            break;
        case 3:
            stage_time_of_day(world, kDayPhaseDay, kDayPhaseDay);
            auth.on_account_screens = true;
            auth.logged_in = true;
            auth.create_form_open = false;
            auth.characters = sample_summaries();
            auth.selected_slot = kSampleSelectedSlot;
            ui.slot_highlight = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
            break;
        case 4: case 5: case 6: case 7: case 8: case 9: case 10:
            stage_create_form(ui, shot - 4);
            break;
        case 11: {
            if (auth.characters.empty()) return make_error(std::string(kPanelsNoSummary));
            const PlayerRecord first = auth.characters.front();
            ws_hero_apply_character(hero, first, world.map);
            ui.focused_field = -1;
            auth.create_form_open = false;
            auth.on_account_screens = false;
            set_window_slots(ui, WindowKind::Empty, WindowKind::Empty);
            ui_show_notice(ui, "VARNETH", "Continent of ZO");
            notice_elapsed(ui, kRibbonElapsed);
            stage_camera(world.camera, {hero.position.x, hero.position.y + 1.05f, hero.position.z}, 14.2f, 44.0f,
                         -45.0f);
            break;
        }
        case 12:
            notice_elapsed(ui, 0.0f);
            auth.characters.clear();
            place_hero_at_tile(world, kPanelsHeroTile.x, kPanelsHeroTile.y, 2.55f);
            world.day_phase = kDayPhaseDay;
            // Framed on the town square: the hero a little left of the docked windows, the vault
            // keeper and the townsfolk beyond him, each name clear of the others.
            stage_camera(world.camera, {133.7f, hero.position.y + 0.9f, 127.6f}, 12.2f, 40.0f, -45.0f);
            auth.on_account_screens = false;
            set_window_slots(ui, WindowKind::Inventory, WindowKind::NpcShop);
            ui.actions.shop_tab = 0;
            ui.shop_npc_title = "VARNETH GENERAL STORE";
            break;
        case 13:
            set_window_slots(ui, WindowKind::Character, WindowKind::AccountVault);
            ui.actions.character_tab = 0;
            ui.focused_field = 0;  // the point entry of the first stat
            ui.focused_index = 0;
            break;
        case 14:
            ui.focused_field = -1;
            set_window_slots(ui, WindowKind::Character, WindowKind::JewelBank);
            ui.actions.character_tab = 1;
            break;
        case 15:
            ui.actions.guild_tab = 1;
            ui.custom_logo_active = false;
            set_window_slots(ui, WindowKind::Quests, WindowKind::Guild);
            ui.actions.quest_tab = 1;
            break;
        case 16:
            set_window_slots(ui, WindowKind::WorldMap, WindowKind::JewelBank);
            break;
        case 17:
            set_window_slots(ui, WindowKind::Settings, WindowKind::Inventory);
            ui.settings_block.selected_section = kSettingsCategoryFirstSection[kDisplayCategory];
            refresh_render_status_labels(engine, kPanelsFrameRate);
            break;
        case 18:
            stage_time_of_day(world, kDayPhaseDusk, kDayPhaseDusk);
            ui.actions.character_tab = 0;
            set_window_slots(ui, WindowKind::Settings, WindowKind::Character);
            ui.settings_block.selected_section = 1;
            ui.settings_block.settings.time_of_day_override = kSystemTimeOfDay;
            refresh_render_status_labels(engine, kPanelsFrameRate);
            break;
        case 19:
            set_window_slots(ui, WindowKind::Settings, WindowKind::Empty);
            ui.settings_block.selected_section = kSettingsCategoryFirstSection[kPostFxCategory];
            refresh_render_status_labels(engine, kPanelsFrameRate);
            break;
        case 20:
            set_window_slots(ui, WindowKind::Settings, WindowKind::Empty);
            ui.settings_block.selected_section = kSettingsCategoryFirstSection[kAudioCategory];
            ui.scroll.offset[static_cast<size_t>(ScrollRegion::SettingsFourthTab)] = 0;  // its range is 0 .. 31
            refresh_render_status_labels(engine, kPanelsFrameRate);
            break;
        case 21:
            install_custom_logo(engine);
            ui.actions.guild_tab = 1;
            set_window_slots(ui, WindowKind::Quests, WindowKind::Guild);
            ui.actions.quest_tab = 2;
            break;
        case 22:
            ui.actions.guild_tab = 0;
            set_window_slots(ui, WindowKind::Inventory, WindowKind::Guild);
            break;
        default:
            break;
    }
    ui.cursor_pos = kCoreCursors[index];
    return {};
}

void set_window_slots(UiState& ui, WindowKind first, WindowKind second) {
    ui.right_window = first;
    ui.left_window = second;
}

void close_panels_core(EngineState& engine) {
    engine.ui.custom_logo_active = false;
    set_window_slots(engine.ui, WindowKind::Empty, WindowKind::Empty);
    engine.ui.skill_picker_open = false;
}

Status capture_auth_frame_png(const ModalCaptureTarget& target, EngineState& engine, BootSplashRenderer& splash,
                              const std::string& path) {
    return capture_auth_frame_png_with(target, engine, splash, path, {});
}

Status capture_auth_frame_png_with(const ModalCaptureTarget& target, EngineState& engine,
                                   BootSplashRenderer& splash, const std::string& path,
                                   const FrameCaptureHooks& hooks) {
    auto pixels = render_account_screens(target, engine, splash, kPanelsAuthEncoderLabel, true,
                                         kInvalidAuthCapturePixels);
    if (!pixels) return forward_error(std::move(pixels.error()));
    if (Status written = write_png_rgba8(std::filesystem::path(path), *pixels, target.width, target.height); !written)
        return written;
    print_capture_line(hooks, kPanelsWrittenPrefix, path);
    return {};
}

Status capture_panels_with(EngineState& engine, const std::string& out_dir_text, const FrameCaptureHooks& hooks) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = prepare_capture(engine, out_dir, true); !ready) return ready;
    warm_up_panels_world(engine.world);
    auto objects = create_capture_objects(engine.device, kPanelsCaptureName);
    if (!objects) return forward_error(std::move(objects.error()));
    PanelsCapture capture{*objects, out_dir, hooks};
    Status result = run_series(engine, capture);
    release_capture_objects(engine.device, capture.objects);
    return result;
}

Status capture_panels(EngineState& engine, const std::string& out_dir) {
    return capture_panels_with(engine, out_dir, {});
}

}  // namespace zo
