#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"
#include "render_engine/app/client_app/window_events.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/engine/render_targets.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/guild/guild_crest_atlas.h"
#include "shader_ui/ui_state.h"
#include "shader_ui/world_nameplates.h"
#include "world_sim/camera.h"
#include "world_sim/content_state.h"

namespace zo {
namespace {

// A window on the fake display, an engine state without GPU objects and services that record
// what the handlers asked of them.
struct InputFixture : ::testing::Test {
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    ClientApp app;
    WindowId id = 0;
    InputServices services = default_input_services();
    std::vector<std::pair<uint32_t, uint32_t>> targets_built;
    std::vector<std::string> dropped_uids;
    int ground_picks = 0;
    bool attackable = false;

    void SetUp() override {
        auto window = create_window(loop, WindowAttributes{});
        ASSERT_TRUE(window);
        app.window = *window;
        id = window_id(*window);
        app.boot_progress = std::make_shared<BootProgress>();
        app.hover_pick_pending = false;
        app.engine = std::make_unique<EngineState>();
        EngineState& e = *app.engine;
        e.world_ready = true;
        e.render_targets.output_width = 1920;
        e.render_targets.output_height = 1080;
        e.gpu_ops.create_render_targets = [this](const EngineState&, uint32_t w, uint32_t h) {
            targets_built.emplace_back(w, h);
            RenderTargets t;
            t.output_width = w;
            t.output_height = h;
            return t;
        };
        services.pick.pick_ground = [this](const CameraState&, glm::vec2, glm::vec2, const OxMap&) {
            ++ground_picks;
            return GroundPick{true, glm::vec3(130.5f, 0.0f, 128.5f)};
        };
        services.pick.height_at = [](const OxMap&, float, float) { return 0.0f; };
        services.pick.send_item_drop_ground = [this](NetClient&, std::string_view uid, int32_t, int32_t) {
            dropped_uids.emplace_back(uid);
        };
        services.can_attack_player = [this](const WorldState&, int32_t) { return attackable; };
        services.start_guild_crest_dialog = [](ClientApp&, EventLoop&) { return false; };
    }

