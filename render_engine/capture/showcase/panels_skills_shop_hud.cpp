// The skills, shop, vault and HUD shots of the panels series: the wizard's hotbar, the summoner's
// skill picker, the shop beside the bag with 3D items, the vault during a level-up, the docked
// action HUD and its skill picker popup. The world is never ticked here.
#include <cmath>
#include <utility>

#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/showcase/panels_auth_and_core.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {


ItemRecord potion(const char* key, const char* code, const char* name, const char* model, int32_t type, uint16_t cell,
                  uint16_t stack) {
    ItemRecord r = panels_item_record({key, code, name, "", model, type, 14, kItemBag, kNotEquippable, cell, 1, 1, 0, 0, 0});
    r.count = stack;
    r.effect_value = 45;
    return r;
}

std::vector<ItemRecord> shop_bag_items() {
    std::vector<ItemRecord> items;
    items.reserve(11);
    ItemRecord r = panels_item_record({"qa_eq_0", "BoneBlade", "Bone Blade", "RightHand",
                            "items/weapons/swords/BoneBlade/BoneBlade.oxmesh", 109, 1, kItemEquipped, 0, 0, 2, 4, 15,
                            95, 95});
    r.damage_min = 148;
    r.damage_max = 182;
    r.attack_speed = 40;
    r.req_level = 380;
    r.req_strength = 390;
    r.req_agility = 180;
    r.has_skill = true;
    r.has_luck = true;
    r.option_level = 4;
    r.excellent_flags = 5;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_eq_1", "DragonSlayerShield", "Dragon Slayer Shield", "LeftHand",
                 "items/shields/DragonSlayerShield/DragonSlayerShield.oxmesh", 615, 6, kItemEquipped, 1, 1, 2, 3, 13, 88,
                 90});
    r.defense = 72;
    r.req_level = 150;
    r.has_luck = true;
    r.option_level = 4;
    r.excellent_flags = 2;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_eq_2", "DragonKnightHelm", "Dragon Knight Helm", "Helm",
                 "items/armor_sets/DragonKnight/DragonKnightHelm.oxmesh", 729, 7, kItemEquipped, 2, 2, 2, 2, 15, 92, 92});
    r.defense = 84;
    r.excellent_flags = 2;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_eq_3", "DragonKnightArmor", "Dragon Knight Armor", "Armor",
                 "items/armor_sets/DragonKnight/DragonKnightArmor.oxmesh", 829, 8, kItemEquipped, 3, 3, 2, 3, 15, 95,
                 95});
    r.defense = 118;
    r.excellent_flags = 3;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_eq_7", "WingOfStorm", "Wing of Storm", "Wing", "items/wings/WingOfStorm/WingOfStorm.oxmesh", 1236,
                 12, kItemEquipped, 7, 7, 4, 3, 0, 220, 220});
    r.defense = 105;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_bag_0", "RuneBlade", "Rune Blade", "RightHand", "items/weapons/swords/RuneBlade/RuneBlade.oxmesh",
                 108, 1, kItemBag, 0, 0, 2, 4, 11, 90, 90});
    r.damage_min = 128;
    r.damage_max = 158;
    r.ancient_set = 1;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_bag_1", "JewelOfBless", "Jewel of Bless", "", "items/jewels/JewelOfBless/jewelofbless.oxmesh",
                 1413, 14, kItemBag, kNotEquippable, 2, 1, 1, 0, 0, 0});
    r.count = 5;
    items.push_back(std::move(r));
    items.push_back(potion("qa_bag_2", "LargeHealingPotion", "Large Healing Potion",
                           "items/consumables/LargeHealingPotion/largehealingpotion.oxmesh", 1403, 3, 99));
    r = panels_item_record({"qa_bag_helm_divine", "DivineHelm", "Divine Helm", "Helm", "items/armor_sets/Divine/DivineHelm.oxmesh",
                 719, 7, kItemBag, 2, 4, 2, 2, 3, 42, 42});
    r.defense = 36;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_bag_helm_lp", "LightPlateHelm", "Light Plate Mask", "Helm",
                 "items/armor_sets/LightPlate/LightPlateHelm.oxmesh", 722, 7, kItemBag, 2, 6, 2, 2, 2, 48, 48});
    r.defense = 40;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_bag_short_bow", "ShortBow", "Short Bow", "LeftHand", "items/weapons/bows/ShortBow/ShortBow.oxmesh",
                 400, 4, kItemBag, kNotEquippable, 20, 2, 3, 0, 20, 20});
    r.damage_min = 3;
    r.damage_max = 5;
    r.attack_speed = 30;
    r.req_strength = 20;
    r.req_agility = 800;
    r.classes = {"Fairy Elf"};
    items.push_back(std::move(r));
    return items;
}

