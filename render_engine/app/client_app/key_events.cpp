#include "render_engine/app/client_app/key_events.h"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/numeric.h"
#include "platform/utf8.h"
#include "render_engine/app/client_app/input_common.h"
#include "render_engine/app/client_app/input_gating.h"
#include "render_engine/app/client_app/message_log.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/assets/map_names.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/auth_realm/auth_keys.h"
#include "shader_ui/panels/chat/chat_input.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/pending_confirm.h"
#include "shader_ui/panels/window_manager.h"
#include "world_sim/camera.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/content_state.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/map_change.h"

namespace zo {
namespace {

using PK = PhysicalKey;

constexpr float kEstatePanStep = 3.2f;
constexpr float kLootReachSq = 72.25f;   // 8.5 tiles
constexpr int32_t kChatPageNotches = 2;
constexpr uint8_t kRiftCardKeys = 4;
constexpr uint8_t kTeleportKeys = 7;
// Labels the hotkeys window may not take: the fixed chat, account and window keys, and the page keys
// that normalisation would drop at the next start.
constexpr std::array<std::string_view, 7> kCaptureRefused{"F2", "F4", "F5", "F9", "F11", "PAGEUP", "PAGEDOWN"};

bool is_enter(PK k) { return k == PK::Enter || k == PK::NumpadEnter; }

// 1 for Digit1 / Numpad1 up to `last`; 0 for any other key.
uint8_t digit_value(PK k, uint8_t last) {
    const auto d = static_cast<int>(k) - static_cast<int>(PK::Digit0);
    if (d >= 1 && d <= last) return static_cast<uint8_t>(d);
    const auto n = static_cast<int>(k) - static_cast<int>(PK::Numpad0);
    if (n >= 1 && n <= last) return static_cast<uint8_t>(n);
    return 0;
}

bool slot_shows(const UiState& ui, WindowKind kind) { return ui.right_window == kind || ui.left_window == kind; }

bool realm_reachable(const WorldState& world) { return world.net.probe_ok != 0; }

void quit(ClientApp& app, EventLoop& loop) {
    if (app.boot_progress) request_boot_shutdown(*app.boot_progress);
    exit_event_loop(loop);
}

void dispatch(EngineState& engine, UiActionKind kind, UiActionArgs args = {}) {
    dispatch_ui_action(engine.ui, make_ui_action(kind, std::move(args)), 0.0f, 0.0f, engine.world);
}

void show_error_banner(WorldState& world, std::string_view text, float seconds) {
    world.center_banner = CenterBanner{std::string(text), 0, seconds};
}

// Panels over which the rift offer's keys do not act: the player is busy in them.
bool rift_keys_covered(const UiState& ui) {
    return ui.settings_open || ui.game_menu_open || ui.game_panel_open || ui.hotkeys_window_open || ui.market_open ||
           ui.offline_helper_prompt_open || ui.battle_pass_open || ui.emote_configurator_open || ui.master_tree_open ||
           ui.faction_open || ui.world_content_request || ui.party_matching_open || ui.estate_open ||
           ui.friends_mail_open || ui.hall_of_fame_open || ui.refinery_open || ui.auth.on_account_screens ||
           ui.split_modal.has_value() || ui.purchase_confirm_modal.has_value() || ui.incinerate_modal.has_value();
}

// Step 12: the rift card offer's keys. True when the key ended here.
bool rift_offer_key(EngineState& engine, PK key) {
    WorldState& world = engine.world;
    const CardDraft& draft = *world.content.rift_run.card_draft;
    if (const uint8_t d = digit_value(key, kRiftCardKeys); d != 0) {
        const size_t index = d - 1u;
        if (index >= draft.offered_cards.size()) return false;  // a digit beyond the cards goes on
        if (realm_reachable(world)) {
            net_send_content_action(world.net, "ABYSS", "PICK_CARD", 0, draft.draft_byte, static_cast<uint8_t>(index),
                                    draft.offered_cards[index].card_id, 0);
        }
        ws_push_ui_event(world, UiEvent{});
        return true;
    }
    if (key == PK::KeyR) {
        const bool free_reroll = draft.free_rerolls_left > 0;
        const bool can_pay = draft.reroll_cost >= 1 && world.local_player.zen >= draft.reroll_cost;
        if ((free_reroll || can_pay) && realm_reachable(world)) {
            net_send_content_action(world.net, "ABYSS", "REROLL_DRAFT", 0, draft.draft_byte, 0, 0, 0);
            ws_push_ui_event(world, UiEvent{});
        }
        return true;
    }
    return false;
}

// Step 14: the world map's destination list.
bool teleport_list_key(EngineState& engine, PK key) {
    uint8_t value = 0;
    if (const uint8_t d = digit_value(key, kTeleportKeys); d != 0) {
        value = d;
    } else if (is_enter(key)) {
        value = kWarpKeyConfirm;
    } else if (key == PK::ArrowLeft) {
        value = kWarpKeyPrevious;
    } else if (key == PK::ArrowRight) {
        value = kWarpKeyNext;
    } else {
        return false;
    }
    return ui_teleport_list_key(engine.ui, value, engine.world);
}

void toggle_chat_view(EngineState& engine, ChatEventKind kind) {
    ChatEvent event;
    event.kind = kind;
    chat_handle_event(engine.ui.chat_view, event, engine.world);
    ui_store_chat_prefs(engine.ui);
}

// Step 15. True when the key ended here.
bool fixed_key(ClientApp& app, EngineState& engine, PK key) {
    UiState& ui = engine.ui;
    WorldState& world = engine.world;
    switch (key) {
        case PK::F2: toggle_chat_view(engine, ChatEventKind::ToggleLog); return true;
        case PK::F4: toggle_chat_view(engine, ChatEventKind::TogglePinned); return true;
        case PK::F5: toggle_chat_view(engine, ChatEventKind::ToggleColorStrips); return true;
        case PK::Enter:
        case PK::NumpadEnter: chat_input_enter(ui.chat_view, world); return true;
        case PK::PageUp: chat_scroll_wheel(ui.chat_view, kChatPageNotches); return true;
        case PK::PageDown: chat_scroll_wheel(ui.chat_view, -kChatPageNotches); return true;
        case PK::AltLeft:
        case PK::AltRight:
            if (rift_offer_holds_world(world)) return true;
            ui.loot_label_mode = !ui.loot_label_mode;
            if (!ui.loot_label_mode) {
                ui.nameplate_targets.clear();
                world.hover_target.reset();
            }
            return true;
        default: break;
    }
    if (!app.shift_down || rift_offer_holds_world(world)) return false;
    switch (key) {
        case PK::KeyP: apply_engine_command(engine, {EngineCommandKind::PkModeToggle, 0}); return true;
        case PK::KeyQ: ui_toggle_window(ui, static_cast<uint8_t>(WindowKind::Quests)); return true;
        case PK::KeyR:
            if (slot_shows(ui, WindowKind::NpcShop) || world.local_player.vip) {
                ui.repair_mode = !ui.repair_mode;
            } else {
                show_error_banner(world, kFieldRepairNeedsVip, kFieldRepairNoticeSeconds);
            }
            return true;
        default: return false;
    }
}

void bound_action(ClientApp& app, EngineState& engine, uint8_t index) {
    UiState& ui = engine.ui;
    WorldState& world = engine.world;
    auto toggle = [&](WindowKind kind) { ui_toggle_window(ui, static_cast<uint8_t>(kind)); };
    switch (index) {
        case 10: toggle(WindowKind::Inventory); return;
        case 11: toggle(WindowKind::Character); return;
        case 12: dispatch(engine, UiActionKind::GamePanelToggle); return;
        case 13: dispatch(engine, UiActionKind::BattlePassToggle); return;
        case 14: toggle(WindowKind::Quests); return;
        case 15: dispatch(engine, UiActionKind::MarketToggle); return;
        case 16: dispatch(engine, UiActionKind::WorldContentToggle); return;
        case 17:
            ui.party_matching_open = !ui.party_matching_open;
            if (ui.party_matching_open && realm_reachable(world)) {
                net_send_party_action(world.net, "LIST", 0, "", 0, "", "", std::nullopt);
            }
            return;
        case 18:
            toggle(WindowKind::Guild);
            if (slot_shows(ui, WindowKind::Guild) && realm_reachable(world)) {
                net_send_guild_action(world.net, "QUERY", 0, "", "", "", {});
            }
            return;
        case 19: toggle(WindowKind::JewelBank); return;
        case 20: ui_toggle_remote_vault(ui, world); return;
        case 21: toggle(WindowKind::WorldMap); return;
        case 22: ui.skill_picker_open = !ui.skill_picker_open; return;
        case 23:
            if (map_id_from_name(world) == static_cast<uint32_t>(kRoyaleMapId) || world.s6.royale_mode != 0) {
                notice_helper_disabled_in_event(world);
            } else {
                toggle(WindowKind::Helper);
            }
            return;
        case 24: ui_toggle_helper(ui, world); return;
        case 25: engine.minimap.tab_open = !engine.minimap.tab_open; return;
        case 26: pickup_nearest_loot(engine); return;
        case 27: toggle(WindowKind::Settings); return;
        case 28: dispatch(engine, UiActionKind::KeyBindingsToggle); return;
        case 29: dispatch(engine, UiActionKind::StrongholdToggle); return;
        case 30: dispatch(engine, UiActionKind::MasterTreeToggle); return;
        case 31: dispatch(engine, UiActionKind::FriendsMailToggle); return;
        case 32: dispatch(engine, UiActionKind::HallOfFameToggle); return;
        case 33: dispatch(engine, UiActionKind::FactionToggle); return;
        case 34: dispatch(engine, UiActionKind::CovenantToggle); return;
        case 35: dispatch(engine, UiActionKind::RefineryToggle); return;
        case 36:
            // Either faction flag: the same two the game panel reads for its faction and garb labels.
            if (world.s6.faction.faction != 0 || world.s6.faction.garb_on) {
                dispatch(engine, UiActionKind::FactionCommand, UiArgFactionCommand{"", "TOGGLE_SUIT", 0});
            } else {
                dispatch(engine, UiActionKind::FactionToggle);
            }
            return;
        case 37: dispatch(engine, UiActionKind::EmoteConfiguratorToggle); return;
        case 38: {
            app.walk_held = false;
            const float w = static_cast<float>(engine.render_targets.output_width);
            const float h = static_cast<float>(engine.render_targets.output_height);
            ui_emote_wheel_open(ui, ui.cursor_pos.x, ui.cursor_pos.y, w, h,
                                saturating_cast<uint32_t>(world.world_clock * 1000.0f));
            return;
        }
        default: return;
    }
}

// Step 16.
void hotkey(ClientApp& app, EngineState& engine, PK key) {
    if (rift_offer_holds_world(engine.world)) return;
    const bool busy = ui_blocks_world_input(engine.ui);
    const auto label = key_label(key);
    const auto index = label ? hotkey_action_for_label(engine.ui.settings_block.settings.hotkeys, *label) : std::nullopt;
    if (index) {
        const uint8_t i = *index;
        if (busy && (i <= 9 || i == 24 || i == 26 || i == 38)) return;
        if (i <= 4) {
            apply_engine_command(engine, {EngineCommandKind::QuickbarSlot, i});
        } else if (i <= 9) {
            ws_use_quick_potion(engine.world, static_cast<uint8_t>(i - 5));
        } else {
            bound_action(app, engine, i);
        }
        return;
    }
    if (busy) return;
    if (key == PK::Digit0) {
        apply_engine_command(engine, {EngineCommandKind::QuickbarSlot, 9});
    } else if (key >= PK::Digit6 && key <= PK::Digit9) {
        const uint64_t slot = 5u + (static_cast<uint64_t>(key) - static_cast<uint64_t>(PK::Digit6));
        apply_engine_command(engine, {EngineCommandKind::QuickbarSlot, slot});
    } else if (key == PK::KeyV) {
        ui_toggle_window(engine.ui, static_cast<uint8_t>(WindowKind::Inventory));
    } else if (key == PK::KeyZ) {
        apply_engine_command(engine, {EngineCommandKind::WalkModeToggle, 0});
    }
}

void key_release(ClientApp& app, const WindowEvent& key) {
    const auto label = key_label(key.physical);
    if (!label || !app.engine) return;
    UiState& ui = app.engine->ui;
    if (!ui.emote_wheel_open) return;
    if (!hotkey_matches(hotkeys_binding(ui.settings_block.settings.hotkeys, 38), *label)) return;
    ui_emote_wheel_release(ui, ui.cursor_pos.x, ui.cursor_pos.y, app.engine->world);
}

}  // namespace

std::optional<char32_t> typed_character(const WindowEvent& key) {
    if (key.text.empty()) {
        if (key.key == "Space") return U' ';
        return std::nullopt;
    }
    char32_t cp = 0;
    size_t length = 0;
    if (!utf8_decode_at(key.text, 0, cp, length) || length == 0) return std::nullopt;
    return cp;
}

void handle_key_event(ClientApp& app, EventLoop& loop, const WindowEvent& key, const InputServices& services) {
    if (app.engine && app.engine->ui.auth.enforcement) return;  // the ban modal takes no keys
    if (!key.flag) {
        key_release(app, key);
        return;
    }
    const PK pk = key.physical;
    const bool repeat = key.repeat;

    // 1. F11: windowed and borderless fullscreen in turn; exclusive fullscreen also leaves to windowed.
    if (pk == PK::F11 && !repeat && app.window) {
        const WindowMode mode =
            fullscreen_kind(*app.window) != FullscreenKind::None ? WindowMode::Windowed : WindowMode::Borderless;
        const uint8_t resolution = app.engine ? app.engine->render_config.resolution_idx : app.applied_resolution_idx;
        services.apply_window_mode(*app.window, mode, resolution);
        app.applied_window_mode = static_cast<uint8_t>(mode);
        if (app.engine) {
            app.engine->render_config.window_mode = static_cast<uint8_t>(mode);
            app.engine->ui.settings_block.settings.window_mode = static_cast<uint8_t>(mode);
            // Saved, but nothing to rebuild: the window already shows the new mode.
            app.engine->ui.settings_block.save_pending = true;
        }
        return;
    }
    // 2. Escape.
    if (pk == PK::Escape && !repeat) {
        if (!app.engine) {
            quit(app, loop);
            return;
        }
        EngineState& e = *app.engine;
        if (e.world.content.run_report) {
            e.world.content.run_report.reset();
        } else if (e.world.content.selected_tower_slot) {
            e.world.content.selected_tower_slot.reset();
        } else if (ui_cancel_pending_interaction(e.ui, e.world) || ui_close_topmost(e.ui)) {
        } else if (e.ui.auth.on_account_screens) {
            quit(app, loop);
        } else if (e.minimap.tab_open) {
            e.minimap.tab_open = false;
        } else {
            e.ui.game_menu_open = true;
        }
        return;
    }
    // 3. Nothing else before the engine state exists.
    if (!app.engine) return;
    EngineState& engine = *app.engine;
    UiState& ui = engine.ui;
    WorldState& world = engine.world;
    const bool enter = is_enter(pk);
    const bool backspace = pk == PK::Backspace;
    const std::optional<char32_t> c = typed_character(key);
    const int64_t character = c ? static_cast<int64_t>(*c) : kNoCharacter;

    // 4. F9 offline: the account screens on and off.
    if (pk == PK::F9 && !repeat && world.net.cached_online == 0) {
        ui.focused_field = -1;
        ui.auth.on_account_screens = !ui.auth.on_account_screens;
        if (ui.auth.on_account_screens) {
            app.splash_fade = 1.0f;
            app.gateway_reveal = 1.0f;
        }
        return;
    }
    // 5. The account screens take every key.
    if (ui.auth.on_account_screens) {
        const bool tab = pk == PK::Tab;
        if (!repeat && (tab || enter)) {
            auth_screen_key_input(ui, tab, enter, world);
        } else if (ui.focused_field >= 0) {
            ui_submit_text_field(ui, character, backspace, false, world);
        }
        return;
    }
    // 6. Enter confirms a pending modal.
    if (enter && !repeat && ui_confirm_pending_modal(ui, world)) return;
    // 7. A focused text field.
    if (ui.focused_field >= 0) {
        ui_submit_text_field(ui, character, backspace, enter, world);
        return;
    }
    // 8. The open chat input.
    if (ui.chat_view.input_open) {
        ChatView& chat = ui.chat_view;
        if (enter) {
            if (!repeat) chat_input_enter(chat, world);
        } else if (pk == PK::Tab) {
            if (!repeat) cycle_ui_submode(chat);
        } else if (pk == PK::PageDown) {
            chat_scroll_wheel(chat, -kChatPageNotches);
        } else if (pk == PK::PageUp) {
            chat_scroll_wheel(chat, kChatPageNotches);
        } else if (pk == PK::ArrowUp) {
            chat_history_recall(chat, 1);
        } else if (pk == PK::ArrowDown) {
            chat_history_recall(chat, 0);
        } else if (backspace) {
            chat_input_backspace(chat);
        } else if (c) {
            chat_input_char(chat, *c);
        }
        return;
    }
    // 9. The estate camera pans with the arrow keys, repeats included.
    if (ws_current_map_id(world) == kEstateMapId && world.camera.mode == kCameraModeWide) {
        float dx = 0.0f, dy = 0.0f;
        switch (pk) {
            case PK::ArrowUp: dy = kEstatePanStep; break;
            case PK::ArrowDown: dy = -kEstatePanStep; break;
            case PK::ArrowLeft: dx = -kEstatePanStep; break;
            case PK::ArrowRight: dx = kEstatePanStep; break;
            default: break;
        }
        if (dx != 0.0f || dy != 0.0f) {
            ws_camera_pan_target(world.camera, dx, dy, world.map);
            return;
        }
    }
    // 10. From here on only identified keys, pressed once.
    if (pk == PK::Unidentified || repeat) return;
    // 11. The hotkeys window waits for a key.
    if (ui.hotkey_capture) {
        const auto label = key_label(pk);
        if (!label) return;
        for (std::string_view refused : kCaptureRefused) {
            if (*label == refused) return;
        }
        hotkeys_bind_key(ui.settings_block.settings.hotkeys, *ui.hotkey_capture, *label);
        ui.hotkey_capture.reset();
        ui.settings_block.apply_pending = true;
        ui.settings_block.save_pending = true;
        ui.settings_block.status_text = fmt::format(fmt::runtime(kHotkeyBoundStatus), *label);
        ws_push_ui_event(world, UiEvent{});
        return;
    }
    // 12. The rift card offer.
    if (rift_offer_holds_world(world) && !rift_keys_covered(ui) && rift_offer_key(engine, pk)) return;
    // 13. The offline helper panel takes no keys.
    if (ui.offline_helper_prompt_open) return;
    // 14. The world map's destination list.
    if (slot_shows(ui, WindowKind::WorldMap) && teleport_list_key(engine, pk)) return;
    // 15. Fixed keys, then 16. the bound hotkeys.
    if (fixed_key(app, engine, pk)) return;
    hotkey(app, engine, pk);
}

void apply_engine_command(EngineState& engine, EngineCommand command) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    switch (command.kind) {
        case EngineCommandKind::QuickbarSlot: {
            if (command.argument > 9) return;
            const float shake = ws_on_quickbar_key(world, static_cast<size_t>(command.argument));
            if (shake > 0.0f && engine.render_config.camera_shake) ws_camera_add_shake(world.camera, shake);
            return;
        }
        case EngineCommandKind::WalkModeToggle: hero.forced_walk = hero.forced_walk ? 0 : 1; return;
        case EngineCommandKind::PkModeToggle:
            if (world.zone_kind != 0) {
                hero.pk_mode = 0;
                show_error_banner(world, kPkModeDisabledNonPvp, kPkModeNoticeSeconds);
            } else {
                hero.pk_mode = hero.pk_mode ? 0 : 1;
                if (hero.pk_mode) return;
            }
            hero.hero_particles.clear();
            hero.trail_particles.clear();
            return;
    }
}

