#include "render_engine/capture/showcase/chat_qa.h"

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ox_formats/ox_map.h"
#include "render_engine/app/client_app/message_log.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/capture_records.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kChatQaSyncStep = 0.016f;
constexpr uint8_t kChatQaTier = 3;

struct ChatQaShot {
    std::string_view class_code, armour, weapon, wings, name;
    uint8_t day, gear_level;
    glm::vec2 tile;
    float facing;
    glm::vec3 look_offset;  // from (tile x, ground, tile y)
    float distance, pitch;
    std::string_view bubble;
    uint8_t strips_and_pin, input_open;
    float fade;
    uint64_t lines;
    glm::vec2 cursor;
};

constexpr ChatQaShot kChatQaHeroes[kChatQaShotCount] = {
    {"FairyElf", "SylphidRay", "ArrowViperBow", "WingOfIllusion", kChatQaElfName, 1, 13, {136.5f, 128.5f}, 2.45f,
     {0.0f, 1.05f, 0.0f}, 12.8f, 39.0f, "Hello Varneth! Ready for Golden Invasion!", 0, 0, 0.0f, 7, {960.0f, 540.0f}},
    {"DarkLord", "Sunlight", "ShiningScepter", "CapeOfEmperor", "Emperor", 2, 15, {172.0f, 128.0f}, 2.35f,
     {0.8f, 1.15f, -0.8f}, 13.6f, 39.5f, "Diru Vodev & Raven ready \u2014 engaging Golden Dragon!", 1, 1, 1.0f, 10,
     {244.0f, 787.0f}},
};

struct ChatQaLogLine {
    uint8_t kind;
    std::string_view sender;
    std::string_view text;
    uint8_t highlight;
};

constexpr std::array<ChatQaLogLine, 3> kChatQaLog1 = {{
    {12, "", "Welcome to VardoZo \u2014 Press [Enter] to chat, [F5] to toggle Color Strips.", 0},
    {8, "", "Obtained Heart of Love & Gold Medal in Varneth!", 1},
    {0, kChatQaElfName, "Hello Varneth! Ready for Golden Invasion!", 0},
}};
constexpr std::array<ChatQaLogLine, 6> kChatQaLog2 = {{
    {7, "", "[Event] The Golden Dragon Fleet has invaded Varneth!", 0},
    {7, "", "[Event] White Wizard and his Orc Corps have marched into Varneth!", 0},
    {10, "", "Heart of Love burst into fireworks -> Silk Armor +7+Luck!", 0},
    {8, "", "Box of Morghast +5 -> Excellent Dragon Knight Armor +Option!", 1},
    {1, kChatQaElfName, "Golden Dragon spotted east of Varneth bridge (175, 126)!", 0},
    {0, "Emperor", "Diru Vodev & Raven ready \u2014 engaging Golden Dragon!", 0},
}};

ItemRecord chat_qa_item(std::string_view uid, std::string_view code, std::string_view name, std::string_view model,
                     int32_t kind, int32_t type, uint16_t slot, uint16_t count, uint8_t location, uint8_t durability,
                     uint8_t max_durability) {
    ItemRecord r;
    r.uid = std::string(uid);
    r.code_name = std::string(code);
    r.display_name = std::string(name);
    r.model_path = std::string(model);
    r.kind = kind;
    r.type_id = type;
    r.slot = slot;
    r.count = count;
    r.location = location;
    r.durability = durability;
    r.max_durability = max_durability;
    return r;
}

std::vector<ItemRecord> chat_qa_items(uint32_t shot) {
    constexpr std::string_view kArrows = "items/ammo/Arrows/arrows.oxmesh";
    if (shot == 1)
        return {chat_qa_item("qa-arrows-eq", "Arrows", "Arrows", kArrows, 21, 2101, 1, 249, 0, 249, 255),
                chat_qa_item("qa-arrows-bag1", "Arrows", "Arrows", kArrows, 21, 2101, 0, 255, 1, 255, 255),
                chat_qa_item("qa-arrows-bag2", "Arrows", "Arrows", kArrows, 21, 2101, 1, 255, 1, 255, 255),
                chat_qa_item("qa-imp-eq", "Imp", "Imp", "items/pets/Imp/imp.oxmesh", 18, 1802, 8, 0, 0, 238, 255)};
    return {chat_qa_item("qa-raven-eq", "DarkRaven", "Vivo Dozev", "items/pets/DarkRaven/darkraven.oxmesh", 18, 1806, 1, 0,
                      0, 255, 255),
            chat_qa_item("qa-horse-eq", "DarkHorse", "Diru Vodev", "items/pets/DarkHorse/darkhorse.oxmesh", 18, 1805, 8, 0,
                      0, 242, 255)};
}