std::vector<ItemRecord> vault_items() {
    std::vector<ItemRecord> items;
    items.reserve(2);
    ItemRecord r = panels_item_record({"qa_vlt_0", "Daybreak", "Daybreak", "RightHand",
                            "items/weapons/swords/Daybreak/Daybreak.oxmesh", 109, 1, kItemVault, 0, 0, 2, 4, 13, 0, 0});
    r.damage_min = 158;
    r.damage_max = 194;
    r.excellent_flags = 3;
    items.push_back(std::move(r));
    r = panels_item_record({"qa_vlt_1", "JewelOfBless", "Jewel of Bless", "", "items/jewels/JewelOfBless/jewelofbless.oxmesh", 1413,
                 14, kItemVault, kNotEquippable, 2, 1, 1, 0, 0, 0});
    r.count = 20;
    items.push_back(std::move(r));
    return items;
}

std::vector<ItemRecord> hud_potions() {
    return {potion("qa_hud_hp", "LargeHealingPotion", "Large Healing Potion",
                   "items/consumables/LargeHealingPotion/largehealingpotion.oxmesh", 1403, 0, 99),
            potion("qa_hud_mp", "LargeManaPotion", "Large Mana Potion",
                   "items/consumables/LargeManaPotion/largemanapotion.oxmesh", 1406, 1, 64),
            potion("qa_hud_sd", "LargeSdPotion", "Large SD Potion",
                   "items/consumables/LargeSdPotion/largesdpotion.oxmesh", 1437, 2, 25)};
}

struct FloatingText {
    glm::vec3 offset;
    int32_t value;
    uint8_t kind;
};
constexpr FloatingText kFloatingNumbers[] = {
    {{-1.35f, 2.05f, -0.45f}, 428, 0},  {{-0.55f, 2.45f, -0.35f}, 1284, 1}, {{0.45f, 2.72f, -0.25f}, 1840, 2},
    {{1.38f, 2.96f, -0.15f}, 3420, 3},  {{2.15f, 2.25f, 0.15f}, 960, 4},    {{-1.85f, 1.68f, 0.35f}, 0, 6},
    {{0.15f, 1.78f, 0.45f}, 146, 7},
};

void stage_floating_texts(WorldState& world) {
    std::vector<CombatText>& texts = world.entities.combat_texts;
    texts.clear();
    const glm::vec3 at = world.hero.position;
    for (const FloatingText& f : kFloatingNumbers) {
        CombatText t;
        if (f.kind == 6) t.text = "MISS";
        t.position = at + f.offset;
        t.rise = 0.5f;
        t.amount = f.value;
        t.age = 0.18f;
        t.lifetime = 1.4f;
        t.emphasis = f.kind >= 1 && f.kind <= 4;
        t.from_effect = f.kind != 7;
        t.kind = f.kind;
        texts.push_back(std::move(t));
    }
    CombatText exp;
    exp.text = "+18,450 EXP";
    exp.position = at + glm::vec3{1.05f, 1.62f, 0.35f};
    exp.rise = 0.4f;
    exp.amount = 18450;
    exp.age = 0.25f;
    exp.lifetime = 1.8f;
    exp.channel = 1;  // the experience text
    texts.push_back(std::move(exp));
}

void hero_gear(HeroState& hero, const char* armour, const char* weapon, const char* wings, uint32_t level,
               uint8_t quality) {
    // A refused code keeps the previous selection.
    ws_hero_select_armor_set_by_code(hero, armour);
    if (weapon) ws_hero_equip_weapon_by_code(hero, weapon);
    ws_hero_select_wing_by_code(hero, wings);
    hero.has_wings = 1;
    hero.gear_level = level;
    hero.gear_tier = quality;
}

