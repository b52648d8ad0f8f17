#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/channel.h"
#include "render_engine/app/client_app/key_events.h"
#include "render_engine/app/client_app/window_events.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/hero/skill_book.h"

namespace zo {
namespace {

FakeDisplay single_monitor() {
    FakeDisplay d;
    Monitor m;
    m.position = PixelPoint{};
    m.size = {1920, 1080};
    d.monitors = {m};
    d.primary = 0;
    return d;
}

struct KeyFixture : ::testing::Test {
    EventLoop loop = create_fake_event_loop(single_monitor());
    ClientApp app;
    WindowId id = 0;
    InputServices services = default_input_services();
    std::vector<WindowMode> modes_applied;
    std::optional<Receiver<ClientPacket>> sent;

    void SetUp() override {
        auto window = create_window(loop, WindowAttributes{});
        ASSERT_TRUE(window);
        app.window = *window;
        id = window_id(*window);
        app.boot_progress = std::make_shared<BootProgress>();
        app.hover_pick_pending = false;
        app.engine = std::make_unique<EngineState>();
        app.engine->world_ready = true;
        app.engine->render_targets.output_width = 1920;
        app.engine->render_targets.output_height = 1080;
        services.apply_window_mode = [this](const Window& w, WindowMode mode, uint8_t) {
            modes_applied.push_back(mode);
            set_fullscreen(w, mode == WindowMode::Windowed ? FullscreenKind::None : FullscreenKind::Borderless);
        };
        services.pick.height_at = [](const OxMap&, float, float) { return 0.0f; };
    }

    // Requests go to a channel the test reads, with the realm connected and the world entered.
    void go_online() {
        auto [tx, rx] = make_channel<ClientPacket>();
        world().net.requests = std::move(tx);
        world().net.connected->store(true);
        world().net.probe_ok = 1;
        world().net.cached_online = 1;
        sent = std::move(rx);
    }
    std::vector<std::string> sent_actions() {
        std::vector<std::string> out;
        ClientPacket p;
        while (sent && sent->try_recv(p) == RecvStatus::Value) out.push_back(p.action);
        return out;
    }