GroundLoot chat_qa_event_box(std::string_view code, std::string_view name, int32_t type, uint64_t loot_id, glm::ivec2 cell,
                     glm::vec2 offset) {
    GroundLoot g;
    g.zone = "Varneth";
    g.loot_id = loot_id;
    g.tile_x = cell.x;
    g.tile_y = cell.y;
    g.offset_x = offset.x;
    g.offset_y = offset.y;
    g.age_ms = 900;
    ItemRecord item;
    item.kind = 27;
    item.type_id = type;
    item.code_name = std::string(code);
    item.display_name = std::string(name);
    item.model_path = "items/event_boxes/" + std::string(code) + "/" + std::string(code) + ".oxmesh";
    g.item = std::move(item);
    return g;
}

void chat_qa_replace_loot(WorldState& world, std::vector<GroundLoot> loot) {
    world.ground_loot = std::move(loot);
    world.loot_index.clear();
    for (size_t i = 0; i < world.ground_loot.size(); ++i) world.loot_index.emplace(world.ground_loot[i].loot_id, i);
    if (world.hover_target && !world.loot_index.contains(*world.hover_target)) world.hover_target.reset();
}

std::vector<GroundLoot> chat_qa_loot() {
    std::vector<GroundLoot> loot = {
        chat_qa_event_box("HeartOfLove", "Heart of Love", 2703, 9001, {135, 127}, {0.15f, -0.1f}),
        chat_qa_event_box("GoldMedal", "Gold Medal", 2705, 9002, {136, 126}, {-0.1f, 0.15f}),
        chat_qa_event_box("StarOfSacredBirth", "Star of Sacred Birth", 2702, 9003, {137, 126}, {0.12f, 0.1f}),
        chat_qa_event_box("BoxOfMorghast5", "Box of Morghast +5", 2710, 9004, {135, 129}, {0.05f, 0.05f})};
    loot.back().item->excellent_flags = 3;
    return loot;
}

// The Riri of shot 1, standing beside the elf.
SummonedCreature chat_qa_riri(const OxMap& map) {
    SummonedCreature s;
    s.name = "Riri";
    s.display_name = "Riri";
    s.mesh_path = "skills/summons/Riri/Riri.oxmesh";
    s.tint = {0.34f, 0.9f, 0.56f};
    s.position = {138.2f, ox_map_height_at(map, 138.2f, 127.8f), 127.8f};
    s.facing = 2.35f;
    s.anim_time = 0.4f;
    s.attack_timer = 0.0f;
    s.attack_cooldown = 0.0f;
    s.age = 5.0f;
    s.hp = 4350;
    s.max_hp = 5000;
    s.value = 906;
    return s;
}

// An invasion monster: the capture spawn with this series' own level, life, figures and facing.
struct ChatQaMonster {
    int32_t entity_id, monster_id, third_id;
    std::string_view code, name;
    int32_t level, life;
    std::array<int32_t, 3> figures;
    glm::ivec2 tile;
    int32_t fourth_of_five;
    int32_t direction;
    float scale;
};
constexpr ChatQaMonster kChatQaMonsters[2] = {
    {7701, 13, 901, "GoldenDragon", "Golden Dragon", 78, 21000, {230, 270, 230}, {175, 124}, 2, 2, 0.92f},
    {7702, 14, 902, "WhiteWizard", "White Wizard", 82, 15000, {240, 290, 210}, {171, 125}, 4, 1, 1.65f},
};

EntitySpawn chat_qa_spawn(const ChatQaMonster& m) {
    namespace f = spawn_fields;
    const std::string model = "monsters/Varneth/" + std::string(m.code) + "/" + std::string(m.code) + ".oxmesh";
    EntitySpawn s = make_capture_monster_spawn(m.entity_id, m.monster_id, m.code, m.name, m.tile.x, m.tile.y, m.scale,
                                               model, "", -1, "", -1);
    s.spawn_id = m.third_id;
    s.level = m.level;
    f::hp(s) = m.life;
    f::max_hp(s) = m.life;
    f::spawn_param_3(s) = m.figures[0];
    f::spawn_param_4(s) = m.figures[1];
    f::spawn_param_5(s) = m.figures[2];
    // The five numbers after the wander box: 3, 3, 7, then the monster's own, then 0.
    s.wander_range = 3;
    f::wander_range_2(s) = 3;
    f::spawn_param_6(s) = 7;
    f::spawn_param_7(s) = m.fourth_of_five;
    f::spawn_param_8(s) = 0;
    s.direction = m.direction;
    return s;
}