float ground(const WorldState& world, float x, float y) { return ox_map_height_at(world.map, x, y); }

void stage_hotbar_cast(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    reset_capture_scene(engine);
    stage_time_of_day(world, kDayPhaseDay, kDayPhaseDay);
    set_showcase_class(world, "DarkWizard", 3);
    hero_gear(hero, "DarkSoul", "GrandViperStaff", "WingsOfEternal", 13, 1);
    place_hero_at_tile(world, 179.0f, 128.0f, 1.48f);
    hero.action_state = kHeroActionCasting;
    hero.emote_clip = "skillMagicHand";
    hero.anim_time = 0.3f;
    hero.action_time = 0.55f;
    hero.skills.active_skill = 311;
    hero.skills.cooldowns[315] = 2.2f;
    hero.skills.active_buffs = {{54.0f, 60.0f, 4}, {1620.0f, 1800.0f, 82}, {1785.0f, 1800.0f, 3}};
    ActiveSkillFx fx;
    fx.code_name = "EvilSpirit";
    fx.delivery_kind = "SpiritSwarm";
    fx.element = "Dark";
    fx.projectile_mesh_path = "skills/projectiles/EvilSpirit/EvilSpirit.oxmesh";
    fx.vfx_texture_path = "vfx/skills/DarkSmoke.png";
    fx.origin = hero.position;
    fx.target = hero.position + glm::vec3{4.5f, 0.0f, 0.5f};
    fx.yaw = 1.48f;
    fx.tint = {0.68f, 0.45f, 1.45f};
    fx.radius = 5.5f;
    fx.elapsed = 0.34f;
    fx.duration = 1.15f;
    fx.skill_id = 311;
    fx.count = 4;
    hero.skill_fx.push_back(std::move(fx));
    mark_pack_statuses(world.entities.entities);
    world.world_clock = 14.2f;
    stage_camera(world.camera, {180.6f, ground(world, 179.0f, 128.0f) + 1.05f, 128.0f}, 9.2f, 34.0f, -42.0f);
}

constexpr uint16_t kOrrindelSkill = 709;

void stage_summon_picker(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    reset_capture_scene(engine);
    set_showcase_class(world, "Summoner", 3);
    hero_gear(hero, "RedWing", nullptr, "WingsOfDimension", 13, 2);
    place_hero_at_tile(world, 178.8f, 128.2f, 1.45f);
    // The picker lists the skills the hero knows: the class's own from the catalog and the summon
    // her book grants. The offline book is empty, which left the picker its CLEAR cell alone.
    for (uint16_t id : skills_catalog_class_skills(hero.skills.catalog, "Summoner", 3, kOrrindelSkill, 0))
        append_known_skill(hero.skills, id);
    hero.skills.active_skill = kOrrindelSkill;
    hero.skills.active_buffs = {{48.0f, 60.0f, 81}, {95.0f, 120.0f, 71}, {6.4f, 10.0f, 55}};
    ActiveSkillFx fx;
    fx.code_name = "Orrindel";
    fx.delivery_kind = "BeastSummonAoE";
    fx.element = "Fire";
    fx.projectile_mesh_path = "skills/summons/Orrindel/Orrindel.oxmesh";
    fx.impact_mesh_path = "skills/impacts/FlameStrike/FlameStrike.oxmesh";
    fx.vfx_texture_path = "vfx/skills/FireBurst.png";
    fx.origin = hero.position;
    fx.target = {182.6f, ground(world, 182.6f, 128.4f), 128.4f};
    fx.yaw = -1.65f;
    fx.tint = {1.45f, 0.46f, 0.16f};
    fx.radius = 3.2f;
    fx.elapsed = 0.36f;
    fx.duration = 1.15f;
    fx.skill_id = kOrrindelSkill;
    fx.count = 1;
    hero.skill_fx.push_back(std::move(fx));
    engine.ui.skill_picker_open = true;
    world.world_clock = 18.6f;
    stage_camera(world.camera, {180.5f, ground(world, 179.0f, 128.0f) + 1.1f, 128.3f}, 9.6f, 35.0f, -40.0f);
}