    void press(PhysicalKey key, std::string text = "", bool repeat = false, std::string name = "") {
        WindowEvent e = make_window_event(WindowEventKind::KeyboardInput);
        e.flag = true;
        e.physical = key;
        e.key = std::move(name);
        e.text = std::move(text);
        e.repeat = repeat;
        handle_window_event(app, loop, id, e, services);
    }
    void release(PhysicalKey key) {
        WindowEvent e = make_window_event(WindowEventKind::KeyboardInput);
        e.physical = key;
        handle_window_event(app, loop, id, e, services);
    }
    UiState& ui() { return app.engine->ui; }
    WorldState& world() { return app.engine->world; }
};

TEST_F(KeyFixture, EscapeClosesOpensOrQuitsInItsOrder) {
    press(PhysicalKey::Escape);
    EXPECT_TRUE(ui().game_menu_open) << "nothing open: the game-system menu";
    press(PhysicalKey::Escape);
    EXPECT_FALSE(ui().game_menu_open) << "then it closes again";

    app.engine->minimap.tab_open = true;
    press(PhysicalKey::Escape);
    EXPECT_FALSE(app.engine->minimap.tab_open);
    EXPECT_FALSE(ui().game_menu_open);

    ui().auth.on_account_screens = true;
    press(PhysicalKey::Escape);
    EXPECT_TRUE(exit_requested(loop));
    EXPECT_EQ(app.boot_progress->shutdown_requested.load(), 1);
}

// The item dialogs: Enter never sells (a held Enter would empty a bag into the shop) and confirms
// the incineration only once the sale is closed; Escape closes one record per press.
TEST_F(KeyFixture, EnterSkipsTheSaleDialogAndEscapeClosesItemRecordsInOrder) {
    go_online();
    ui().left_window = WindowKind::NpcShop;
    ui().right_window = WindowKind::Inventory;
    ui().sale_confirm_modal = SaleModal{"blade", "Blade", "+6 GEAR", 100, 1, 6};
    ui().incinerate_modal = IncinerateModal{"boots", "Boots", 1, 0, 0};
    press(PhysicalKey::Enter);
    press(PhysicalKey::NumpadEnter);
    EXPECT_TRUE(sent_actions().empty());
    EXPECT_TRUE(ui().sale_confirm_modal);
    EXPECT_TRUE(ui().incinerate_modal);

    HeldItem held;
    held.item.uid = "ring";
    ui().held_item = held;
    ui().purchase_confirm_modal = PremiumPurchase{"Bag", "Page", {}, 250};
    ui().split_modal = SplitModal{"stack", "Arrows", 100, 9, 4, 0, 0};
    const auto open = [&] {
        return std::vector<bool>{ui().held_item.has_value(), ui().purchase_confirm_modal.has_value(),
                                 ui().incinerate_modal.has_value(), ui().sale_confirm_modal.has_value(),
                                 ui().split_modal.has_value()};
    };
    press(PhysicalKey::Escape);
    EXPECT_EQ(open(), (std::vector<bool>{false, true, true, true, true}));
    press(PhysicalKey::Escape);
    EXPECT_EQ(open(), (std::vector<bool>{false, false, true, true, true}));
    // With the sale still open, Enter stays swallowed even though an incineration waits.
    press(PhysicalKey::Enter);
    EXPECT_TRUE(sent_actions().empty());
    ui().sale_confirm_modal.reset();
    press(PhysicalKey::Enter);
    EXPECT_EQ(sent_actions(), (std::vector<std::string>{"ITEM_DESTROY"}));
    EXPECT_EQ(open(), (std::vector<bool>{false, false, false, false, true}));
    press(PhysicalKey::Escape);
    EXPECT_EQ(open(), (std::vector<bool>{false, false, false, false, false}));
}

// With every item record pending at once, each Escape closes exactly one, in the order held item,
// purchase, incinerate, sale, split; the window underneath stays until they are all gone.
TEST_F(KeyFixture, EscapeWalksTheItemRecordsOneAtATime) {
    ui().right_window = WindowKind::Inventory;
    HeldItem held;
    held.item.uid = "ring";
    ui().held_item = held;
    ui().purchase_confirm_modal = PremiumPurchase{"Bag", "Page", {}, 250};
    ui().incinerate_modal = IncinerateModal{"boots", "Boots", 1, 0, 0};
    ui().sale_confirm_modal = SaleModal{"blade", "Blade", "+6 GEAR", 100, 1, 6};
    ui().split_modal = SplitModal{"stack", "Arrows", 100, 9, 4, 0, 0};
    const auto open = [&] {
        return std::vector<bool>{ui().held_item.has_value(), ui().purchase_confirm_modal.has_value(),
                                 ui().incinerate_modal.has_value(), ui().sale_confirm_modal.has_value(),
                                 ui().split_modal.has_value()};
    };
    const std::vector<bool> after_each[] = {
        {false, true, true, true, true},    {false, false, true, true, true},   {false, false, false, true, true},
        {false, false, false, false, true}, {false, false, false, false, false},
    };
    for (size_t i = 0; i < std::size(after_each); ++i) {
        press(PhysicalKey::Escape);
        EXPECT_EQ(open(), after_each[i]) << "after Escape " << i + 1;
        EXPECT_EQ(ui().right_window, WindowKind::Inventory) << "after Escape " << i + 1;
        EXPECT_FALSE(ui().game_menu_open);
    }
    press(PhysicalKey::Escape);
    EXPECT_NE(ui().right_window, WindowKind::Inventory) << "then the window";
}

TEST_F(KeyFixture, F11TogglesBorderlessAndSavesWithoutRebuilding) {
    press(PhysicalKey::F11);
    press(PhysicalKey::F11);
    fake_window_state(*app.window).fullscreen = FullscreenKind::Exclusive;
    press(PhysicalKey::F11);
    press(PhysicalKey::F11, "", true);  // a held key does not flip again
    EXPECT_EQ(modes_applied, (std::vector<WindowMode>{WindowMode::Borderless, WindowMode::Windowed, WindowMode::Windowed}));
    EXPECT_EQ(app.applied_window_mode, 0);
    EXPECT_EQ(app.engine->render_config.window_mode, 0);
    EXPECT_EQ(ui().settings_block.settings.window_mode, 0);
    EXPECT_TRUE(ui().settings_block.save_pending);
    EXPECT_FALSE(ui().settings_block.apply_pending);

    // Before the engine state only F11 and Escape act.
    app.engine.reset();
    press(PhysicalKey::F11);
    EXPECT_EQ(modes_applied.back(), WindowMode::Borderless);
    press(PhysicalKey::KeyI, "i");
    press(PhysicalKey::Escape);
    EXPECT_TRUE(exit_requested(loop));
}

TEST_F(KeyFixture, HotkeyCaptureRefusesReservedKeysAndBindsTheNext) {
    go_online();
    ui().hotkey_capture = 10;
    press(PhysicalKey::F9);
    EXPECT_EQ(ui().hotkey_capture, 10) << "F9 is refused online and the capture waits";
    EXPECT_FALSE(ui().auth.on_account_screens);
    press(PhysicalKey::F5);
    EXPECT_EQ(ui().hotkey_capture, 10) << "F5 is refused while listening";
    press(PhysicalKey::ArrowUp);
    EXPECT_EQ(ui().hotkey_capture, 10) << "a key without a label is ignored";
    for (PhysicalKey k : {PhysicalKey::F11, PhysicalKey::F2, PhysicalKey::F4, PhysicalKey::PageUp, PhysicalKey::PageDown}) {
        press(k);
        EXPECT_EQ(ui().hotkey_capture, 10) << static_cast<int>(k);
        EXPECT_EQ(ui().settings_block.settings.hotkeys, HotkeysConfig{}) << static_cast<int>(k);
    }
    press(PhysicalKey::KeyA, "a");
    EXPECT_FALSE(ui().hotkey_capture);
    const HotkeysConfig& hk = ui().settings_block.settings.hotkeys;
    EXPECT_EQ(hotkeys_binding(hk, 10), "A");
    EXPECT_EQ(hotkeys_binding(hk, 30), "I") << "the binding that held A takes the old key";
    EXPECT_EQ(ui().settings_block.status_text, "BOUND [A] & SAVED");
    EXPECT_TRUE(ui().settings_block.apply_pending);
    EXPECT_TRUE(ui().settings_block.save_pending);
    ASSERT_EQ(world().ui_events.size(), 1u);
    EXPECT_EQ(world().ui_events.front().kind, 0);
}

TEST_F(KeyFixture, OfflineF9TogglesTheAccountScreensBeforeTheCapture) {
    ui().hotkey_capture = 3;
    app.splash_fade = 0.0f;
    app.gateway_reveal = 0.0f;
    ui().focused_field = 31;
    press(PhysicalKey::F9);
    EXPECT_TRUE(ui().auth.on_account_screens);
    EXPECT_EQ(ui().focused_field, -1);
    EXPECT_EQ(app.splash_fade, 1.0f);
    EXPECT_EQ(app.gateway_reveal, 1.0f);
    EXPECT_EQ(ui().hotkey_capture, 3);
    press(PhysicalKey::F9);
    EXPECT_FALSE(ui().auth.on_account_screens);
}

TEST_F(KeyFixture, ChatInputTypesLettersInsteadOfHotkeys) {
    ui().chat_view.input_open = true;
    press(PhysicalKey::KeyI, "i");
    press(PhysicalKey::KeyG, "\xC3\xA9");  // a layout that types é there
    press(PhysicalKey::Space, "", false, "Space");  // the named key types a space without text
    press(PhysicalKey::Unidentified, "x");  // unknown keys still type
    press(PhysicalKey::KeyB, "\xFF");       // not UTF-8: nothing
    EXPECT_EQ(ui().chat_view.message, "i\xC3\xA9 x");
    EXPECT_EQ(ui().right_window, WindowKind::Empty) << "the inventory key was typed, not used";
    press(PhysicalKey::Backspace);
    press(PhysicalKey::Backspace);
    EXPECT_EQ(ui().chat_view.message, "i\xC3\xA9");
    press(PhysicalKey::Tab);
    EXPECT_EQ(ui().chat_view.channel, 1);
}

// With the input closed the chat's function keys flip its switches and ask for the settings to be
// saved; the page keys scroll two notches and stop at the log's limit.
TEST_F(KeyFixture, ClosedChatKeysToggleAndSaveAndPageKeysScroll) {
    ui().auth.on_account_screens = false;
    struct Case {
        PhysicalKey key;
        bool (*read)(const ChatView&);
    };
    const Case cases[] = {
        {PhysicalKey::F2, [](const ChatView& c) { return c.log_visible; }},
        {PhysicalKey::F4, [](const ChatView& c) { return c.frame_pinned; }},
        {PhysicalKey::F5, [](const ChatView& c) { return c.color_strips; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        const bool before = c.read(ui().chat_view);
        ui().settings_block.save_pending = false;
        press(c.key);
        release(c.key);
        EXPECT_NE(c.read(ui().chat_view), before);
        EXPECT_TRUE(ui().settings_block.save_pending);
        EXPECT_FALSE(ui().chat_view.input_open);
    }
    ui().chat_view.scroll = 598;
    press(PhysicalKey::PageUp);
    EXPECT_EQ(ui().chat_view.scroll, 600u);
    ui().chat_view.scroll = 3;
    press(PhysicalKey::PageDown);
    EXPECT_EQ(ui().chat_view.scroll, 0u);
}

TEST_F(KeyFixture, UnboundDigitsRunQuickbarSlotsAndBusyPanelsBlockOnlyWorldKeys) {
    HeroState& hero = world().hero;
    ws_hero_refresh_skills(hero);
    hero.skills.quickbar[5] = 501;
    hero.skills.quickbar[0] = 500;
    press(PhysicalKey::Digit6);
    EXPECT_EQ(hero.skills.active_skill, 501) << "no binding holds 6: quickbar slot 5";

    ui().settings_open = true;
    press(PhysicalKey::Digit1);
    EXPECT_EQ(hero.skills.active_skill, 501) << "skill keys do nothing while settings are open";
    press(PhysicalKey::KeyI, "i");
    EXPECT_EQ(ui().right_window, WindowKind::Inventory) << "window keys still work";

    ui().settings_open = false;
    ui().settings_block.settings.hotkeys.skill_slots[0] = "6";
    press(PhysicalKey::Digit6);
    EXPECT_EQ(hero.skills.active_skill, 500) << "a binding on 6 acts instead";
}

TEST_F(KeyFixture, RiftCardKeysPickOnlyOfferedCards) {
    go_online();
    world().local_player.map_id = 18;
    RiftRun& rift = world().content.rift_run;
    rift.active = true;
    CardDraft draft;
    draft.draft_byte = 9;
    draft.offered_cards.resize(3);
    draft.offered_cards[2].card_id = 1234;
    draft.reroll_cost = 500;
    rift.card_draft = draft;
    world().local_player.zen = 100;

    press(PhysicalKey::Digit4);
    EXPECT_TRUE(sent_actions().empty());
    EXPECT_EQ(world().ui_events.size(), 0u) << "key 4 with three cards does nothing";
    press(PhysicalKey::KeyR);
    EXPECT_TRUE(sent_actions().empty()) << "no free reroll and too little zen";
    press(PhysicalKey::Numpad3);
    EXPECT_EQ(sent_actions(), std::vector<std::string>{"CONTENT_ACTION"});
    EXPECT_EQ(world().ui_events.size(), 1u);
}

TEST_F(KeyFixture, ShiftRWithoutVipOrShopShowsTheRepairNotice) {
    app.shift_down = true;
    press(PhysicalKey::KeyR);
    ASSERT_TRUE(world().center_banner);
    EXPECT_EQ(world().center_banner->text, "Field Repair requires active VIP status! Visit a Merchant in town.");
    EXPECT_EQ(world().center_banner->seconds_left, 3.5f);
    EXPECT_EQ(world().center_banner->soft, 0);
    EXPECT_FALSE(ui().repair_mode);
    ui().right_window = WindowKind::NpcShop;
    press(PhysicalKey::KeyR);
    EXPECT_TRUE(ui().repair_mode);
}

TEST_F(KeyFixture, TheEmoteWheelOpensOnItsKeyAndPlaysOnRelease) {
    app.walk_held = true;
    press(PhysicalKey::KeyZ);
    EXPECT_TRUE(ui().emote_wheel_open);
    EXPECT_FALSE(app.walk_held);
    release(PhysicalKey::KeyX);
    EXPECT_TRUE(ui().emote_wheel_open) << "another key's release does nothing";
    release(PhysicalKey::KeyZ);
    EXPECT_FALSE(ui().emote_wheel_open);
}

TEST_F(KeyFixture, LootKeyPicksUpTheNearestPieceOrWalksToIt) {
    go_online();
    HeroState& hero = world().hero;
    hero.position = glm::vec3(100.0f, 0.0f, 100.0f);
    auto loot = [](uint64_t id, int32_t x, int32_t y) {
        GroundLoot l;
        l.loot_id = id;
        l.tile_x = x;
        l.tile_y = y;
        return l;
    };
    // Points at cell + 0.5 + offset: ids 1 and 2 lie 8.0 tiles away (a tie: the earlier wins); 3 lies
    // just beyond 8.5.
    world().ground_loot = {loot(3, 108, 99), loot(1, 107, 99), loot(2, 99, 107)};
    world().ground_loot[1].offset_x = 0.5f;
    world().ground_loot[1].offset_y = 0.5f;
    world().ground_loot[2].offset_x = 0.5f;
    world().ground_loot[2].offset_y = 0.5f;
    app.engine->minimap.marker.active = 1;
    press(PhysicalKey::Space);
    EXPECT_EQ(world().pending_loot_pickup, 1u);
    EXPECT_TRUE(sent_actions().empty());
    EXPECT_EQ(app.engine->minimap.marker.active, 0u);
    EXPECT_GT(hero.move_marker.remaining, 0.0f) << "the hero walks to it";

    hero.position = glm::vec3(106.0f, 0.0f, 99.0f);  // 2.0 tiles from id 1's point
    press(PhysicalKey::Space);
    EXPECT_FALSE(world().pending_loot_pickup);
    EXPECT_EQ(sent_actions(), std::vector<std::string>{"LOOT_PICKUP"});

    hero.position = glm::vec3(50.0f, 0.0f, 50.0f);
    world().pending_loot_pickup.reset();
    press(PhysicalKey::Space);
    EXPECT_FALSE(world().pending_loot_pickup) << "nothing within 8.5 tiles";
}

TEST(KeyEventsCommands, PkModeAndChatChannelCycle) {
    EngineState engine;
    HeroState& hero = engine.world.hero;
    hero.hero_particles.resize(2);
    apply_engine_command(engine, {EngineCommandKind::PkModeToggle, 0});
    EXPECT_EQ(hero.pk_mode, 1);
    EXPECT_EQ(hero.hero_particles.size(), 2u);
    apply_engine_command(engine, {EngineCommandKind::PkModeToggle, 0});
    EXPECT_EQ(hero.pk_mode, 0);
    EXPECT_TRUE(hero.hero_particles.empty());
    engine.world.zone_kind = 1;  // a non-PvP realm
    hero.pk_mode = 1;
    apply_engine_command(engine, {EngineCommandKind::PkModeToggle, 0});
    EXPECT_EQ(hero.pk_mode, 0);
    ASSERT_TRUE(engine.world.center_banner);
    EXPECT_EQ(engine.world.center_banner->text, "PK mode is disabled on Sub-2 (Non-PvP).");
    apply_engine_command(engine, {EngineCommandKind::WalkModeToggle, 0});
    EXPECT_EQ(hero.forced_walk, 1);

    ChatView chat;
    cycle_ui_submode(chat);
    EXPECT_EQ(chat.channel, 0) << "closed input: nothing";
    chat.input_open = true;
    std::vector<std::pair<uint8_t, bool>> seen;
    for (int i = 0; i < 6; ++i) {
        cycle_ui_submode(chat);
        seen.emplace_back(chat.channel, chat.whisper_focus);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, bool>>{{1, false}, {2, false}, {3, false}, {4, true}, {4, false},
                                                           {5, false}}));
    chat.channel = 3;
    chat.whisper_target = "Vex";
    cycle_ui_submode(chat);
    EXPECT_EQ(chat.channel, 4);
    EXPECT_FALSE(chat.whisper_focus) << "a known target leaves the focus on the message";
}

}  // namespace
}  // namespace zo