template <size_t N>
void chat_qa_refill_log(WorldState& world, const std::array<ChatQaLogLine, N>& lines) {
    // Emptied, not restarted: the sequence numbers go on from the last line pushed.
    world.message_log.clear();
    world.message_log_index = {};
    for (const ChatQaLogLine& l : lines)
        app_push_chat_line(world, l.kind, std::string(l.sender), {}, std::string(l.text), l.highlight, {});
}

}  // namespace

void stage_chat_qa_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kChatQaShotCount) return;
    const ChatQaShot& s = kChatQaHeroes[shot - 1];
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    UiState& ui = engine.ui;

    reset_capture_scene(engine);
    stage_time_of_day(world, s.day, s.day);
    set_showcase_class(world, s.class_code, kChatQaTier);
    ws_hero_select_armor_set_by_code(hero, s.armour);
    ws_hero_equip_weapon_by_code(hero, s.weapon);
    ws_hero_select_wing_by_code(hero, s.wings);
    hero.name = std::string(s.name);
    world.local_player.name = std::string(s.name);
    world.local_player.class_name = std::string(s.class_code);
    hero.gear_level = s.gear_level;
    hero.gear_tier = 1;
    hero.has_wings = 1;
    hero.synced = 1;
    if (shot == 2) hero.summon.reset();
    place_hero_at_tile(world, s.tile.x, s.tile.y, s.facing);
    const glm::vec3 ground{s.tile.x, ox_map_height_at(world.map, s.tile.x, s.tile.y), s.tile.y};
    stage_camera(world.camera, ground + s.look_offset, s.distance, s.pitch, -45.0f);
    world.inventory = chat_qa_items(shot);
    if (shot == 1) {
        hero.summon = chat_qa_riri(world.map);
        chat_qa_replace_loot(world, chat_qa_loot());
        chat_qa_refill_log(world, kChatQaLog1);
    } else {
        const std::array<EntitySpawn, 2> spawns = {chat_qa_spawn(kChatQaMonsters[0]), chat_qa_spawn(kChatQaMonsters[1])};
        ws_entities_replace_all(world.entities, spawns, world.map);
        chat_qa_replace_loot(world, {});
        chat_qa_refill_log(world, kChatQaLog2);
    }
    world.chat_bubbles.clear();
    ws_show_chat_bubble_plain(world, 0, true, std::string(s.name), std::string(s.bubble));

    ui.auth.on_account_screens = false;
    ui.right_window = WindowKind::Empty;
    ui.left_window = WindowKind::Empty;
    ChatView& chat = ui.chat_view;
    chat.lines.clear();
    chat.last_seq = 0;
    chat_sync_frame(chat, world, kChatQaSyncStep);
    chat.color_strips = s.strips_and_pin != 0;
    chat.frame_pinned = s.strips_and_pin != 0;
    chat.input_open = s.input_open != 0;
    if (shot == 2) chat.message = "/events";
    chat.fade = s.fade;
    chat.visible_lines = s.lines;
    ui.cursor_pos = s.cursor;
}

Status chat_qa_warm_up(EngineState& engine, const CaptureObjects& objects) {
    for (uint32_t i = 0; i < kChatQaWarmUpFrames; ++i) {
        engine.world.world_clock += kChatQaWarmUpStep;
        gpu::CommandEncoder encoder = gpu::create_command_encoder(engine.device, std::string(kChatQaWarmUpLabel));
        render_frame(engine, encoder, objects.view, kChatQaFrameRate, true);
        auto commands = gpu::finish(std::move(encoder));
        if (!commands) return forward_error(std::move(commands.error()));
        if (Status sent = gpu::queue_submit(engine.queue, {std::move(*commands)}); !sent) return sent;
    }
    return {};
}

Status capture_chat_qa(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = prepare_capture(engine, out_dir, true); !ready) return ready;
    auto objects = create_capture_objects(engine.device, "ChatQa");
    if (!objects) return forward_error(std::move(objects.error()));
    Status result;
    for (uint32_t shot = 1; shot <= kChatQaShotCount && result; ++shot) {
        stage_chat_qa_shot(engine, shot);
        if (shot == 2) result = chat_qa_warm_up(engine, *objects);
        if (!result) break;
        result = capture_frame_png(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                   kCaptureWidth, kCaptureHeight, kChatQaFrameRate,
                                   (out_dir / kChatQaFiles[shot - 1]).string());
    }
    release_capture_objects(engine.device, *objects);
    return result;
}

}  // namespace zo