    void send(const WindowEvent& e) { handle_window_event(app, loop, id, e, services); }
    void move_to(double x, double y) {
        WindowEvent e = make_window_event(WindowEventKind::CursorMoved);
        e.x = x;
        e.y = y;
        send(e);
    }
    void button(MouseButton b, bool pressed) {
        WindowEvent e = make_window_event(WindowEventKind::MouseInput);
        e.button = b;
        e.flag = pressed;
        send(e);
    }
    void wheel(double y, WheelDeltaKind kind = WheelDeltaKind::Lines) {
        WindowEvent e = make_window_event(WindowEventKind::MouseWheel);
        e.y = y;
        e.wheel_kind = kind;
        send(e);
    }
    EngineState& engine() { return *app.engine; }
};

TEST_F(InputFixture, ResizeConfiguresTheSurfaceAtTheWindowSizeAndTargetsAtTheFloor) {
    gpu::InstanceDescriptor desc;
    desc.backends = gpu::backend_bit(gpu::Backend::Null);
    gpu::NullAdapterDesc adapter_desc;
    adapter_desc.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
    desc.null_adapters = {adapter_desc};
    auto instance = gpu::create_instance(desc);
    ASSERT_TRUE(instance);
    auto adapter = gpu::enumerate_adapters(*instance, gpu::backend_bit(gpu::Backend::Null)).front();
    auto device = gpu::request_device(adapter, {"window_events", 0, gpu::adapter_limits(adapter),
                                                gpu::MemoryHints::Performance});
    ASSERT_TRUE(device) << error_text(device.error());
    auto surface = gpu::create_null_surface(*instance);
    ASSERT_TRUE(surface);
    app.device = device->first;
    app.surface = *surface;
    app.surface_config = gpu::SurfaceConfiguration{};
    app.surface_config->format = gpu::TextureFormat::Bgra8Unorm;
    app.surface_config->alpha_mode = gpu::CompositeAlphaMode::Opaque;
    app.surface_config->width = 800;
    app.surface_config->height = 600;
    ASSERT_TRUE(gpu::configure_surface(*app.surface, *app.device, *app.surface_config));

    WindowEvent resized = make_window_event(WindowEventKind::Resized);
    resized.size = {0, 0};  // minimised
    send(resized);
    EXPECT_EQ(app.surface_config->width, 800u);
    EXPECT_TRUE(targets_built.empty());

    resized.size = {50, 30};
    send(resized);
    EXPECT_FALSE(app.fatal_error);
    EXPECT_EQ(app.surface_config->width, 50u) << "the surface keeps the window's own size";
    EXPECT_EQ(app.surface_config->height, 30u);
    ASSERT_EQ(targets_built.size(), 1u);
    EXPECT_EQ(targets_built[0], (std::pair<uint32_t, uint32_t>{64, 64}));
    EXPECT_EQ(engine().world.camera.aspect, 1.0f);
    EXPECT_TRUE(engine().reset_temporal_history);

    engine().reset_temporal_history = false;
    resized.size = {40, 20};
    send(resized);
    EXPECT_EQ(app.surface_config->width, 40u);
    EXPECT_EQ(targets_built.size(), 1u) << "the same clamped size builds nothing";
    EXPECT_FALSE(engine().reset_temporal_history);

    // A new size's targets replace the old set, whose GPU objects are released, not dropped.
    engine().gpu_ops.create_render_targets = [&](const EngineState&, uint32_t w, uint32_t h) {
        RenderTargets t;
        t.output_width = w;
        t.output_height = h;
        t.device = *app.device;
        auto texture = gpu::create_texture(*app.device, gpu::test::texture_2d("target", w, h, gpu::TextureFormat::Rgba8Unorm,
                                                                            gpu::TextureUsageRenderAttachment));
        if (texture) t.owned_textures.push_back(*texture);
        return t;
    };
    resized.size = {300, 200};
    send(resized);
    ASSERT_EQ(engine().render_targets.owned_textures.size(), 1u);
    const size_t live = gpu::live_object_count(*app.device);
    resized.size = {320, 200};
    send(resized);
    EXPECT_EQ(engine().render_targets.output_width, 320u);
    EXPECT_EQ(gpu::live_object_count(*app.device), live);
    release_render_targets(engine().render_targets);
}

TEST(WindowEventsWheel, NotchesFromLinesAndPixels) {
    struct Case {
        WheelDeltaKind kind;
        double y;
        float notches;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {WheelDeltaKind::Pixels, 120.0, 4.0f},  {WheelDeltaKind::Pixels, -48.0, -2.0f},
        {WheelDeltaKind::Pixels, 0.005, 0.0f},  {WheelDeltaKind::Pixels, -600.0, -4.0f},
        {WheelDeltaKind::Lines, 3.0, 3.0f},     {WheelDeltaKind::Lines, -0.5, -0.5f},
        {WheelDeltaKind::Lines, nan, 0.0f},     {WheelDeltaKind::Lines, inf, 0.0f},
        {WheelDeltaKind::Pixels, -inf, 0.0f},
    };
    for (const auto& c : cases) {
        WindowEvent e = make_window_event(WindowEventKind::MouseWheel);
        e.wheel_kind = c.kind;
        e.y = c.y;
        EXPECT_EQ(wheel_notches(e), c.notches) << c.y;
    }
}

TEST_F(InputFixture, WheelZoomsTheMinimapOverItsBoxOrAnywhereWhenEnlarged) {
    MinimapState& minimap = engine().minimap;
    CameraState& camera = engine().world.camera;
    move_to(1700, 100);  // in the corner panel
    for (int i = 0; i < 20; ++i) wheel(1.0);
    EXPECT_FLOAT_EQ(minimap.minimap_zoom, 2.6f);
    for (int i = 0; i < 40; ++i) wheel(-1.0);
    EXPECT_FLOAT_EQ(minimap.minimap_zoom, 0.5f);
    EXPECT_EQ(camera.target_distance, kCameraStartDistance);

    minimap.tab_open = true;
    move_to(400, 700);
    for (int i = 0; i < 20; ++i) wheel(120.0, WheelDeltaKind::Pixels);
    EXPECT_FLOAT_EQ(minimap.tab_zoom, 3.2f);
    for (int i = 0; i < 20; ++i) wheel(-1.0);
    EXPECT_FLOAT_EQ(minimap.tab_zoom, 0.35f);
    EXPECT_FLOAT_EQ(minimap.minimap_zoom, 0.5f);

    minimap.tab_open = false;
    wheel(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(camera.target_distance, kCameraStartDistance) << "NaN never reaches the world";
    wheel(1.0);
    EXPECT_LT(camera.target_distance, kCameraStartDistance) << "elsewhere the camera zooms in";
}

TEST_F(InputFixture, AHeldItemDropsOnlyFrom22PixelsAndARightClickCancels) {
    UiState& ui = engine().ui;
    auto hold = [&] {
        HeldItem held;
        held.item.uid = "sword-1";
        held.grab_x = 500.0f;
        held.grab_y = 500.0f;
        ui.held_item = held;
    };
    hold();
    move_to(521, 500);
    button(MouseButton::Left, false);
    EXPECT_TRUE(ui.held_item) << "21 pixels away the release belongs to the pick-up click";
    EXPECT_TRUE(dropped_uids.empty());

    move_to(500, 522);
    button(MouseButton::Left, false);
    EXPECT_FALSE(ui.held_item);
    EXPECT_EQ(dropped_uids, std::vector<std::string>{"sword-1"});

    hold();
    move_to(800, 800);
    app.hover_pick_pending = false;  // only a cast would pick the ground now
    const int picks_before = ground_picks;
    button(MouseButton::Right, true);
    EXPECT_FALSE(ui.held_item) << "the drag is cancelled";
    EXPECT_EQ(dropped_uids.size(), 1u) << "nothing dropped";
    EXPECT_EQ(ground_picks, picks_before) << "no skill cast";
}

TEST_F(InputFixture, ClickingAPlayerAttacksOrOpensItsMenu) {
    enum Result { Attack, Menu, Nothing };
    struct Case {
        bool alt;
        bool attackable;
        bool open_target;
        Result result;
    };
    const Case cases[] = {
        {false, true, false, Attack}, {false, true, true, Attack},  {true, true, true, Attack},
        {true, false, true, Nothing}, {true, true, false, Menu},    {true, false, false, Menu},
        {false, false, false, Menu},  {false, false, true, Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "alt " << c.alt << " attackable " << c.attackable << " open "
                                          << c.open_target);
        WorldState& world = engine().world;
        world.hero.pending_attack = {};
        engine().ui.player_context_menu.reset();
        world.remote_players.clear();
        RemotePlayer player;
        player.record.player_id = 7;
        player.record.name = "Vex";
        player.record.character_key = c.open_target ? 0 : 41;
        world.remote_players.push_back(player);
        world.hovered_player = HoverId32{true, 7};
        app.alt_down = c.alt;
        attackable = c.attackable;
        move_to(800, 500);
        app.hover_pick_pending = false;  // keep the hover result set above
        button(MouseButton::Left, true);
        button(MouseButton::Left, false);

        const auto& menu = engine().ui.player_context_menu;
        switch (c.result) {
            case Attack:
                EXPECT_EQ(world.hero.pending_attack.set, 1u);
                EXPECT_EQ(world.hero.pending_attack.id, -7);
                EXPECT_FALSE(menu);
                break;
            case Menu:
                EXPECT_EQ(world.hero.pending_attack.set, 0u);
                ASSERT_TRUE(menu);
                EXPECT_EQ(menu->name, "Vex");
                EXPECT_EQ(menu->player_id, 7u);
                EXPECT_EQ(menu->anchor_x, 800.0f);
                EXPECT_EQ(menu->anchor_y, 500.0f);
                break;
            case Nothing:
                EXPECT_EQ(world.hero.pending_attack.set, 0u);
                EXPECT_FALSE(menu);
                break;
        }
    }
}

TEST_F(InputFixture, CloseQuitsBeforeTheEngineAndFocusLossReleasesButtons) {
    app.engine.reset();
    send(make_window_event(WindowEventKind::CloseRequested));
    EXPECT_TRUE(exit_requested(loop));
    EXPECT_EQ(app.boot_progress->shutdown_requested.load(), 1);

    app.left_held = app.right_held = app.walk_held = app.middle_held = true;
    app.shift_down = app.ctrl_down = true;
    WindowEvent focus = make_window_event(WindowEventKind::Focused);
    focus.flag = false;
    send(focus);
    EXPECT_FALSE(app.left_held);
    EXPECT_FALSE(app.right_held);
    EXPECT_FALSE(app.walk_held);
    EXPECT_TRUE(app.middle_held);
    EXPECT_TRUE(app.shift_down);
    EXPECT_TRUE(app.ctrl_down);
}

TEST_F(InputFixture, ModifiersReachTheUiAndTheForcedAttack) {
    WindowEvent mods = make_window_event(WindowEventKind::ModifiersChanged);
    mods.modifiers = KeyModifiers{true, true, true};
    send(mods);
    EXPECT_TRUE(app.shift_down && app.alt_down && app.ctrl_down);
    EXPECT_TRUE(engine().ui.shift_held && engine().ui.alt_held && engine().ui.control_held);
    EXPECT_TRUE(engine().world.forced_attack);
    mods.modifiers = KeyModifiers{};
    send(mods);
    EXPECT_FALSE(engine().world.forced_attack);
    EXPECT_FALSE(engine().ui.alt_held);
}

TEST_F(InputFixture, TheBanModalTakesEveryClickAndKey) {
    engine().ui.auth.enforcement = EnforcementNotice{"Suspended", "text", 0, true, false};
    move_to(800, 500);
    engine().world.hovered_player = HoverId32{true, 7};
    button(MouseButton::Left, true);
    EXPECT_FALSE(app.left_held);
    EXPECT_FALSE(app.walk_held);
    EXPECT_EQ(ground_picks, 0) << "no world click";
    EXPECT_TRUE(engine().ui.left_button_down);
    button(MouseButton::Left, false);
    EXPECT_FALSE(engine().ui.left_button_down);

    WindowEvent escape = make_window_event(WindowEventKind::KeyboardInput);
    escape.flag = true;
    escape.physical = PhysicalKey::Escape;
    send(escape);
    EXPECT_FALSE(engine().ui.game_menu_open);
    EXPECT_FALSE(exit_requested(loop));
    wheel(3.0);
    EXPECT_EQ(engine().world.camera.target_distance, kCameraStartDistance);
}

TEST_F(InputFixture, AClickOnOpenGroundWalksAndHoldsTheWalk) {
    move_to(800, 500);
    app.hover_pick_pending = false;
    button(MouseButton::Left, true);
    EXPECT_TRUE(app.left_held);
    EXPECT_TRUE(app.walk_held);
    EXPECT_EQ(ground_picks, 1);
    button(MouseButton::Left, false);
    EXPECT_FALSE(app.walk_held);
}

// A click whose ray passes over a spider's low body but whose ground point lies at its feet means
// the spider: the hero goes for it (and strikes once in reach), as for a click on the body itself.
TEST_F(InputFixture, AClickAtAMonstersFeetAttacksIt) {
    WorldState& w = engine().world;
    WorldEntity spider;
    spider.id = 5001;
    spider.is_monster = 1;
    spider.hp = spider.max_hp = 40;
    spider.pick_radius = 0.46f;
    spider.position = {131.0f, 0.0f, 128.9f};  // 0.64 tiles from the ground point
    w.entities.entities = {spider};
    w.hero.position = {136.5f, 0.0f, 128.5f};
    services.pick.pick_entity = [](std::span<const WorldEntity>, glm::vec2, const Ray&) { return EntityRayHit{}; };
    move_to(800, 500);
    app.hover_pick_pending = false;
    button(MouseButton::Left, true);
    EXPECT_EQ(w.hero.pending_attack.set, 1);
    EXPECT_EQ(w.hero.pending_attack.id, 5001);
    EXPECT_FALSE(app.walk_held) << "no held walk to the ground under it";
    button(MouseButton::Left, false);

    // Farther from its feet the click is on the ground.
    w.hero.pending_attack = {};
    w.entities.entities[0].position = {132.0f, 0.0f, 128.5f};
    button(MouseButton::Left, true);
    EXPECT_EQ(w.hero.pending_attack.set, 0);
    EXPECT_TRUE(app.walk_held);
    button(MouseButton::Left, false);
}

// On the estate's wide camera a click on a building selects that facility where the estate tab reads
// it, opens the window on tab 0 and scrolls the roster to the top; the map marks the building too.
TEST_F(InputFixture, AClickOnAnEstateBuildingSelectsItsFacility) {
    WorldState& world = engine().world;
    UiState& ui = engine().ui;
    world.local_player.map_id = kEstateMapId;
    world.camera.mode = kCameraModeWide;
    services.pick.estate_hotspot = [](int32_t, glm::vec2) { return std::optional<uint8_t>{3}; };
    ui.actions.estate_tab = 2;
    ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentListA)] = 5;
    move_to(800, 500);
    app.hover_pick_pending = false;
    button(MouseButton::Left, true);
    button(MouseButton::Left, false);
    EXPECT_EQ(ui.actions.facility_page, 3u);
    EXPECT_EQ(world.content.selected_building, 3);
    EXPECT_TRUE(ui.estate_open);
    EXPECT_EQ(ui.actions.estate_tab, 0u);
    EXPECT_EQ(ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::WorldContentListA)], 0u);
    EXPECT_FALSE(app.walk_held) << "the click selects instead of walking";
}

