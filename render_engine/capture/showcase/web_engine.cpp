#include "render_engine/capture/showcase/web_engine.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "ox_formats/ox_map.h"
#include "platform/file_system.h"
#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/app/client_app/message_log.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/capture_records.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/showcase/qa_suite.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_prefetch.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr float kWebEngineTick = 0.016f;
constexpr uint8_t kWebEngineTier = 3;
constexpr uint8_t kWebEngineDusk = 2;
constexpr uint8_t kWebEngineDay = 1;
constexpr uint8_t kWebEngineDuskOverride = 3;  // the settings' dusk
constexpr size_t kWebEnginePinActiveInvasions = 1;  // the UI's "pin active invasion tracker" switch
constexpr uint16_t kWebEngineNotEquipped = 0xFFFF;
constexpr glm::vec2 kWebEngineHeroPoint{156.5f, 127.0f};
constexpr glm::vec2 kWebEngineRoutePoint{122.0f, 134.0f};
constexpr glm::vec2 kWebEngineSnowPoint{182.0f, 74.0f};
// The print line runs back along the hero's facing of 0.52 rad: (sin, cos) of it.
constexpr float kWebEngineTrailSin = 0.4968801f;
constexpr float kWebEngineTrailCos = 0.8678192f;

// Fields the wire names by position, under the names this series gives them
// (net_protocol/wire/{content_records,player_record,party_records}.h).
// Estate: the facility row's maximum tier and its further byte and flag; its four and two numbers
// are the six 32-bit fields in order, its stored amount the 64-bit one, its goblin ids the list.
uint8_t& web_engine_max_tier(EstateBuilding& b) { return b.building_byte_a; }
uint8_t& web_engine_facility_byte(EstateBuilding& b) { return b.building_byte_b; }
uint8_t& web_engine_facility_flag(EstateBuilding& b) { return b.building_byte_c; }
int64_t& web_engine_stored_amount(EstateBuilding& b) { return b.upgrade_zen; }
std::vector<uint32_t>& web_engine_goblin_ids(EstateBuilding& b) { return b.building_values; }
// Goblin: title and bonus texts, the 64-bit and 16-bit numbers.
std::string& web_engine_goblin_title(EstateWorker& w) { return w.worker_text_1; }
std::string& web_engine_goblin_bonus(EstateWorker& w) { return w.worker_text_2; }
// Player record: the second VIP flag.
uint8_t& web_engine_second_vip(PlayerRecord& r) { return r.vip_alt; }

constexpr CapturePartyRow kWebEngineMembers[5] = {
    {"Kavrin", "DarkKnight", "Blade Master", {2, 3, 0, 0}, 400, 50, 5, 65000, 65000, 32000, 32000, 166, 124, 1, 0, 1, 3},
    {"SylphidElf", "FairyElf", "High Elf", {1, 6, 0, 0}, 398, 48, 4, 41200, 44000, 24000, 26000, 169, 126, 0, 0, 2, 3},
    {"GrandMage", "DarkWizard", "Grand Master", {1, 2, 0, 0}, 400, 49, 4, 38900, 42000, 54000, 56000, 163, 123, 0, 0,
     0, 3},
    {"EmperorDL", "DarkLord", "Lord Emperor", {0, 0, 0, 0}, 395, 44, 3, 51200, 54000, 29000, 31000, 171, 128, 0, 0, 4,
     3},
    {"CrimsonSum", "Summoner", "Dimension Master", {0, 0, 0, 0}, 390, 41, 3, 36400, 39000, 41000, 44000, 164, 129, 0,
     0, 5, 3},
};

struct WebEngineLogLine {
    uint8_t kind;
    std::string_view sender, text;
    uint8_t highlight;
};
constexpr WebEngineLogLine kWebEngineLog[3] = {
    {7, "", "[Event] Golden Dragon Fleet has invaded Varneth!", 0},
    {1, "SylphidElf", "All 7 classes ready for Gold Party (+350% EXP) by East Bridge!", 0},
    {8, "", "[Smart Helper] Auto-Equipped Excellent Dragon Knight Boots +Option!", 1},
};

