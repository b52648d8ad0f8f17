// The helper, hover and equipment shots of the panels series: the auto-play helper window in its
// states, the hover colours of a monster and an NPC, the wizard in Sphinx gear with upright
// ammunition, the helper's range ring off and on, and the large tab map. The world is never ticked.
#include <cmath>
#include <optional>
#include <utility>

#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/showcase/panels_auth_and_core.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec2 kNpcPoint{134.5f, 128.5f};
constexpr float kSunkBody = 0.01f;
constexpr float kNpcBodyHeight = 0.95f;  // the middle of a townsman's body above his feet
constexpr uint16_t kElfSkills[] = {401, 402, 404, 405, 1001, 1002, 1003, 909, 910};
constexpr int64_t kWishlistSearchFocus = 6;

// A refused first weapon code falls back to the second.
void weapon_or(HeroState& hero, const char* first, const char* second) {
    if (!ws_hero_equip_weapon_by_code(hero, first)) ws_hero_equip_weapon_by_code(hero, second);
}

// Writes the hero's position alone: facing, walk destination and attack target stay.
void move_hero(WorldState& world, float x, float y) {
    world.hero.position = {x, ox_map_height_at(world.map, x, y), y};
}

void stage_helper_opening(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    UiState& ui = engine.ui;
    set_showcase_class(world, "FairyElf", 3);
    ws_hero_select_armor_set_by_code(hero, "SylphidRay");
    weapon_or(hero, "SylphWindBow", "ArrowViperBow");
    ws_hero_select_wing_by_code(hero, "WingOfIllusion");
    for (uint16_t id : kElfSkills) append_known_skill(hero.skills, id);
    hero.skills.quickbar = {404, 1001, 1002, 1003, 909, 0, 0, 0, 0, 0};
    hero.skills.active_skill = 404;

    PlayerRecord& player = world.local_player;
    HelperConfig& helper = player.helper_config;
    player.helper_running = false;
    helper.skill_group = {1001, 1002, 1003, 1004, 1014, 909};
    helper.skill_1 = 404;
    helper.skill_2 = 405;
    helper.skill_3 = 0;
    helper.skill_4 = 0;
    helper.option_11 = 2;
    helper.value_12 = 3;
    helper.hunting_range = 6;
    helper.pickup_range = 8;
    helper.auto_fill_skills = true;
    helper.combo_mode = false;
    helper.better_gear = true;
    helper.pick_quest_items = true;
    helper.wishlist = {601, 2002, 2409};
    player.vip_alt = 1;
    player.vip = true;
    ++world.inventory_version;

    ui.skill_picker_open = false;
    set_window_slots(ui, WindowKind::Helper, WindowKind::Character);
    ui.helper_tab = 0;
    ui.helper_picker_open = false;
    ui.text_inputs.helper_wishlist_search.clear();
    ui.focused_field = -1;
    ui.helper_config = helper;
    stage_camera(world.camera, hero.position + glm::vec3{1.8f, 0.95f, 0.6f}, 13.2f, 41.0f, -45.0f);
}

void stage_monster_hover(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    UiState& ui = engine.ui;
    set_showcase_class(world, "DarkKnight", 3);
    ws_hero_select_armor_set_by_code(hero, "BlackDragon");
    ws_hero_equip_weapon_by_code(hero, "Daybreak");
    ws_hero_select_wing_by_code(hero, "WingsOfDragon");
    world.local_player.class_name = "DarkKnight";
    world.local_player.helper_running = true;
    hero.hp = 890.0f;
    hero.max_hp = 1280.0f;
    hero.hp_shown = 0.84f;
    hero.mp = 455.0f;
    hero.max_mp = 640.0f;
    for (const WorldEntity& e : world.entities.entities) {
        if (e.is_monster != 1 || !(e.sink <= kSunkBody)) continue;
        const glm::vec3 m{capture_finite(e.position.x), capture_finite(e.position.y), capture_finite(e.position.z)};
        move_hero(world, m.x - 1.6f, m.z + 1.2f);
        world.entities.hover_entity = e.id;
        stage_camera(world.camera, {m.x + 0.8f, m.y + 0.85f, m.z + 0.2f}, 10.6f, 37.0f, -45.0f);
        break;
    }
    set_window_slots(ui, WindowKind::Helper, WindowKind::Empty);
    ui.helper_tab = 2;
    ui.text_inputs.helper_wishlist_search.clear();
    ui.focused_field = -1;
}

