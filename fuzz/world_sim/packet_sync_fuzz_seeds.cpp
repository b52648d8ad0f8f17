// Writes the seed inputs of packet_sync_fuzz, made by the record writers from the test samples,
// into the given folder: one record of every type packet sync knows, and the moves, actions, chat
// lines and player syncs that reach its deeper branches.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/seed_files.h"
#include "net_protocol/wire/wire_samples.h"

namespace packet_sync_fuzz_seeds {

using namespace zo;

constexpr const char* kTypes[] = {
    "DUEL_SYNC",         "PARTY_SYNC",        "GUILD_SYNC",         "TRADE_SYNC",          "MARKET_SYNC",
    "AUTH_RESULT",       "PLAYER_SYNC",       "CONTENT_SYNC",       "CHAT_MESSAGE",        "PLAYERS_SYNC",
    "ENTITY_MOVES",      "CHAOS_PREVIEW",     "SOCIAL_PROMPT",      "WORLD_SNAPSHOT",      "PARTY_LISTINGS",
    "ENTITY_ACTIONS",    "BATTLE_PASS_SYNC",  "GROUND_LOOT_SYNC",   "VIEWPORT_ENTITIES",   "REMOTE_STORE_SYNC",
    "EVENT_TRACKER_SYNC", "SERVER_ANNOUNCEMENT",
};

EntityAction action(int32_t subject, std::string kind, uint16_t skill, uint8_t hit_kind) {
    EntityAction a;
    a.subject = subject;
    a.kind = std::move(kind);
    a.skill_id = skill;
    a.hit_kind = hit_kind;
    a.cell_x = 130;
    a.cell_y = 128;
    a.target_x = 131;
    a.target_y = 129;
    a.damage = 40;
    a.value = 3;
    a.value2 = 12;
    return a;
}

bool write_all(const std::filesystem::path& out) {
    bool ok = true;
    for (const char* type : kTypes) {
        ServerPacket p = test::sample_server_packet();
        p.packet_type = type;
        ok &= fuzz::write_seed(out, std::string(type) + ".bin", wire_encode(p));
    }
    ok &= fuzz::write_seed(out, "snapshot.bin", wire_encode(test::sample_world_snapshot(12, 6, 3)));

    ServerPacket moves;
    moves.packet_type = "ENTITY_MOVES";
    moves.entity_moves = {{0, 140, 128, 131, 128, 2, "Helper", 250}, {-9, 0, 0, 132, 128, 2, "HelperWalk", 400},
                          {-5, 0, 0, 20, 20, 1, "Walk", 300},        {0, 0, 0, 0, 300, 0, "Warp", 0},
                          {2, 0, 0, 133, 128, 4, "Walk", 300}};
    ok &= fuzz::write_seed(out, "moves.bin", wire_encode(moves));

    ServerPacket actions;
    actions.packet_type = "ENTITY_ACTIONS";
    actions.entity_actions = {action(0, "SKILL", 602, 0),        action(1, "HIT", 602, 10),
                              action(2, "DIE", 903, 0),          action(-9, "HIT", 0, 6),
                              action(0, "BLINK", 0, 0),          action(0, "BUFF", 7, 0),
                              action(0, "SUMMON", 903, 0),       action(0, "HELPER_CAST", 41, 10),
                              action(-5, "ATTACK1", 0, 0),       action(3, "HIT", 0, 0),
                              action(0, "SUMMON_EXPIRE", 0, 0),  action(0, "PLAYER_DIE", 0, 0)};
    actions.entity_actions[9].effect_code = "DarkRaven";
    ok &= fuzz::write_seed(out, "actions.bin", wire_encode(actions));

    for (const char* channel : {"ERROR", "GM", "WHISPER", "PARTY"}) {
        ServerPacket chat;
        chat.packet_type = "CHAT_MESSAGE";
        chat.chat_message = ChatMessageRecord{channel, "Kael", -5, "Me", "[Event] goblins invaded", false, {}};
        ok &= fuzz::write_seed(out, std::string("chat_") + channel + ".bin", wire_encode(chat));
    }

    // Player syncs: warps, entry, map and instance changes, item lists, titles and results.
    struct Sync {
        const char* name;
        const char* code;
        const char* message;
        int32_t map_id;
        uint32_t instance;
    };
    const Sync syncs[] = {
        {"warp", "PLAYER_WARP", "Warped to Varneth", 0, 0},
        {"helper_warp", "PLAYER_WARP", "[Helper] back to the spot", 3, 0},
        {"helper_return", "HELPER_RETURN_WARP", "Back", 3, 0},
        {"enter_game", "ENTER_GAME", "Welcome", 2, 0},
        {"estate", "PLAYER_WARP", "", 90, 0},
        {"rift", "PLAYER_DIED", "", 18, 0},
        {"royale", "PLAYER_WARP", "", 95, 0},
        {"instance", "PLAYER_WARP", "", 7, 2},
        {"mix", "CHAOS_MIX", "The mix failed, items BURNED", 3, 0},
        {"upgrade", "ITEM_UPGRADE_SUCCESS", "Upgraded", 3, 0},
        {"learn", "ITEM_USE_CONSUMABLE", "Learned skill: Twisting Slash (41)", 3, 0},
        {"kill", "MONSTER_KILL", "", 3, 0},
    };
    for (const Sync& sync : syncs) {
        ServerPacket p;
        p.packet_type = "PLAYER_SYNC";
        p.player_sync = test::sample_player_sync(6, 2, 1, 2);
        PlayerSyncPayload& payload = *p.player_sync;
        payload.result_code = sync.code;
        payload.message = sync.message;
        payload.player.map_id = sync.map_id;
        payload.player.map_instance = sync.instance;
        payload.player.cell_x = 300;
        payload.player.cell_y = -4;
        payload.player.title = "Slayer";
        payload.player.master_level = 3;
        payload.player.class_tier = 3;
        payload.exp_gained = 1ll << 40;
        ok &= fuzz::write_seed(out, std::string("player_sync_") + sync.name + ".bin", wire_encode(p));
    }
    return ok;
}

}  // namespace packet_sync_fuzz_seeds

ZO_FUZZ_SEEDS(packet_sync_fuzz, packet_sync_fuzz_seeds::write_all)
