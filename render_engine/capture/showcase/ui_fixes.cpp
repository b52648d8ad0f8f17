#include "render_engine/capture/showcase/ui_fixes.h"

#include <array>
#include <filesystem>
#include <string>
#include <utility>

#include "ox_formats/ox_map.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/capture_records.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_prefetch.h"
#include "world_sim/remote_players.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr float kUiFixesTick = 0.016f;
constexpr uint8_t kUiFixesTier = 2;
constexpr uint8_t kUiFixesDay = 1;
constexpr size_t kUiFixesPinActiveInvasions = 1;  // the UI's "pin active invasion tracker" switch
constexpr uint64_t kUiFixesFindPartyTab = 1;
constexpr uint16_t kUiFixesNotEquipped = 0xFFFF;

// Fields the wire names by position, under the names this series gives them
// (net_protocol/wire/{player_record,party_records,guild_record,social_records}.h).
// Player record: the gear upgrade level and quality are the armour set's pair, the second pair the
// weapon's; the staff byte after the staff flag.
uint8_t& ui_fixes_gear_level(PlayerRecord& r) { return r.armor_set_level; }
uint8_t& ui_fixes_gear_quality(PlayerRecord& r) { return r.armor_set_grade; }
uint8_t& ui_fixes_second_gear_level(PlayerRecord& r) { return r.weapon_level; }
uint8_t& ui_fixes_second_gear_quality(PlayerRecord& r) { return r.weapon_grade; }
bool& ui_fixes_staff_second_byte(PlayerRecord& r) { return r.flag_94; }
// Party: the seventh option byte.
bool& ui_fixes_party_seventh_option(PartyState& p) { return p.settings.settings_flag; }
// Listing: the leader's guild text and class byte.
std::string& ui_fixes_listing_guild(PartyListing& l) { return l.listing_text; }
uint8_t& ui_fixes_listing_leader_class(PartyListing& l) { return l.listing_byte; }
// Guild: the number and the closing flag; member: the second counter and the two further flags.
int32_t& ui_fixes_guild_number(GuildState& g) { return g.score; }
bool& ui_fixes_guild_flag(GuildState& g) { return g.has_guild; }
uint64_t& ui_fixes_member_counter(GuildMember& m) { return m.offline_seconds; }
bool& ui_fixes_member_second_flag(GuildMember& m) { return m.helper_active; }
bool& ui_fixes_member_third_flag(GuildMember& m) { return m.vip; }
// Trade: the partner's guild text and the third and fourth flags.
std::string& ui_fixes_partner_guild(TradeState& t) { return t.partner_text; }
bool& ui_fixes_trade_third_flag(TradeState& t) { return t.trade_flag_a; }
bool& ui_fixes_trade_fourth_flag(TradeState& t) { return t.trade_flag_b; }

ItemRecord ui_fixes_item(std::string_view uid, std::string_view code, std::string_view name, std::string_view model,
                         std::string_view category, int32_t kind, int32_t type, uint16_t equip_slot, uint16_t slot,
                         uint16_t count, uint8_t location, uint8_t w, uint8_t h, uint8_t level, uint8_t durability,
                         uint8_t max_durability, int64_t sell) {
    ItemRecord r;
    r.uid = std::string(uid);
    r.code_name = std::string(code);
    r.display_name = std::string(name);
    r.model_path = std::string(model);
    r.equip_slot_name = std::string(category);
    r.kind = kind;
    r.type_id = type;
    r.equip_slot = static_cast<int16_t>(equip_slot);
    r.slot = slot;
    r.count = count;
    r.location = location;
    r.width = w;
    r.height = h;
    r.level = level;
    r.durability = durability;
    r.max_durability = max_durability;
    r.sell_value = sell;
    return r;
}

ItemRecord ui_fixes_jewellery(std::string_view uid, std::string_view code, std::string_view name,
                              std::string_view category, int32_t type, uint16_t slot) {
    ItemRecord r = ui_fixes_item(uid, code, name, "", category, 16, type, slot, slot, 0, 0, 1, 1, 15, 255, 255, 0);
    r.excellent_flags = 63;
    r.ancient_set = 1;
    return r;
}

EventTrackerEntry ui_fixes_tracker(std::string_view id, std::string_view name, uint32_t seconds, bool active,
                                   std::vector<EventTrackerLine> forces) {
    EventTrackerEntry e;
    e.event_key = std::string(id);
    e.event_name = std::string(name);
    e.seconds_to_change = seconds;
    e.active = active;
    e.spawn_lines = std::move(forces);
    return e;
}