// Where the hovered entity's body is on the capture's screen, when it is in view.
std::optional<glm::vec2> hovered_entity_on_screen(const WorldState& world) {
    if (!world.entities.hover_entity) return std::nullopt;
    for (const WorldEntity& e : world.entities.entities) {
        if (e.id != *world.entities.hover_entity) continue;
        const ScreenProjection p =
            ws_camera_project(world.camera, e.position + glm::vec3(0.0f, kNpcBodyHeight, 0.0f),
                              {static_cast<float>(kCaptureWidth), static_cast<float>(kCaptureHeight)});
        if (p.visible) return p.point;
        return std::nullopt;
    }
    return std::nullopt;
}

void stage_npc_hover(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    move_hero(world, kNpcPoint.x, kNpcPoint.y);
    world.local_player.helper_running = false;
    hero.hp = hero.max_hp;
    hero.hp_shown = 1.0f;
    hero.mp = hero.max_mp;
    constexpr uint16_t buffs[] = {1, 2, 3};
    ws_sync_active_buffs(hero.skills, buffs, NewBuff{3, 3600.0f});
    if (const WorldEntity* npc = find_nearest_npc(world.entities.entities)) {
        const glm::vec3 n{capture_finite(npc->position.x), capture_finite(npc->position.y),
                          capture_finite(npc->position.z)};
        world.entities.hover_entity = npc->id;
        stage_camera(world.camera, {n.x, n.y + 0.95f, n.z}, 10.4f, 36.0f, -45.0f);
    }
    set_window_slots(engine.ui, WindowKind::Empty, WindowKind::Empty);
}

struct SphinxItem {
    PanelsItem item;
    int32_t defence;
    uint16_t stack;
};
constexpr SphinxItem kSphinxItems[] = {
    {{"qa_sphinx_helm", "SphinxHelm", "Sphinx Mask", "Helm", "items/armor_sets/Sphinx/SphinxHelm.oxmesh", 707, 7,
      kItemEquipped, 2, 2, 2, 2, 3, 36, 36}, 14, 0},
    {{"qa_sphinx_armor", "SphinxArmor", "Sphinx Armor", "Armor", "items/armor_sets/Sphinx/SphinxArmor.oxmesh", 807, 8,
      kItemEquipped, 3, 3, 2, 3, 3, 36, 36}, 17, 0},
    {{"qa_sphinx_pants", "SphinxPants", "Sphinx Pants", "Pants", "items/armor_sets/Sphinx/SphinxPants.oxmesh", 907, 9,
      kItemEquipped, 4, 4, 2, 2, 3, 36, 36}, 15, 0},
    {{"qa_sphinx_boots", "SphinxBoots", "Sphinx Boots", "Boots", "items/armor_sets/Sphinx/SphinxBoots.oxmesh", 1107, 11,
      kItemEquipped, 6, 6, 2, 2, 3, 36, 36}, 13, 0},
    {{"qa_arrows_upright", "Arrows", "Arrows", "", "items/ammo/Arrows/arrows.oxmesh", 415, 4, kItemBag, kNotEquippable,
      1, 1, 2, 0, 0, 0}, 0, 255},
    {{"qa_bolts_upright", "CrossbowBolts", "Crossbow Bolts", "", "items/ammo/CrossbowBolts/crossbowbolts.oxmesh", 407,
      4, kItemBag, kNotEquippable, 17, 1, 2, 0, 0, 0}, 0, 255},
    {{"qa_sphinx_bag_armor", "SphinxArmor", "Sphinx Armor", "Armor", "items/armor_sets/Sphinx/SphinxArmor.oxmesh", 807,
      8, kItemBag, 3, 3, 2, 3, 3, 36, 36}, 17, 0},
};