void stage_shop_items(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    PlayerRecord& player = world.local_player;
    reset_capture_scene(engine);
    world.day_phase = kDayPhaseDay;
    set_showcase_class(world, "DarkKnight", 3);
    ws_hero_select_armor_set_by_code(hero, "DragonKnight");
    ws_hero_equip_weapon_by_code(hero, "BoneBlade");
    ws_hero_equip_offhand_by_code(hero, "DragonSlayerShield");
    ws_hero_select_wing_by_code(hero, "WingOfStorm");
    hero.has_offhand = 1;
    hero.has_wings = 1;
    hero.gear_level = 15;
    hero.gear_tier = 1;
    place_hero_at_tile(world, kPanelsHeroTile.x, kPanelsHeroTile.y, 2.5f);
    player.level = 285;
    player.evolution_stage = 1;
    player.strength = 940;
    player.agility = 620;
    player.vitality = 480;
    player.energy = 210;
    player.exp = 684'000;
    player.exp_level_start = 0;
    player.exp_next_level = 1'000'000;
    player.stat_points = 125;
    player.zen = 48'500'000;
    player.qesh = 4'250;
    player.vcoin = 350;
    player.vip = false;
    player.byte_84 = 0;
    player.byte_85 = 0;
    world.bag_pages_unlocked = 0;
    world.vault_pages_unlocked = 1;
    world.inventory = shop_bag_items();
    world.vault_items = vault_items();
    ++world.inventory_version;
    set_window_slots(engine.ui, WindowKind::Inventory, WindowKind::NpcShop);
    engine.ui.actions.shop_tab = 0;
    engine.ui.shop_npc_title = "ZODIZ THE BLACKSMITH";
    world.world_clock = 6.35f;
    stage_camera(world.camera, hero.position + glm::vec3{2.2f, 0.95f, 1.1f}, 12.0f, 39.0f, -45.0f);
}

void stage_vault_level_up(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    hero.level = 285;
    hero.level_up_timer = 2.45f;  // the golden column, 2.45 s of its 3.6 s left
    hero.exp_progress = 0.684f;
    world.local_player.gm = true;
    world.local_player.flag_94 = true;
    world.local_player.vip = true;
    engine.ui.notice_remaining = engine.ui.notice_duration;  // elapsed 0
    stage_floating_texts(world);
    set_window_slots(engine.ui, WindowKind::Character, WindowKind::AccountVault);
    engine.ui.actions.character_tab = 0;
    stage_camera(world.camera, hero.position + glm::vec3{2.8f, 1.05f, 0.8f}, 11.4f, 37.5f, -44.0f);
}

void stage_docked_hud(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    hero.level_up_timer = 0.0f;
    world.entities.combat_texts.clear();
    set_showcase_class(world, "DarkKnight", 3);
    hero_gear(hero, "DragonKnight", "DualBoneBlades", "WingOfStorm", 15, 1);
    hero.hp = 2380.0f;
    hero.max_hp = 3450.0f;
    hero.hp_shown = 0.689855f;
    hero.mp = 1560.0f;
    hero.max_mp = 2400.0f;
    hero.sd = 8280.0f;
    hero.max_sd = 12000.0f;
    hero.ag = 320.0f;
    hero.max_ag = 500.0f;
    hero.exp_progress = 0.645f;
    hero.skills.quickbar = {201, 203, 0, 0, 0, 0, 0, 0, 0, 0};
    hero.skills.active_skill = 201;
    hero.skills.active_buffs = {{3540.0f, 3600.0f, 2}, {1742.0f, 1800.0f, 3}, {540.0f, 600.0f, 6}};
    hero.skills.cooldowns.clear();
    hero.skills.cooldowns[203] = 2.4f;
    world.local_player.helper_running = false;
    world.inventory = hud_potions();
    ++world.inventory_version;
    set_window_slots(engine.ui, WindowKind::Empty, WindowKind::Empty);
    engine.ui.skill_picker_open = false;
    engine.ui.notice_remaining = engine.ui.notice_duration;
    const glm::vec2 tile = nearest_open_tile(world.map.attributes, 166.5f, 114.5f);
    place_hero_at_tile(world, tile.x, tile.y, 0.45f);
    stage_camera(world.camera, {tile.x, hero.position.y + 1.05f, tile.y + 0.2f}, 11.8f, 39.0f, -45.0f);
}