TEST_F(InputFixture, DragsTurnThePreviewsAndTheMiddleButtonTurnsTheCamera) {
    UiState& ui = engine().ui;
    ui.premium_shop_open = true;
    ui.premium_preview.rect = UiRect{400, 200, 300, 400};
    move_to(500, 300);
    app.left_held = true;
    move_to(600, 300);
    EXPECT_FLOAT_EQ(ui.premium_preview.yaw, 0.22f + 1.1f);
    EXPECT_FALSE(ui.premium_preview.auto_turn);
    app.left_held = false;
    app.right_held = true;
    move_to(600, 700);  // outside the rectangle: nothing
    EXPECT_FLOAT_EQ(ui.premium_preview.pitch, 1.04f);
    move_to(600, 300);
    EXPECT_FLOAT_EQ(ui.premium_preview.pitch, 0.38f) << "pitch stays within 0.38 .. 1.68";
    move_to(600, 599);
    EXPECT_FLOAT_EQ(ui.premium_preview.pitch, 1.68f);

    ui.premium_shop_open = false;
    app.right_held = false;
    app.middle_held = true;
    const float yaw = engine().world.camera.target_yaw;
    move_to(700, 500);
    EXPECT_NE(engine().world.camera.target_yaw, yaw);

    // On the character screen a drag off the character list turns the hero.
    app.middle_held = false;
    app.left_held = true;
    ui.auth.on_account_screens = true;
    ui.auth.logged_in = true;
    move_to(800, 500);
    EXPECT_FLOAT_EQ(ui.character_preview_yaw, 1.1f);
    move_to(1700, 500);  // the list column, x >= w - 348: nothing
    EXPECT_FLOAT_EQ(ui.character_preview_yaw, 1.1f);
}