std::vector<ItemRecord> sphinx_items() {
    std::vector<ItemRecord> items;
    items.reserve(std::size(kSphinxItems));
    for (const SphinxItem& s : kSphinxItems) {
        ItemRecord r = panels_item_record(s.item);
        r.defense = s.defence;
        r.count = s.stack;
        items.push_back(std::move(r));
    }
    return items;
}

void stage_sphinx(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    reset_capture_scene(engine);
    world.day_phase = kDayPhaseDay;
    set_showcase_class(world, "DarkWizard", 1);
    ws_hero_select_armor_set_by_code(hero, "Sphinx");
    weapon_or(hero, "AngelicStaff", "LegendaryStaff");
    hero.has_wings = 0;
    hero.gear_level = 3;
    hero.gear_tier = 0;
    hero.part_levels.fill(3);
    hero.part_tiers.fill(0);
    hero.hp = 345.0f;
    hero.max_hp = 480.0f;
    hero.hp_shown = 0.71875f;
    hero.mp = 525.0f;
    hero.max_mp = 740.0f;
    hero.sd = 680.0f;
    hero.max_sd = 1000.0f;
    hero.ag = 185.0f;
    hero.max_ag = 260.0f;
    PlayerRecord& player = world.local_player;
    player.class_name = "DarkWizard";
    player.evolution_stage = 0;
    player.level = 80;
    player.helper_running = false;
    hero.skills.active_buffs.clear();
    world.inventory = sphinx_items();
    ++world.inventory_version;
    const glm::vec2 tile = nearest_open_tile(world.map.attributes, 166.5f, 114.5f);
    place_hero_at_tile(world, tile.x, tile.y, 2.35f);
    world.world_clock = 7.15f;
    stage_camera(world.camera, hero.position + glm::vec3{0.95f, 1.05f, 0.25f}, 6.8f, 30.0f, -45.0f);
    set_window_slots(engine.ui, WindowKind::Inventory, WindowKind::Empty);
    engine.ui.notice_remaining = engine.ui.notice_duration;  // elapsed 0
}

void stage_ring_off(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    set_showcase_class(world, "DarkKnight", 1);
    ws_hero_select_armor_set_by_code(hero, "Scale");
    ws_hero_equip_weapon_by_code(hero, "LightingSword");
    hero.gear_level = 3;
    hero.part_levels.fill(3);
    hero.skills.active_buffs = {{1750.0f, 1800.0f, 1}, {1740.0f, 1800.0f, 2}, {1730.0f, 1800.0f, 3},
                                {54.0f, 60.0f, 4},     {110.0f, 120.0f, 5},   {580.0f, 600.0f, 6},
                                {95.0f, 120.0f, 71},   {1620.0f, 1800.0f, 82}};
    PlayerRecord& player = world.local_player;
    player.class_name = "DarkKnight";
    player.evolution_stage = 0;
    player.level = 85;
    player.resets = 0;
    player.grand_resets = 0;
    player.helper_running = false;
    HelperConfig& helper = player.helper_config;
    helper.hunting_range = 4;
    helper.combo_mode = false;
    helper.skill_1 = 201;
    helper.skill_2 = 202;
    helper.skill_3 = 205;
    helper.skill_4 = 105;
    helper.skill_5 = 0;
    helper.skill_group = {1007, 0, 0, 0, 0, 0};
    ++world.inventory_version;
    set_window_slots(engine.ui, WindowKind::Helper, WindowKind::Empty);
    engine.ui.helper_tab = 0;
    engine.ui.helper_config = helper;
    stage_camera(world.camera, hero.position + glm::vec3{0.8f, 0.95f, 0.2f}, 11.8f, 40.0f, -45.0f);
}

}  // namespace