void cycle_ui_submode(ChatView& chat) {
    if (!chat.input_open) return;
    if (chat.channel == kChatChannelWhisper && chat.whisper_focus) {
        chat.whisper_focus = false;
        return;
    }
    chat.channel = static_cast<uint8_t>((chat.channel + 1) % kChatSendChannels.size());
    chat.whisper_focus = chat.channel == kChatChannelWhisper && chat.whisper_target.empty();
}

void pickup_nearest_loot(EngineState& engine, const PickServices& services) {
    WorldState& world = engine.world;
    const glm::vec2 hero(world.hero.position.x, world.hero.position.z);
    const GroundLoot* best = nullptr;
    glm::vec2 best_point{};
    float best_d2 = 0.0f;
    for (const GroundLoot& loot : world.ground_loot) {
        const glm::vec2 p(static_cast<float>(loot.tile_x) + 0.5f + loot.offset_x,
                          static_cast<float>(loot.tile_y) + 0.5f + loot.offset_y);
        const glm::vec2 d = p - hero;
        const float d2 = d.x * d.x + d.y * d.y;
        if (!(d2 <= kLootReachSq)) continue;
        if (!best || d2 < best_d2) {  // a tie keeps the earlier piece
            best = &loot;
            best_point = p;
            best_d2 = d2;
        }
    }
    if (!best) return;
    if (best_d2 <= kLootPickupSq) {
        world.pending_loot_pickup.reset();
        net_send_loot_pickup(world.net, best->loot_id);
        return;
    }
    world.pending_loot_pickup = best->loot_id;
    clear_minimap_route(engine.minimap);
    const float height = services.height_at(world.map, best_point.x, best_point.y);
    ws_hero_walk_to_point(world.hero, glm::vec3(best_point.x, height, best_point.y), false, &world.map);
}

}  // namespace zo