TEST_F(InputFixture, ADroppedCrestFileMustBeARegularFile) {
    test::TempDir dir;
    const auto crest = dir / "crest.png";
    std::ofstream(crest) << "not read by the stub";
    std::vector<std::string> uploaded;
    services.guild_logo_upload = [&](UiState&, const std::string& path, WorldState&) -> Status {
        uploaded.push_back(path);
        return {};
    };
    auto drop = [&](const std::string& path) {
        WindowEvent e = make_window_event(WindowEventKind::DroppedFile);
        e.path = path;
        send(e);
    };
    for (const std::string& refused : {(dir / "missing.png").string(), dir.path.string(), std::string("/dev/null")}) {
        drop(refused);
    }
    EXPECT_TRUE(uploaded.empty()) << "missing paths, folders and devices are never opened";

    engine().ui.auth.on_account_screens = true;
    drop(crest.string());
    EXPECT_TRUE(uploaded.empty()) << "not on the account screens";

    engine().ui.auth.on_account_screens = false;
    drop(crest.string());
    EXPECT_EQ(uploaded, std::vector<std::string>{crest.string()});
    EXPECT_EQ(engine().ui.actions.guild_tab, 1) << "a hero without a guild sees the founding tab";
    EXPECT_EQ(engine().ui.right_window, WindowKind::Guild);
    drop(crest.string());
    EXPECT_EQ(engine().ui.right_window, WindowKind::Guild) << "an open guild window stays open";
}