ItemRecord web_engine_potion(std::string_view uid, std::string_view code, std::string_view name,
                             std::string_view model, int32_t type, uint16_t slot, uint16_t count) {
    ItemRecord r;
    r.uid = std::string(uid);
    r.code_name = std::string(code);
    r.display_name = std::string(name);
    r.model_path = std::string(model);
    r.type_id = type;
    r.kind = 14;
    r.effect_value = 45;  // the restore amount of the tooltip's restore line
    r.equip_slot = static_cast<int16_t>(kWebEngineNotEquipped);
    r.slot = slot;
    r.count = count;
    r.location = kItemBag;
    r.width = 1;
    r.height = 1;
    return r;
}

std::vector<EventTrackerEntry> web_engine_tracker() {
    EventTrackerEntry golden;
    golden.event_key = "GOLDEN_INVASION";
    golden.event_name = "Golden Invasion";
    golden.spawn_lines = {{"Golden Dragon", 2, 3, ""}};
    golden.seconds_to_change = 742;
    golden.active = true;
    EventTrackerEntry wizard;
    wizard.event_key = "WHITE_WIZARD";
    wizard.event_name = "White Wizard Corps";
    wizard.seconds_to_change = 1185;
    wizard.active = false;
    return {std::move(golden), std::move(wizard)};
}

void web_engine_place(WorldState& world, glm::vec2 point, float facing) {
    const glm::vec2 at = nearest_open_tile(world.map.attributes, point.x, point.y);
    place_hero_at_tile(world, at.x, at.y, facing);
}

void web_engine_close_tab_map(MinimapState& minimap) {
    minimap.tab_open = false;
    minimap.tab_fade = 0.0f;
    minimap.marker = {};
    minimap.route.clear();
}

}  // namespace

std::vector<ItemRecord> web_engine_potions() {
    return {web_engine_potion("we_hud_hp", "LargeHealingPotion", "Large Healing Potion",
                              "items/consumables/LargeHealingPotion/largehealingpotion.oxmesh", 1403, 0, 99),
            web_engine_potion("we_hud_mp", "LargeManaPotion", "Large Mana Potion",
                              "items/consumables/LargeManaPotion/largemanapotion.oxmesh", 1406, 1, 64),
            web_engine_potion("we_hud_sd", "LargeSdPotion", "Large SD Potion",
                              "items/consumables/LargeSdPotion/largesdpotion.oxmesh", 1437, 2, 25)};
}

PartyState web_engine_party() {
    return capture_party(kWebEngineMembers);
}

