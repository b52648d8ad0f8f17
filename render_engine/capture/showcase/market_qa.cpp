#include "render_engine/capture/showcase/market_qa.h"

#include <algorithm>
#include <span>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ox_formats/ox_map.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/capture_records.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_prefetch.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr float kMarketQaTick = 0.016f;
constexpr uint8_t kMarketQaTier = 2;
constexpr uint8_t kMarketQaDay = 1;
// The top-left panel's "pin active invasion tracker" switch among the UI's invasion switches.
constexpr size_t kMarketQaPinActiveInvasions = 1;
constexpr uint8_t kMarketQaVcoinCurrency = 1;
constexpr uint8_t kMarketQaInvasionsTab = 1;
constexpr uint8_t kMarketQaHelperOtherTab = 2;

// Character-record fields the wire names by position (net_protocol/wire/player_record.h).
// The 64-bit value after VCoin (position 82).
int64_t& market_qa_value_after_vcoin(PlayerRecord& r) { return r.value_82; }
// The pair of 32-bit numbers this series fills beside the reset counts: the record's life and
// maximum life, which the hero's own 650 / 650 mirrors.
int32_t& market_qa_record_life(PlayerRecord& r) { return r.hp; }
int32_t& market_qa_record_max_life(PlayerRecord& r) { return r.max_hp; }

struct MarketQaForce {
    std::string_view name;
    uint16_t alive, total;
};
struct MarketQaInvasion {
    std::string_view id, name;
    std::array<MarketQaForce, 3> forces;  // an empty name ends the list
    uint32_t seconds;
};
constexpr MarketQaInvasion kMarketQaInvasions[4] = {
    {"SKELETON_KING", "Skeleton King", {{{"Skeleton King", 1, 1}, {"Death Bone", 10, 10}, {}}}, 538},
    {"RED_DRAGON", "Red Dragon", {{{"Red Dragon", 1, 1}, {}, {}}}, 537},
    {"GOLDEN_INVASION", "Golden Invasion", {{{"Golden Dragon", 1, 1}, {"Golden Varer Dragon", 5, 5}, {}}}, 536},
    {"WHITE_WIZARD", "White Wizard Corps",
     {{{"White Wizard", 1, 1}, {"Destructive Ogre Soldier", 10, 10}, {"Destructive Ogre Archer", 10, 10}}}, 535},
};

struct MarketQaMonster {
    int32_t entity_id, monster_id;
    std::string_view code, name;
    int32_t x, y;
    float scale;
    std::string_view right_hand;
    int32_t right_bone;
    std::string_view left_hand;
    int32_t left_bone;
};
constexpr MarketQaMonster kMarketQaMonsters[kMarketQaMonsterCount] = {
    {8801, 13, "GoldenDragon", "Golden Dragon", 172, 124, 1.05f, "", -1, "", -1},
    {8802, 12, "GoldenVarerDragon", "Golden Varer Dragon", 170, 125, 0.78f, "", -1, "", -1},
    {8803, 10, "SkeletonKing", "Skeleton King", 169, 123, 1.45f,
     "items/weapons/spears/BillOfVavuda/BillOfVavuda.oxmesh", 33, "", -1},
    {8804, 9, "DeathBone", "Death Bone", 168, 126, 0.92f, "items/weapons/spears/DoublePoleaxe/DoublePoleaxe.oxmesh",
     33, "", -1},
    {8805, 14, "WhiteWizard", "White Wizard", 174, 125, 1.65f, "", -1, "", -1},
    {8806, 16, "DestructiveOgreArcher", "Destructive Ogre Archer", 175, 126, 1.22f, "", -1,
     "items/weapons/bows/TigerBow/TigerBow.oxmesh", 39},
    {8807, 11, "RedDragon", "Red Dragon", 174, 122, 1.18f, "", -1, "", -1},
};

constexpr std::string_view kMarketQaPreloads[] = {
    "items/wings/WingOfStorm/WingOfStorm.oxmesh",
    "items/weapons/swords/SwordOfDestruction/SwordOfDestruction.oxmesh",
    "items/weapons/staffs/StaffOfMorghast/StaffOfMorghast.oxmesh",
    "items/pets/HornOfRediro/hornoffenrir.oxmesh",
    "items/armor_sets/Dragon/DragonGloves.oxmesh",
    "items/armor_sets/Dragon/DragonArmor.oxmesh",
    "items/wings/WingsOfDragon/WingsOfDragon.oxmesh",
    "items/pets/Imp/imp.oxmesh",
    "items/weapons/spears/DoublePoleaxe/DoublePoleaxe.oxmesh",
    "items/weapons/spears/BillOfVavuda/BillOfVavuda.oxmesh",
    "items/weapons/bows/TigerBow/TigerBow.oxmesh",
};
constexpr std::string_view kMarketQaElfPreloads[] = {"items/ammo/Arrows/arrows.oxmesh",
                                                     "items/pets/GuardianAngel/guardianangel.oxmesh"};