// A real crest file dropped on the window goes through the upload to the atlas: the frame's crest
// step writes the decoded picture under the local crest's key.
TEST_F(InputFixture, ADroppedCrestReachesTheAtlas) {
    test::TempDir dir;
    const auto crest = dir / "My Crest.png";
    constexpr int kSide = 40;
    std::vector<uint8_t> pixels(size_t{kSide} * kSide * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 1] = 40;
        pixels[i + 2] = 90;
        pixels[i + 3] = 255;
    }
    ASSERT_TRUE(stbi_write_png(crest.string().c_str(), kSide, kSide, 4, pixels.data(), kSide * 4));
    UiState& ui = engine().ui;
    ui.text_atlas = ui_atlas_blank();
    ASSERT_FALSE(ui_atlas_region(ui.text_atlas, kGuildCustomLogoKey));

    WindowEvent e = make_window_event(WindowEventKind::DroppedFile);
    e.path = crest.string();
    send(e);
    EXPECT_EQ(ui.custom_logo_file_name, "My Crest.png");
    EXPECT_EQ(ui.custom_logo_format, "PNG 40x40");
    EXPECT_EQ(ui.right_window, WindowKind::Guild);

    guild_logo_animate(ui, engine().world.world_clock);
    const auto region = ui_atlas_region(ui.text_atlas, kGuildCustomLogoKey);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->width, 96.0f);
    EXPECT_EQ(region->height, 96.0f);
    // The middle texel holds the dropped colour (a flat picture resamples to itself).
    const size_t x = static_cast<size_t>(std::lround(region->u0 * kAtlasWidth)) + 48;
    const size_t y = static_cast<size_t>(std::lround(region->v0 * kAtlasHeight)) + 48;
    const uint8_t* texel = ui.text_atlas.pixels.data() + y * kAtlasRowBytes + x * 4;
    EXPECT_NEAR(texel[0], 200, 2);
    EXPECT_NEAR(texel[1], 40, 2);
    EXPECT_NEAR(texel[2], 90, 2);
    EXPECT_EQ(texel[3], 255);
}

TEST_F(InputFixture, FarCursorPositionsStayFinite) {
    move_to(1.0e300, -std::numeric_limits<double>::infinity());
    const glm::vec2 c = engine().ui.cursor_pos;
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
    app.middle_held = true;
    move_to(-1.0e300, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(engine().world.camera.target_yaw));
}

}  // namespace
}  // namespace zo