EstateState web_engine_estate() {
    EstateState e;
    // Facility kinds 0 to 6: tier, goblins, stored amount and the six numbers.
    struct Facility {
        uint8_t tier;
        std::array<uint32_t, 2> goblins;  // 0 ends the list
        int64_t amount;
        std::array<uint32_t, 6> numbers;
    };
    const Facility facilities[7] = {
        {8, {1, 2}, 5'000'000, {0, 0, 0, 2400, 1600, 900}}, {7, {3, 0}, 3'500'000, {1420, 3600, 0, 1800, 1100, 650}},
        {6, {4, 0}, 0, {}}, {7, {5, 0}, 0, {}}, {6, {0, 0}, 0, {}}, {8, {0, 0}, 0, {}}, {5, {0, 0}, 0, {}},
    };
    for (uint8_t kind = 0; kind < 7; ++kind) {
        const Facility& f = facilities[kind];
        EstateBuilding b;
        for (uint32_t id : f.goblins)
            if (id != 0) web_engine_goblin_ids(b).push_back(id);
        web_engine_stored_amount(b) = f.amount;
        b.countdown_seconds = f.numbers[0];
        b.building_u32_0 = f.numbers[1];
        b.building_u32_1 = f.numbers[2];
        b.upgrade_stone = f.numbers[3];
        b.upgrade_timber = f.numbers[4];
        b.upgrade_iron = f.numbers[5];
        b.building_id = kind;
        b.tier = f.tier;
        web_engine_max_tier(b) = 20;
        web_engine_facility_byte(b) = 2;
        web_engine_facility_flag(b) = 0;
        e.buildings.push_back(std::move(b));
    }
    struct Goblin {
        std::string_view name, title, bonus;
        uint32_t id;
        uint16_t number;
        std::array<uint8_t, 8> bytes;
    };
    const Goblin goblins[2] = {
        {"Grimbolt", "Master Overseer", "+15% Tribute Speed", 1, 48, {4, 0, 24, 62, 38, 40, 2, 80}},
        {"Cogjaw", "Chaos Engineer", "+12% Shard Luck", 2, 36, {3, 0, 19, 40, 30, 35, 1, 65}},
    };
    for (const Goblin& g : goblins) {
        EstateWorker w;
        w.name = std::string(g.name);
        web_engine_goblin_title(w) = std::string(g.title);
        web_engine_goblin_bonus(w) = std::string(g.bonus);
        w.worker_i64 = 0;
        w.worker_id = g.id;
        w.worker_u16 = g.number;
        w.level = g.bytes[0];
        w.building_index = g.bytes[1];
        w.worker_byte_b = g.bytes[2];
        w.worker_byte_c = g.bytes[3];
        w.worker_byte_d = g.bytes[4];
        w.worker_byte_e = g.bytes[5];
        w.worker_byte_f = g.bytes[6];
        w.worker_byte_g = g.bytes[7];
        e.workers.push_back(std::move(w));
    }
    // The six 64-bit numbers.
    e.pending_zen = 145'800'000;
    e.pending_qesh = 2'450;
    // The nineteen 32-bit numbers, in record order: 18420 ... 840, then zeros.
    const std::array<uint32_t, 10> u32s = {18420, 12940, 9410, 64, 52, 39, 1420, 980, 760, 840};
    std::array<uint32_t*, 10> u32_fields = {&e.stone,         &e.timber,         &e.iron,         &e.herbs_0,
                                            &e.herbs_1,       &e.herbs_2,        &e.pending_stone, &e.pending_timber,
                                            &e.pending_iron, &e.estate_u32_a};
    for (size_t i = 0; i < u32s.size(); ++i) *u32_fields[i] = u32s[i];
    // The thirty-four bytes: the eight 16-bit fields (low byte first), the ten facility bytes, then
    // the eight single bytes.
    e.pending_shards_0 = 14;
    e.pending_shards_1 = 11;
    e.pending_shards_2 = 9;
    e.estate_u16_a = 32;
    e.exp_bank_minutes = 180;
    e.facility_bytes = {6, 5, 4, 7, 5, 3, 6, 5, 4, 3};
    e.estate_flag = true;
    e.manor_tier = 8;
    e.vault_fill_pct = 72;
    e.offline_cap_hours = 48;
    e.estate_byte_b = 25;
    e.estate_byte_c = 1;
    e.crew_capacity = 12;
    e.build_queue_size = 3;
    return e;
}

std::vector<Footprint> web_engine_footprints(const HeroState& hero, const OxMap& map) {
    std::vector<Footprint> prints;
    prints.reserve(kWebEngineFootprintCount);
    for (uint32_t i = 0; i < kWebEngineFootprintCount; ++i) {
        const float d = (1.0f - static_cast<float>(i) / 16.0f) * 6.4f + 0.35f;
        const float side = i % 2 == 0 ? 0.24f : -0.24f;
        const float x = hero.position.x - d * kWebEngineTrailSin + side * kWebEngineTrailCos;
        const float y = hero.position.z - d * kWebEngineTrailCos - side * kWebEngineTrailSin;
        Footprint f;
        f.position = {x, ox_map_height_at(map, x, y), y};
        f.scale = 1.25f;
        f.age = d * 0.15f + 0.35f;
        f.yaw = 0.52f;
        f.kind = 0;
        f.local = 1;
        prints.push_back(f);
    }
    return prints;
}