std::vector<EventTrackerEntry> ui_fixes_tracker_a() {
    return {ui_fixes_tracker("GOLDEN_INVASION", "Golden Invasion", 865, false, {}),
            ui_fixes_tracker("WHITE_WIZARD", "White Wizard Corps", 1940, false, {})};
}

std::vector<EventTrackerEntry> ui_fixes_tracker_b() {
    return {ui_fixes_tracker("GOLDEN_INVASION", "Golden Invasion", 742, true,
                             {{"Golden Dragon", 2, 3, ""}, {"Golden Varer Dragon", 12, 18, ""}}),
            ui_fixes_tracker("WHITE_WIZARD", "White Wizard Corps", 518, true,
                             {{"White Wizard", 1, 1, ""}, {"Destructive Ogre Soldier", 8, 12, ""}})};
}

constexpr CapturePartyRow kUiFixesMembers[7] = {
    {"Kavrin", "DarkKnight", "Blade Master", {1, 2, 8, 4}, 400, 50, 5, 65000, 65000, 32000, 32000, 136, 128, 1, 1, 1, 2},
    {"SylphidElf", "FairyElf", "High Elf", {1, 2, 6, 7}, 392, 24, 2, 41200, 48000, 29000, 30000, 141, 131, 0, 0, 2, 2},
    {"GrandMage", "DarkWizard", "Grand Master", {4, 9, 82, 0}, 385, 19, 1, 28400, 36000, 54000, 58000, 132, 124, 0, 0,
     0, 2},
    {"BladeMG", "MagicGladiator", "Duel Master", {1, 2, 4, 0}, 398, 28, 2, 46500, 51000, 34000, 38000, 135, 131, 0, 0,
     3, 2},
    {"LordEmperor", "DarkLord", "Lord Emperor", {1, 2, 5, 0}, 400, 31, 3, 52800, 56000, 22000, 24000, 139, 122, 0, 0,
     4, 2},
    {"BloodSum", "Summoner", "Bloody Summoner", {71, 81, 0, 0}, 374, 14, 1, 21500, 34000, 44000, 48000, 130, 133, 0, 0,
     5, 1},
    {"FistMaster", "RageFighter", "Fist Master", {1, 2, 10, 0}, 396, 27, 2, 58900, 62000, 18500, 21000, 137, 126, 0, 0,
     6, 2},
};

struct UiFixesGuildRow {
    std::string_view name, title, role;
    uint64_t id, counter;
    int32_t level, resets, master_level, fourth, x, y;
    uint8_t class_index;
};
constexpr UiFixesGuildRow kUiFixesGuildRows[3] = {
    {"Kavrin", "Blade Master", "Guild Master", 1, 3720, 400, 0, 50, 0, 136, 128, 1},
    {"SylphidElf", "High Elf", "Assistant Master", 2, 1940, 392, 0, 24, 0, 138, 129, 2},
    {"GrandMage", "Grand Master", "Battle Master", 3, 920, 385, 0, 19, 0, 132, 124, 0},
};

void ui_fixes_chat_line(UiState& ui) {
    ChatLine line;
    line.sender = "Kavrin";
    line.text = "Selling [Exc Knight Blade +15] whisper me!";
    line.items = {ui_fixes_linked_blade()};
    line.seq = kUiFixesChatLineSeq;
    line.message_flag = 1;  // always shown, in every tab
    line.quiet = 0;         // no highlight
    line.kind = ChatLineKind::Chat;
    ui.chat_view.lines.push_back(std::move(line));
}

}  // namespace

ItemRecord ui_fixes_linked_blade() {
    ItemRecord r = ui_fixes_item("qa-linked-blade", "KnightBlade", "Knight Blade",
                                 "items/weapons/swords/KnightBlade/KnightBlade.oxmesh", "", 1, 123, 0, 0, 0, 0, 2, 4, 15,
                                 255, 255, 0);
    r.has_skill = true;
    r.has_luck = true;
    r.option_level = 7;
    r.excellent_flags = 63;
    r.ancient_set = 1;
    r.classes = {"Dark Knight", "Magic Gladiator"};
    r.skill_name = "Cyclone";
    r.damage_min = 245;
    r.damage_max = 298;
    r.attack_speed = 45;
    return r;
}

std::vector<ItemRecord> ui_fixes_event_boxes() {
    return {ui_fixes_item("qa-heart-bag", "HeartOfLove", "Heart of Love",
                          "items/event_boxes/HeartOfLove/HeartOfLove.oxmesh", "", 27, 2701, kUiFixesNotEquipped, 0, 5,
                          1, 1, 1, 0, 5, 1, 496),
            ui_fixes_item("qa-morghast5-bag", "BoxOfMorghast5", "Box of Morghast +5",
                          "items/event_boxes/BoxOfMorghast/BoxOfMorghast.oxmesh", "", 27, 2710, kUiFixesNotEquipped, 2,
                          3, 1, 1, 1, 0, 3, 1, 1200)};
}