const WorldEntity* find_nearest_npc(std::span<const WorldEntity> entities) {
    const WorldEntity* best = nullptr;
    float best_d2 = 0.0f;
    for (const WorldEntity& e : entities) {
        if (e.is_monster == 1) continue;
        const float dx = e.position.x - kNpcPoint.x;
        const float dy = e.position.z - kNpcPoint.y;
        const float d2 = dx * dx + dy * dy;
        // The total order: a NaN distance sorts after every number, so it never replaces a pick.
        if (!best || std::isless(d2, best_d2) || (std::isnan(best_d2) && !std::isnan(d2))) {
            best = &e;
            best_d2 = d2;
        }
    }
    return best;
}

void stage_panels_helper_shot(EngineState& engine, uint32_t index) {
    WorldState& world = engine.world;
    UiState& ui = engine.ui;
    PlayerRecord& player = world.local_player;
    switch (index) {
        case 0: stage_helper_opening(engine); break;
        case 1:
            player.helper_running = true;
            player.vip_alt = 0;
            player.vip = false;
            ++world.inventory_version;
            set_window_slots(ui, WindowKind::Helper, WindowKind::JewelBank);
            ui.helper_tab = 1;
            break;
        case 2:
            set_window_slots(ui, WindowKind::Helper, WindowKind::Inventory);
            ui.helper_tab = 0;
            ui.helper_picker_open = true;
            ui.helper_picker_slot = 1;
            ui.scroll.offset[static_cast<size_t>(ScrollRegion::HelperSkillPicker)] = 0;
            break;
        case 3:
            ui.left_window = WindowKind::Empty;
            ui.helper_picker_open = false;
            ui.helper_tab = 1;
            ui.text_inputs.helper_wishlist_search = "Bow";
            ui.focused_field = kWishlistSearchFocus;
            break;
        case 4: stage_monster_hover(engine); break;
        case 5: stage_npc_hover(engine); break;
        case 6: stage_sphinx(engine); break;
        case 7: stage_ring_off(engine); break;
        case 8:
            player.helper_running = true;
            ++world.inventory_version;
            break;
        case 9:
            player.helper_running = false;
            set_window_slots(ui, WindowKind::Empty, WindowKind::Empty);
            engine.minimap.tab_open = true;
            engine.minimap.tab_fade = 1.0f;
            break;
        default: return;
    }
    ui.cursor_pos = index < 6 ? glm::vec2{1500.0f, 500.0f} : glm::vec2{620.0f, 520.0f};
    // The NPC hover shot points at the NPC it hovers: the frame picks its hover from the pointer, and
    // a pointer beside the hero left the NPC untinted and drew the talk cursor out in the open.
    if (index == 5)
        if (const auto at = hovered_entity_on_screen(world)) ui.cursor_pos = *at;
}

Status capture_panels_helper_hover(EngineState& engine, const PanelsCapture& capture) {
    for (uint32_t i = 0; i < kPanelsHelperShotCount; ++i) {
        stage_panels_helper_shot(engine, i);
        const Status taken = capture_frame_png_with(
            engine, capture.objects.texture, capture.objects.view, capture.objects.readback, kCaptureBytesPerRow,
            kCaptureWidth, kCaptureHeight, kPanelsFrameRate, (capture.out_dir / kPanelsHelperFiles[i]).string(),
            capture.hooks);
        if (i == kPanelsHelperShotCount - 1) {
            // The tab map closes again for whatever follows, a failed shot included.
            engine.minimap.tab_open = false;
            engine.minimap.tab_fade = 0.0f;
        }
        if (!taken) return taken;
    }
    return {};
}

}  // namespace zo