void stage_web_engine_world(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    PlayerRecord& record = world.local_player;
    UiState& ui = engine.ui;
    reset_capture_scene(engine);
    world.entities.entities.clear();
    world.offline_spawns.clear();
    stage_time_of_day(world, kWebEngineDusk, kWebEngineDusk);
    set_showcase_class(world, "DarkKnight", kWebEngineTier);
    ws_hero_select_armor_set_by_code(hero, "DragonKnight");
    ws_hero_equip_weapon_by_code(hero, "DualBoneBlades");
    ws_hero_select_wing_by_code(hero, "WingOfStorm");
    hero.name = "Kavrin";
    hero.level = 400;
    record.level = 400;
    record.resets = 50;
    record.master_level = 72;
    hero.gear_level = 15;
    hero.gear_tier = 0;
    hero.has_wings = 1;
    hero.hp = 2850.0f;
    hero.max_hp = 3450.0f;
    hero.hp_shown = 0.826087f;
    hero.mp = 1860.0f;
    hero.max_mp = 2400.0f;
    hero.sd = 9800.0f;
    hero.max_sd = 12000.0f;
    hero.ag = 390.0f;
    hero.max_ag = 500.0f;
    hero.exp_progress = 0.68f;
    // The offline run has no server quickbar; the staged one is the bar.
    hero.skills.server_quickbar_applied = false;
    hero.skills.quickbar = {201, 203, 204, 206, 208, 0, 0, 0, 0, 0};
    hero.skills.active_skill = 201;
    hero.skills.cooldowns.clear();
    hero.skills.cooldowns[203] = 1.8f;
    hero.skills.active_buffs = {{3540.0f, 3600.0f, 2}, {1742.0f, 1800.0f, 3}, {540.0f, 600.0f, 6}};
    stage_camera(world.camera, {136.5f, ox_map_height_at(world.map, 136.5f, 128.5f) + 1.05f, 128.5f}, 12.8f, 39.0f,
                 -45.0f);

    market_seed_offline_demo(world);
    std::vector<ItemRecord> bag = bag_items_or_offline_demo(world);
    for (ItemRecord& potion : web_engine_potions()) bag.push_back(std::move(potion));
    std::erase_if(world.inventory, [](const ItemRecord& item) { return item.location == kItemBag; });
    for (ItemRecord& item : bag) world.inventory.push_back(std::move(item));
    HelperConfig& helper = record.helper_config;
    helper.combo_mode = true;
    helper.auto_repair = true;
    helper.better_gear = true;
    helper.pick_jewels = true;
    helper.pick_excellent = true;
    helper.pick_ancient = true;
    ++world.inventory_version;
    record.vip = true;
    web_engine_second_vip(record) = 1;
    record.helper_running = true;
    ui.helper_running = true;
    world.party = web_engine_party();
    world.event_tracker = web_engine_tracker();
    world.content.estate = web_engine_estate();
    web_engine_place(world, kWebEngineHeroPoint, 0.72f);
    world.world_clock = 14.5f;
    hero.wing_phase = 16.675f;
    for (const WebEngineLogLine& l : kWebEngineLog)
        app_push_chat_line(world, l.kind, std::string(l.sender), {}, std::string(l.text), l.highlight, {});

    ui.auth.on_account_screens = false;
    ui.right_window = WindowKind::Empty;
    ui.left_window = WindowKind::Empty;
    ui.invasion_option_mirrors[kWebEnginePinActiveInvasions] = true;
    ui.world_content_open = false;
    ui.estate_open = false;
    ui.master_tree_open = false;
    ChatView& chat = ui.chat_view;
    chat.color_strips = true;
    chat.frame_pinned = true;
    chat.input_open = true;
    chat.fade = 1.0f;
    chat.visible_lines = 6;
    chat_sync_frame(chat, world, kWebEngineTick);
    web_engine_close_tab_map(engine.minimap);
}

bool web_engine_shot_ticks(uint32_t shot) { return shot == 1 || shot == 2 || shot == 6 || shot == 14; }