ItemRecord ui_fixes_pet_item() {
    return ui_fixes_item("qa-pet-slot8", "Demon", "Demon", "items/pets/Demon/demon.oxmesh", "", 18, 1808, 8, 8, 0, 0, 1,
                         1, 0, 255, 255, 0);
}

std::vector<ItemRecord> ui_fixes_shot9_items() {
    ItemRecord blade = ui_fixes_linked_blade();
    blade.uid = "qa-bag-blade";
    blade.slot = 0;
    blade.location = kItemBag;
    return {ui_fixes_jewellery("qa-pendant-9", "PendantOfFire", "Pendant of Fire", "Pendant", 1612, 9),
            ui_fixes_jewellery("qa-ring-10", "RingOfIce", "Ring of Ice", "RingLeft", 1608, 10),
            ui_fixes_jewellery("qa-ring-11", "RingOfWind", "Ring of Wind", "RingRight", 1609, 11),
            std::move(blade),
            ui_fixes_item("qa-bag-bless", "BundleOfBless", "Bundle of Bless",
                          "items/jewels/JewelOfBless/JewelOfBless.oxmesh", "", 20, 2011, kUiFixesNotEquipped, 2, 30, 1,
                          1, 1, 0, 255, 255, 0)};
}

PartyState ui_fixes_party() {
    PartyState p = capture_party(kUiFixesMembers);
    PartySettings& s = p.settings;
    s.party_name = "Varneth Gold XP";
    s.advertise_publicly = true;
    s.gold_party = true;
    ui_fixes_party_seventh_option(p) = false;
    return p;
}

std::vector<PartyListing> ui_fixes_party_listings() {
    PartyListing gold;
    gold.party_name = "Varneth Gold XP";
    gold.leader_name = "Kavrin";
    ui_fixes_listing_guild(gold) = "IMPERIAL";
    gold.member_classes = {1, 2, 0, 3, 4, 5, 6};
    gold.party_id = 101;
    gold.level_min = 1;
    gold.level_max = 400;
    gold.reset_max = 999;
    gold.grand_reset_max = 999;
    gold.gold_party = true;
    ui_fixes_listing_leader_class(gold) = 1;
    gold.member_count = 7;
    gold.member_limit = 7;

    PartyListing hunt;
    hunt.party_name = "Ithmar Boss Hunt";
    hunt.leader_name = "FistMaster";
    ui_fixes_listing_guild(hunt) = "VALKYRIE";
    hunt.member_classes = {6, 2, 3};
    hunt.party_id = 102;
    hunt.level_min = 250;
    hunt.level_max = 400;
    hunt.reset_max = 999;
    hunt.grand_reset_max = 999;
    hunt.has_password = true;
    hunt.gold_party = true;
    ui_fixes_listing_leader_class(hunt) = 6;
    hunt.member_count = 3;
    hunt.member_limit = 7;
    return {std::move(gold), std::move(hunt)};
}

PlayerRecord ui_fixes_remote_record() {
    PlayerRecord r = player_record_default();
    r.name = "SylphidElf";
    r.class_name = "FairyElf";
    r.armor_codes.fill("SylphidRay");
    r.weapon_code = "AlbatrossBow";
    r.wings_code = "WingOfIllusion";
    r.level = 392;
    r.hp = 41200;
    r.max_hp = 48000;
    r.cell_x = 138;
    r.cell_y = 129;
    r.character_key = 2;
    r.player_id = 2;
    r.direction = 4;
    r.companion_item_1 = 1801;
    r.skill_ids = {2, 6};
    r.guild_name = "IMPERIAL";
    r.visible = true;
    r.evolution_stage = 2;
    ui_fixes_gear_level(r) = 15;
    ui_fixes_gear_quality(r) = 2;
    ui_fixes_second_gear_level(r) = 15;
    ui_fixes_second_gear_quality(r) = 1;
    return r;
}