std::string market_qa_model_path(std::string_view code) {
    return "monsters/Varneth/" + std::string(code) + "/" + std::string(code) + ".oxmesh";
}

std::vector<EventTrackerEntry> market_qa_invasions() {
    std::vector<EventTrackerEntry> list;
    for (const MarketQaInvasion& inv : kMarketQaInvasions) {
        EventTrackerEntry e;
        e.event_key = std::string(inv.id);
        e.event_name = std::string(inv.name);
        e.map_name = "Varneth";
        e.seconds_to_change = inv.seconds;
        e.active = true;
        for (const MarketQaForce& f : inv.forces) {
            if (f.name.empty()) break;
            e.spawn_lines.push_back({std::string(f.name), f.alive, f.total, "Varneth"});
        }
        list.push_back(std::move(e));
    }
    return list;
}

void market_qa_replace_bag(WorldState& world, std::vector<ItemRecord> bag) {
    std::erase_if(world.inventory, [](const ItemRecord& item) { return item.location == kItemBag; });
    for (ItemRecord& item : bag) world.inventory.push_back(std::move(item));
}

void market_qa_camera(WorldState& world, glm::vec3 look_at, float distance, float pitch, float yaw) {
    stage_camera(world.camera, look_at, distance, pitch, yaw);
}

void market_qa_stage_elf(WorldState& world) {
    HeroState& hero = world.hero;
    set_showcase_class(world, "FairyElf", kMarketQaTier);
    ws_hero_select_armor_set_by_code(hero, "Divine");
    if (!ws_hero_equip_weapon_by_code(hero, "SylphWindBow")) ws_hero_equip_weapon_by_code(hero, "ArrowViperBow");
    hero.has_wings = 0;
    hero.gear_level = 9;
    hero.gear_tier = 1;
    hero.ammo_item = 2101;
    hero.ammo_level = 7;
    hero.pet_item_1 = 1801;
    const glm::vec2 at = nearest_open_tile(world.map.attributes, 182.0f, 126.0f);
    place_hero_at_tile(world, at.x, at.y, 2.35f);
}

void market_qa_load_meshes(EngineState& engine, std::span<const std::string_view> paths) {
    for (std::string_view path : paths) ensure_gpu_mesh(engine.assets, engine.device, engine.queue, engine.pipelines, path);
}

}  // namespace

void stage_market_qa_world(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    PlayerRecord& record = world.local_player;
    reset_capture_scene(engine);
    stage_time_of_day(world, kMarketQaDay, kMarketQaDay);
    set_showcase_class(world, "DarkKnight", kMarketQaTier);
    ws_hero_select_armor_set_by_code(hero, "BlackDragon");
    ws_hero_equip_weapon_by_code(hero, "KnightBlade");
    ws_hero_select_wing_by_code(hero, "WingsOfDragon");
    hero.name = "Kavrin";
    record.name = "Kavrin";
    record.class_name = "DarkKnight";
    record.level = 400;
    record.resets = 50;
    record.grand_resets = 5;
    // The hero keeps no balance of its own: the record's is the one the market and bag show.
    record.zen = 128'500'000;
    record.vcoin = 4'850;
    market_qa_value_after_vcoin(record) = 1'620;
    record.qesh = 24'900;
    record.jewel_bank = {64, 48, 29, 35, 18, 14, 6, 8, 4, 3, 5};
    market_qa_record_life(record) = 650;
    market_qa_record_max_life(record) = 650;
    hero.gear_level = 15;
    hero.gear_tier = 1;
    hero.has_wings = 1;
    hero.synced = 1;
    hero.hp = 650.0f;
    hero.max_hp = 650.0f;
    place_hero_at_tile(world, 172.0f, 128.0f, 3.14f);
    market_qa_camera(world, {172.0f, hero.position.y + 1.15f, 125.5f}, 12.2f, 37.0f, -42.0f);

    world.event_tracker = market_qa_invasions();
    std::vector<EntitySpawn> spawns;
    spawns.reserve(kMarketQaMonsterCount);
    for (const MarketQaMonster& m : kMarketQaMonsters)
        spawns.push_back(make_capture_monster_spawn(m.entity_id, m.monster_id, m.code, m.name, m.x, m.y, m.scale,
                                                    market_qa_model_path(m.code), m.right_hand, m.right_bone,
                                                    m.left_hand, m.left_bone));
    ws_entities_replace_all(world.entities, spawns, world.map);
    market_seed_offline_demo(world);
    market_qa_replace_bag(world, bag_items_or_offline_demo(world));
}

