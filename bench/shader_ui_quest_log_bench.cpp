// The quest log of the quests window with 200 quests, filtered and sorted into quest order and three
// cards drawn, every iteration as each frame does. Target: under 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/quests/quest_log.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& quest_log_bench_ui() {
    static UiState* ui = [] {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!a) std::abort();
        return new UiState(ui_state_create(std::move(*a)));
    }();
    return *ui;
}

void BM_QuestLogFrame(benchmark::State& state) {
    UiState& ui = quest_log_bench_ui();
    auto world = std::make_unique<WorldState>();
    const char* categories[] = {"DAILY", "BOUNTY", "MILESTONE", "MAIN STORY", "INVASION"};
    for (uint32_t i = 0; i < 200; ++i) {
        QuestRecord q;
        q.quest_id = 1000 + (i * 7919) % 997;
        q.category = categories[i % 5];
        q.title = "Hunt the beasts of the valley " + std::to_string(i);
        q.objective = "Defeat 40 monsters in the valley";
        q.description = "A long description of what to do that breaks onto a second line of the card here.";
        q.map_name = i % 2 ? "LostTower" : "Ithmar";
        q.map_number = static_cast<int16_t>(i % 4);
        q.target_x = static_cast<uint8_t>(i);
        q.target_y = 40;
        q.progress = i % 41;
        q.target_count = 40;
        q.completed = i % 13 == 0;
        q.pass_xp_reward = 150;
        q.zen_reward = 12'500;
        q.quest_number_b = static_cast<int16_t>(i % 9);
        world->quests.push_back(q);
    }
    ui.auth.on_account_screens = false;
    ui.tracked_quests_set = true;
    ui.tracked_quest_ids = {1000, 1007, 1014};
    ui.actions.quest_tab = static_cast<uint8_t>(state.range(0));
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        ui_draw_quest_log(ui, quads, regions, 944.0f, 0.0f, *world, {1000.0f, 200.0f});
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_QuestLogFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