GuildState ui_fixes_guild() {
    GuildState g;
    g.guild_name = "IMPERIAL";
    g.master_name = "Kavrin";
    g.own_role = "Guild Master";
    g.notice = "Welcome to IMPERIAL! Daily Golden Invasions & Gold Party XP!";
    g.ally_text = "VALKYRIE";
    g.hostile_text = "NEMESIS";
    for (const UiFixesGuildRow& row : kUiFixesGuildRows) {
        GuildMember m;
        m.name = std::string(row.name);
        m.class_title = std::string(row.title);
        m.role = std::string(row.role);
        m.location = "Varneth";
        m.member_key = row.id;
        ui_fixes_member_counter(m) = row.counter;
        m.level = row.level;
        m.resets = row.resets;
        m.master_level = row.master_level;
        m.grand_resets = row.fourth;
        m.pos_x = row.x;
        m.pos_y = row.y;
        m.online = true;
        ui_fixes_member_second_flag(m) = false;
        ui_fixes_member_third_flag(m) = row.id == 1;
        m.class_id = row.class_index;
        m.evolution_stage = 2;
        g.members.push_back(std::move(m));
    }
    ui_fixes_guild_number(g) = 1250;
    g.member_limit = 80;
    ui_fixes_guild_flag(g) = true;
    return g;
}

TradeState ui_fixes_trade() {
    TradeState t;
    t.partner_name = "SylphidElf";
    ui_fixes_partner_guild(t) = "IMPERIAL";
    t.own_items = {ui_fixes_linked_blade()};
    ItemRecord bow = ui_fixes_item("qa-partner-bow", "AlbatrossBow", "Albatross Bow",
                                   "items/weapons/bows/AlbatrossBow/AlbatrossBow.oxmesh", "", 6, 611, 0, 0, 0, 0, 2, 4,
                                   15, 255, 255, 0);
    bow.has_skill = true;
    bow.has_luck = true;
    bow.excellent_flags = 63;
    t.partner_items = {std::move(bow)};
    t.status_text = "Both offers locked \u2014 click TRADE ACCEPT to finalize.";
    t.own_zen = 50'000'000;
    t.partner_zen = 125'000'000;
    t.partner_number = 2;
    t.partner_level = 392;
    t.own_accepted = true;
    t.partner_accepted = true;
    ui_fixes_trade_third_flag(t) = true;
    ui_fixes_trade_fourth_flag(t) = false;
    t.trade_open = true;
    return t;
}

void stage_ui_fixes_world(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    reset_capture_scene(engine);
    stage_time_of_day(world, kUiFixesDay, kUiFixesDay);
    set_showcase_class(world, "DarkKnight", kUiFixesTier);
    ws_hero_select_armor_set_by_code(hero, "BlackDragon");
    ws_hero_equip_weapon_by_code(hero, "KnightBlade");
    ws_hero_select_wing_by_code(hero, "WingsOfDragon");
    hero.name = "Knight";
    world.local_player.name = "Knight";
    world.local_player.class_name = "DarkKnight";
    hero.gear_level = 13;
    hero.gear_tier = 1;
    hero.has_wings = 1;
    hero.synced = 1;
    hero.summon.reset();
    // The landed hero keeps no helper flag of its own: the HUD reads the UI's mirror of the record's.
    engine.ui.helper_running = false;
    world.local_player.helper_running = false;
    world.inventory.clear();
    place_hero_at_tile(world, 136.5f, 128.5f, 2.45f);
    stage_camera(world.camera, hero.position + glm::vec3(0.0f, 1.05f, 0.0f), 12.8f, 39.0f, -45.0f);
}