void stage_market_qa_shot(EngineState& engine, uint32_t shot) {
    WorldState& world = engine.world;
    UiState& ui = engine.ui;
    switch (shot) {
        case 1:
            ui.auth.on_account_screens = false;
            ui.game_panel_open = true;
            ui.scroll.offset[static_cast<size_t>(ScrollRegion::GamePanel)] = 0;
            ui.market_open = false;
            ui.world_content_open = false;
            ui.invasion_option_mirrors[kMarketQaPinActiveInvasions] = true;
            ui.cursor_pos = {775.0f, 465.0f};
            break;
        case 2:
            ui.scroll.offset[static_cast<size_t>(ScrollRegion::GamePanel)] = 1;
            break;
        case 3:
            ui.game_panel_open = false;
            ui.market_open = true;
            ui.actions.market_tab = 0;
            ui.market_filter.category = 0;
            ui.market_filter.currency = kMarketAnyCurrency;
            ui.cursor_pos = {260.0f, 200.0f};
            break;
        case 4:
            ui.cursor_pos = {1120.0f, 420.0f};
            break;
        case 5: {
            ui.actions.market_tab = 1;
            ui.right_window = WindowKind::Inventory;
            ui.text_inputs.market_price = "350";
            ui.text_inputs.market_two_digit = "7";
            ui.actions.market_sale_currency = kMarketQaVcoinCurrency;
            const auto first = std::find_if(world.inventory.begin(), world.inventory.end(),
                                            [](const ItemRecord& item) { return item.location == kItemBag; });
            if (first != world.inventory.end()) ui.market_sale_item = first->uid;
            ui.cursor_pos = {1160.0f, 420.0f};
            break;
        }
        case 6:
            ui.market_open = false;
            ui.right_window = WindowKind::Empty;
            ui.world_content_open = true;
            // The realm pages, not the overview: the tab index picks the page within them.
            ui.actions.content_overview = false;
            ui.actions.content_page = 0;
            ui.actions.content_tab = kMarketQaInvasionsTab;
            ui.cursor_pos = {200.0f, 500.0f};
            break;
        case 7:
            ui.world_content_open = false;
            market_qa_camera(world, {44.0f, 1.4f, 3.0f}, 13.2f, 35.0f, -25.0f);
            ui.cursor_pos = {960.0f, 540.0f};
            break;
        case 8:
            ui.right_window = WindowKind::Inventory;
            ui.left_window = WindowKind::AccountVault;
            ui.destroy_mode = true;
            ui.incinerate_modal = IncinerateModal{std::string(kMarketQaDestroyUid), "Short Sword", 1, 0, 3};
            ui.cursor_pos = {860.0f, 610.0f};
            break;
        case 9:
            ui.right_window = WindowKind::Empty;
            ui.left_window = WindowKind::Empty;
            ui.destroy_mode = false;
            ui.incinerate_modal.reset();
            market_qa_stage_elf(world);
            break;
        case 10:
            std::erase(world.hero.skills.learned_skills, kMarketQaHealSkill);
            world.local_player.class_name = "FairyElf";
            ui.right_window = WindowKind::Helper;
            ui.helper_tab = kMarketQaHelperOtherTab;
            ui.cursor_pos = {1760.0f, 390.0f};
            break;
        default:
            break;
    }
}

void stage_market_qa_after_tick(EngineState& engine, uint32_t shot) {
    WorldState& world = engine.world;
    if (shot == 7) {
        for (const WorldEntity& e : world.entities.entities) {
            if (e.type_id != kMarketQaDragonId) continue;
            market_qa_camera(world, e.position + glm::vec3(0.0f, 1.35f, 0.0f), 13.0f, 34.0f, -35.0f);
            break;
        }
    } else if (shot == 9) {
        market_qa_camera(world, world.hero.position + glm::vec3(0.0f, 1.24f, 0.0f), 3.15f, 21.0f, 155.0f);
    }
}

Status capture_market_qa(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = prepare_capture(engine, out_dir, true); !ready) return ready;
    auto objects = create_capture_objects(engine.device, "MarketQa");
    if (!objects) return forward_error(std::move(objects.error()));
    stage_market_qa_world(engine);
    market_qa_load_meshes(engine, kMarketQaPreloads);
    for (const MarketQaMonster& m : kMarketQaMonsters) {
        const std::string model = market_qa_model_path(m.code);
        ensure_gpu_mesh(engine.assets, engine.device, engine.queue, engine.pipelines, model);
    }
    Status result;
    for (uint32_t shot = 1; shot <= kMarketQaShotCount && result; ++shot) {
        stage_market_qa_shot(engine, shot);
        if (shot == 9) {
            market_qa_load_meshes(engine, kMarketQaElfPreloads);
            prefetch_scene_meshes(engine);
        }
        ws_world_tick(engine.world, kMarketQaTick, false);
        if (shot == 1) prefetch_scene_meshes(engine);
        stage_market_qa_after_tick(engine, shot);
        result = capture_frame_png(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                   kCaptureWidth, kCaptureHeight, kMarketQaFrameRates[shot - 1],
                                   (out_dir / kMarketQaFiles[shot - 1]).string());
    }
    release_capture_objects(engine.device, *objects);
    return result;
}

}  // namespace zo