constexpr uint16_t kPickerFirstSkill = 101;
constexpr uint16_t kPickerLastSkill = 120;

void stage_hud_picker(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    set_showcase_class(world, "DarkWizard", 3);
    ws_hero_select_armor_set_by_code(hero, "VenomMist");
    ws_hero_equip_weapon_by_code(hero, "MorghastStaff");
    ws_hero_select_wing_by_code(hero, "WingOfEternal");
    for (uint16_t id = kPickerFirstSkill; id <= kPickerLastSkill; ++id) append_known_skill(hero.skills, id);
    const std::vector<uint16_t>& known = hero.skills.known_skills;
    hero.skills.quickbar = {};
    hero.skills.quickbar[0] = known.size() > 0 ? known[0] : 0;
    hero.skills.quickbar[1] = known.size() > 1 ? known[1] : 0;
    hero.skills.active_skill = hero.skills.quickbar[0];
    engine.ui.skill_picker_open = true;
    engine.ui.skill_picker_slot = 2;
    engine.ui.scroll.offset[static_cast<size_t>(ScrollRegion::SkillPicker)] = 0;
}

constexpr glm::vec2 kSkillsCursors[kPanelsSkillsShotCount] = {
    {960, 1045}, {832, 868}, {1356, 165}, {1792, 408}, {720, 540}, {620, 480}, {850, 738},
};

}  // namespace

ItemRecord panels_item_record(const PanelsItem& q) {
    ItemRecord r;
    r.uid = q.key;
    r.code_name = q.code;
    r.display_name = q.name;
    r.equip_slot_name = q.slot_text;
    r.model_path = q.model;
    r.type_id = q.type;
    r.kind = q.group;
    r.location = q.location;
    r.equip_slot = static_cast<int16_t>(q.slot_kind);
    r.slot = q.slot;
    r.width = q.width;
    r.height = q.height;
    r.level = q.level;
    r.durability = q.durability;
    r.max_durability = q.max_durability;
    return r;
}

void append_known_skill(HeroSkillState& skills, uint16_t id) {
    if (!ws_skill_def(skills, id)) return;
    for (uint16_t k : skills.known_skills)
        if (k == id) return;
    skills.known_skills.push_back(id);
}

void mark_pack_statuses(std::span<WorldEntity> entities) {
    constexpr float cx = 183.0f, cy = 128.0f, reach = 6.5f;
    uint32_t marked = 0;
    for (WorldEntity& e : entities) {
        if (e.is_monster != 1) continue;
        if (!(std::fabs(e.position.x - cx) < reach && std::fabs(e.position.z - cy) < reach)) continue;
        if (marked == 0) e.effects = {{57, 4.0f}};
        else e.effects = {{55, 8.0f}, {61, 2.5f}};
        if (++marked == 2) return;
    }
}

void stage_panels_skills_shot(EngineState& engine, uint32_t index) {
    switch (index) {
        case 0: stage_hotbar_cast(engine); break;
        case 1: stage_summon_picker(engine); break;
        case 2: stage_shop_items(engine); break;
        case 3: break;  // 18B: the same state, another item under the pointer
        case 4: stage_vault_level_up(engine); break;
        case 5: stage_docked_hud(engine); break;
        case 6: stage_hud_picker(engine); break;
        default: return;
    }
    engine.ui.cursor_pos = kSkillsCursors[index];
}

Status capture_panels_skills_shop_hud(EngineState& engine, const PanelsCapture& capture) {
    for (uint32_t i = 0; i < kPanelsSkillsShotCount; ++i) {
        stage_panels_skills_shot(engine, i);
        const Status taken = capture_frame_png_with(
            engine, capture.objects.texture, capture.objects.view, capture.objects.readback, kCaptureBytesPerRow,
            kCaptureWidth, kCaptureHeight, kPanelsFrameRate, (capture.out_dir / kPanelsSkillsFiles[i]).string(),
            capture.hooks);
        if (!taken) return taken;
        if (i == 1) engine.ui.skill_picker_open = false;  // the summoner's picker closes after its shot
    }
    return {};
}

}  // namespace zo