void stage_ui_fixes_shot(EngineState& engine, uint32_t index) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    UiState& ui = engine.ui;
    switch (index) {
        case 0:  // 01
            world.event_tracker = ui_fixes_tracker_a();
            ui.auth.on_account_screens = false;
            ui.right_window = WindowKind::Empty;
            ui.left_window = WindowKind::Empty;
            ui.world_content_open = false;
            ui.cursor_pos = {960.0f, 540.0f};
            break;
        case 1:  // 02
            ui.helper_running = true;
            world.local_player.helper_running = true;
            ui.invasion_option_mirrors[kUiFixesPinActiveInvasions] = true;
            break;
        case 2:  // 03
            ui.world_content_open = true;
            // The realm pages, not the overview: the tab index picks the page within them.
            ui.actions.content_overview = false;
            ui.actions.content_page = 0;
            ui.actions.content_tab = 0;
            break;
        case 3:  // 03b
            ui.actions.content_tab = 2;
            break;
        case 4:  // 04
            ui.world_content_open = false;
            ui.right_window = WindowKind::Inventory;
            ui.left_window = WindowKind::JewelBank;
            world.local_player.jewel_bank = {12, 25, 4, 48, 0, 2, 0, 0, 0, 0, 3};
            ui.jewel_bank_counts = world.local_player.jewel_bank;
            world.inventory = ui_fixes_event_boxes();
            ui.cursor_pos = {1647.0f, 324.0f};
            break;
        case 5:  // 05, after the between-shots clean-up
            ui.right_window = WindowKind::Empty;
            ui.left_window = WindowKind::Empty;
            ui.party_matching_open = false;
            ui.player_context_menu.reset();
            for (EventTrackerEntry& e : world.event_tracker) e.active = false;
            world.local_player.gm = true;
            ui_fixes_staff_second_byte(world.local_player) = true;
            hero.name = "Kavrin";
            world.local_player.name = "Kavrin";
            world.local_player.guild_name = "IMPERIAL";
            // The hero's nameplate takes its role from the guild record, whose own role is
            // "Guild Master" until a guild is stored: the record carries no role text of its own.
            hero.pet_item_1 = kUiFixesPetItem;
            world.local_player.companion_item_1 = kUiFixesPetItem;
            ws_hero_select_armor_set_by_code(hero, "DragonKnight");
            ws_hero_equip_weapon_by_code(hero, "DualBoneBlades");
            ws_hero_select_wing_by_code(hero, "WingOfStorm");
            hero.gear_level = 15;
            hero.gear_tier = 3;
            hero.has_wings = 1;
            place_hero_at_tile(world, 136.5f, 128.5f, 2.75f);
            hero.path.clear();
            world.world_clock = 4.25f;
            stage_camera(world.camera, hero.position + glm::vec3(0.0f, 1.32f, 0.0f), 6.2f, 24.0f, -38.0f);
            ui.cursor_pos = {960.0f, 28.0f};
            break;
        case 6:  // 07
            ui.party_matching_open = true;
            ui.actions.party_tab = kUiFixesFindPartyTab;
            world.inventory = {ui_fixes_pet_item()};
            hero.pet_item_1 = kUiFixesPetItem;
            world.local_player.companion_item_1 = kUiFixesPetItem;
            world.party = ui_fixes_party();
            world.party_listings = ui_fixes_party_listings();
            ++world.party_listings_version;
            ui.cursor_pos = {960.0f, 540.0f};
            break;
        case 7:  // 08
            ui.party_matching_open = false;
            world.remote_players.clear();
            world.remote_players.push_back(ws_remote_player_from_wire(ui_fixes_remote_record(), world.map));
            // The wire record has no role text; the remote player keeps its own, which its nameplate shows.
            world.remote_players.back().guild_role = "Battle Master";
            world.player_target = 2;
            stage_camera(world.camera, hero.position + glm::vec3(0.8f, 1.15f, 0.4f), 8.2f, 30.0f, -38.0f);
            ui.player_context_menu = PlayerContextMenu{"SylphidElf", 2, 1110.0f, 360.0f};
            ui.chat_view.input_open = true;
            ui.chat_view.fade = 1.0f;
            ui_fixes_chat_line(ui);
            ui.cursor_pos = {185.0f, 972.0f};
            break;
        case 8:  // 09
            ui.player_context_menu.reset();
            ui.chat_view.input_open = false;
            ui.right_window = WindowKind::Inventory;
            ui.left_window = WindowKind::Trade;
            for (ItemRecord& item : ui_fixes_shot9_items()) world.inventory.push_back(std::move(item));
            world.guild = ui_fixes_guild();
            world.trade = ui_fixes_trade();
            ui.cursor_pos = {620.0f, 540.0f};
            break;
        default:
            break;
    }
}

void stage_ui_fixes_after_tick(EngineState& engine, uint32_t index) {
    if (index != 1) return;
    WorldState& world = engine.world;
    world.event_tracker = ui_fixes_tracker_b();
    world.event_tracker_stamp = world.world_clock;
}

Status capture_ui_fixes(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = prepare_capture(engine, out_dir, true); !ready) return ready;
    auto objects = create_capture_objects(engine.device, "UiFixesQa");
    if (!objects) return forward_error(std::move(objects.error()));
    stage_ui_fixes_world(engine);
    Status result;
    for (uint32_t index = 0; index < kUiFixesShotCount && result; ++index) {
        stage_ui_fixes_shot(engine, index);
        ws_world_tick(engine.world, kUiFixesTick, false);
        stage_ui_fixes_after_tick(engine, index);
        if (index >= 5) prefetch_scene_meshes(engine);
        // Shot 05 builds the scene once, so the crest and nameplate anchors exist at its first frame.
        if (index == 5) (void)engine.frame_setup.scene_build(engine);
        result = capture_frame_png(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                   kCaptureWidth, kCaptureHeight, kUiFixesFrameRate,
                                   (out_dir / kUiFixesFiles[index]).string());
    }
    release_capture_objects(engine.device, *objects);
    return result;
}

}  // namespace zo