void stage_web_engine_shot(EngineState& engine, uint32_t shot) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    UiState& ui = engine.ui;
    GameActionUiState& a = ui.actions;
    switch (shot) {
        case 1:
            stage_camera(world.camera, hero.position + glm::vec3(-0.6f, 1.05f, 0.2f), 11.8f, 37.0f, -42.0f);
            ui.cursor_pos = {980.0f, 520.0f};
            break;
        case 2:
            web_engine_place(world, kWebEngineRoutePoint, 0.4f);
            engine.minimap.tab_open = true;
            engine.minimap.tab_fade = 1.0f;
            engine.minimap.tab_zoom = 0.85f;
            ws_hero_walk_to_tile(hero, world.map, kWebEngineRouteX, kWebEngineRouteY);
            qa_stage_route(engine.minimap, hero, kWebEngineRouteX, kWebEngineRouteY);
            break;
        case 3:
            web_engine_place(world, kWebEngineHeroPoint, 0.72f);
            web_engine_close_tab_map(engine.minimap);
            a.character_tab = 0;
            ui.right_window = WindowKind::Settings;
            ui.left_window = WindowKind::Character;
            ui.settings_block.selected_section = 1;
            ui.settings_block.settings.time_of_day_override = kWebEngineDuskOverride;
            refresh_render_status_labels(engine, kWebEngineFrameRate);
            ui.cursor_pos = {1760.0f, 290.0f};
            break;
        case 4:
            ui.left_window = WindowKind::Inventory;
            ui.settings_block.selected_section = 2;
            refresh_render_status_labels(engine, kWebEngineFrameRate);
            ui.cursor_pos = {1760.0f, 410.0f};
            break;
        case 5:
            a.character_tab = 1;
            ui.right_window = WindowKind::Helper;
            ui.left_window = WindowKind::Character;
            ui.helper_tab = 1;
            ui.helper_config = world.local_player.helper_config;
            ui.cursor_pos = {1760.0f, 320.0f};
            break;
        case 6:
            ui.right_window = WindowKind::Empty;
            ui.left_window = WindowKind::Empty;
            ui.estate_open = true;
            a.estate_tab = 0;
            a.estate_second_flag = false;
            ui.cursor_pos = {720.0f, 420.0f};
            break;
        case 7:
        case 8:
        case 9:
            ui.estate_open = false;
            ui.world_content_open = true;
            a.content_overview = false;
            // The sub-page: 0 the realm pages (tabs 3 bastion, 4 rift), 1 the arenas.
            a.content_tab = shot == 7 ? 3 : 4;
            a.content_page = shot == 9 ? 1 : 0;
            ui.cursor_pos = {820.0f, 440.0f};
            break;
        case 10:
            ui.world_content_open = false;
            ui.master_tree_open = true;
            break;
        case 11:
            ui.master_tree_open = false;
            ui.right_window = WindowKind::WorldMap;
            ui.left_window = WindowKind::JewelBank;
            break;
        case 12:
            ui.right_window = WindowKind::Inventory;
            ui.left_window = WindowKind::AccountVault;
            break;
        case 13:
            ui.right_window = WindowKind::Empty;
            ui.left_window = WindowKind::Empty;
            ui.chat_view.input_open = false;
            ui.chat_view.frame_pinned = false;
            // The frame's map step sees the new id and loads the snow map before it draws.
            world.local_player.map_id = static_cast<int32_t>(kWebEngineSnowMap);
            stage_time_of_day(world, kWebEngineDay, kWebEngineDay);
            break;
        case 14:
            web_engine_place(world, kWebEngineSnowPoint, 0.52f);
            world.footprints.clear();
            for (const Footprint& f : web_engine_footprints(hero, world.map)) world.footprints.push_back(f);
            break;
        default:
            break;
    }
}

void stage_web_engine_after_tick(EngineState& engine, uint32_t shot) {
    if (shot != 14) return;
    WorldState& world = engine.world;
    stage_camera(world.camera, world.hero.position + glm::vec3(-0.8f, 0.75f, -0.4f), 8.4f, 34.0f, -35.0f);
}

Status capture_web_engine(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    // This series keeps the bootstrap's world-ready flag and targets as they are.
    if (Status made = zo::create_directories(out_dir); !made) return made;
    auto objects = create_capture_objects(engine.device, "WebEngine");
    if (!objects) return forward_error(std::move(objects.error()));
    stage_web_engine_world(engine);
    Status result;
    for (uint32_t shot = 1; shot <= kWebEngineShotCount && result; ++shot) {
        stage_web_engine_shot(engine, shot);
        if (shot == 14) prefetch_scene_meshes(engine);
        if (web_engine_shot_ticks(shot)) ws_world_tick(engine.world, kWebEngineTick, false);
        if (shot == 1) prefetch_scene_meshes(engine);
        stage_web_engine_after_tick(engine, shot);
        const float rate = shot == kWebEngineShotCount ? kWebEngineLastFrameRate : kWebEngineFrameRate;
        result = capture_frame_png(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                   kCaptureWidth, kCaptureHeight, rate, (out_dir / kWebEngineFiles[shot - 1]).string());
    }
    release_capture_objects(engine.device, *objects);
    return result;
}

}  // namespace zo
