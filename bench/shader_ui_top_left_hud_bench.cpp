// One frame of the top-left HUD column at its busiest: 22 pinned cards, 30 live invasions of 40
// monster rows each, 6 world bosses, every pet row and a party of 7, with the cursor on a card so
// its tooltip is built. The budget is 2.78 ms, one frame at 360 FPS. The event list must be built
// once a frame: the link wraps ws_event_tracker_rows to count its calls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/top_left_hud/top_left_hud.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

// The wrapped builder (see bench/CMakeLists.txt): counts, then calls the real one.
namespace {
uint64_t g_event_row_builds = 0;
}
extern "C" void __real__ZN2zo21ws_event_tracker_rowsERKNS_10WorldStateERSt6vectorINS_17EventTrackerEntryESaIS4_EE(
    const zo::WorldState& world, std::vector<zo::EventTrackerEntry>& rows);
extern "C" void __wrap__ZN2zo21ws_event_tracker_rowsERKNS_10WorldStateERSt6vectorINS_17EventTrackerEntryESaIS4_EE(
    const zo::WorldState& world, std::vector<zo::EventTrackerEntry>& rows) {
    ++g_event_row_builds;
    __real__ZN2zo21ws_event_tracker_rowsERKNS_10WorldStateERSt6vectorINS_17EventTrackerEntryESaIS4_EE(world, rows);
}

namespace zo {
namespace {

UiState& bench_ui() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        return new UiState(ui_state_create(std::move(*atlas)));
    }();
    return *ui;
}

ItemRecord equipped(int32_t type, int32_t kind, uint16_t slot) {
    ItemRecord i;
    i.uid = "e" + std::to_string(slot);
    i.type_id = type;
    i.kind = kind;
    i.location = kItemEquipped;
    i.slot = slot;
    i.durability = 200;
    i.level = 20;
    i.count = 180;
    return i;
}

std::unique_ptr<WorldState> busy_world() {
    auto world = std::make_unique<WorldState>();
    world->net.cached_online = 1;
    const char* maps[] = {"varneth", "selvak", "okhar2", "dunmere 2", "bresmor3", "hollin"};
    for (int e = 0; e < 30; ++e) {
        EventTrackerEntry row;
        row.event_key = "invasion_" + std::to_string(e);
        row.event_name = "Golden Invasion " + std::to_string(e);
        row.event_category = "INVASION";
        row.active = true;
        row.seconds_to_change = 1800 + e;
        for (int m = 0; m < 40; ++m) {
            EventTrackerLine line;
            line.monster_name = "Golden Monster " + std::to_string(m % 12);
            line.map_name = maps[m % 6];
            line.alive_count = static_cast<uint16_t>(m);
            line.spawn_count = 40;
            row.spawn_lines.push_back(line);
        }
        world->event_tracker.push_back(std::move(row));
    }
    const char* bosses[] = {"miniboss_nightmare", "miniboss_zarnak",  "miniboss_threx",
                            "miniboss_ivoril",    "miniboss_medusa", "miniboss_lord_morghast"};
    for (const char* key : bosses) {
        EventTrackerEntry row;
        row.event_key = key;
        row.event_name = key + 9;
        row.event_category = "MINIBOSS";
        row.seconds_to_change = 3725;
        row.level_text = "Lv.150";
        world->event_tracker.push_back(std::move(row));
    }

    ItemRecord bow = equipped(501, 6, 0);
    ItemRecord arrows = equipped(2101, 21, 1);
    world->inventory = {bow, arrows, equipped(1805, 18, 12), equipped(1806, 18, 13), equipped(1807, 18, 8)};
    for (int i = 0; i < 8; ++i) {
        ItemRecord pack = arrows;
        pack.location = kItemBag;
        pack.slot = static_cast<uint16_t>(10 + i);
        world->inventory.push_back(pack);
    }
    SummonedCreature summon;
    summon.name = "Goblin";
    summon.hp = 1200;
    summon.max_hp = 2400;
    world->hero.summon = summon;
    world->local_player.class_name = "DarkLord";
    world->local_player.command = 1800;

    world->party.in_party = true;
    for (int i = 0; i < 7; ++i) {
        PartyMember m;
        m.name = "Member" + std::to_string(i);
        m.class_id = static_cast<uint8_t>(i);
        m.hp = 100;
        world->party.members.push_back(m);
    }
    world->s6.faction.faction = 1;
    world->s6.faction.garb_on = true;
    world->s6.faction.faction_u32_b = 320;
    return world;
}

void BM_TopLeftHudFrame(benchmark::State& state) {
    UiState& ui = bench_ui();
    ui.auth.on_account_screens = false;
    auto world = busy_world();
    ClientSettingsConfig& settings = ui.settings_block.settings;
    settings.pinned_hud_shortcuts = {"settings",   "jewel_bank",  "quests",       "guild",        "battle_pass",
                                     "hotkeys",    "character",   "inventory",    "teleport",     "zo_helper",
                                     "vault",      "stronghold",  "emotes",       "master_tree",  "covenant",
                                     "refinery",   "market",      "world_content", "party_search", "hall_of_fame",
                                     "premium_shop", "friends_mail"};
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    quads.reserve(8192);
    regions.reserve(512);
    // On the party search card (the 19th pin), so its tooltip and party estimate are built.
    const glm::vec2 cursor{120.0f, 48.0f + 18 * 32.0f + 14.0f};
    g_event_row_builds = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui.item_preview_requests.clear();
        hud_game_panel(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor);
        benchmark::DoNotOptimize(quads.data());
        ++frames;
    }
    state.counters["quads"] = static_cast<double>(quads.size() + ui.top_layer_quads.size());
    state.counters["event_row_builds_per_frame"] =
        frames ? static_cast<double>(g_event_row_builds) / static_cast<double>(frames) : 0.0;
    if (frames && g_event_row_builds != frames) state.SkipWithError("the event list was not built once a frame");
    settings.pinned_hud_shortcuts = settings_default_pinned_shortcuts();
}
BENCHMARK(BM_TopLeftHudFrame)->Unit(benchmark::kMicrosecond);

// What the column spends on building the event list alone (the synced rows copied over the column's
// list of the last frame), for comparison.
void BM_EventTrackerRows(benchmark::State& state) {
    auto world = busy_world();
    std::vector<EventTrackerEntry> rows;
    for (auto _ : state) {
        ws_event_tracker_rows(*world, rows);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_EventTrackerRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
