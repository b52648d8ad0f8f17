// Progression and content data against their budgets:
// - the master tree document parsed once (budget 10 ms, at least 26 MB/s), beside nlohmann::json
//   parsing the same bytes as the baseline (report the ratio of the two times);
// - the 28 vector icons rasterised into an atlas (budget 150 ms for all of them);
// - a guild emblem from a 1024 x 1024 picture (budget 30 ms);
// - one reliquary frame with six cases and sixteen drops (budget 100 us);
// - one full master tree frame of the built-in catalog with a node hovered (budget 0.5 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/guild_emblem_raster.h"
#include "shader_ui/panels/inline_icons.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/master_tree_catalog.h"
#include "shader_ui/panels/master_tree_ui/master_tree_window.h"
#include "shader_ui/panels/reliquary_ui.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

void BM_MasterTreeParse(benchmark::State& state) {
    const auto doc = master_tree_document();
    for (auto _ : state) {
        MasterSkillTreeCatalog c = master_tree_catalog_parse(doc);
        if (c.skills.size() != 282) state.SkipWithError("the built-in document fell back");
        benchmark::DoNotOptimize(c);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_MasterTreeParse)->Unit(benchmark::kMillisecond);

void BM_MasterTreeParse_NlohmannBaseline(benchmark::State& state) {
    const auto doc = master_tree_document();
    for (auto _ : state) {
        auto j = nlohmann::json::parse(doc.begin(), doc.end());
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_MasterTreeParse_NlohmannBaseline)->Unit(benchmark::kMillisecond);

void BM_InlineIcons28(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TextAtlas atlas = ui_atlas_blank();
        state.ResumeTiming();
        catalog_register_resource_icons(atlas);
        catalog_register_palette_icons(atlas);
        benchmark::DoNotOptimize(atlas.regions.size());
    }
}
BENCHMARK(BM_InlineIcons28)->Unit(benchmark::kMillisecond);

void BM_GuildEmblemFrom1024(benchmark::State& state) {
    RgbaImage src{1024, 1024, std::vector<uint8_t>(1024 * 1024 * 4)};
    for (size_t i = 0; i < src.pixels.size(); ++i) src.pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    for (auto _ : state) {
        RgbaImage out = guild_logo_rasterize(src);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}
BENCHMARK(BM_GuildEmblemFrom1024)->Unit(benchmark::kMillisecond);

void BM_ReliquaryFrame(benchmark::State& state) {
    auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    if (!atlas) {
        state.SkipWithError("no atlas");
        return;
    }
    auto ui = std::make_unique<UiState>(ui_state_create(std::move(*atlas)));
    auto world = std::make_unique<WorldState>();
    for (uint8_t c = 0; c < 6; ++c) {
        S6ReliquaryCase rc;
        rc.case_index = c;
        rc.case_name = "Dodiduzer Socket Case";
        rc.price = 2400;
        rc.currency = c % 2;
        for (int d = 0; d < 16; ++d) {
            S6CaseReward r;
            r.reward_name = "Bundle of Bless (x10)";
            r.reward_u16_a = 1605;
            r.rarity = static_cast<uint8_t>(d % 4);
            r.reward_i32_a = 2209;
            rc.rewards.push_back(r);
        }
        world->s6.reliquary.cases.push_back(rc);
    }
    ui->reliquary_open = true;
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    const UiRect win = reliquary_window_rect(1920, 1080);
    const glm::vec2 cursor{win.x + 30.0f, win.y + 460.0f};  // over a drop: the detail card draws too
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui->top_layer_quads.clear();
        ui->item_icon_queue.clear();
        ui_panel_reliquary(*ui, quads, regions, blockers, 1920, 1080, *world, cursor);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_ReliquaryFrame)->Unit(benchmark::kMicrosecond);

void BM_MasterTreeFrame(benchmark::State& state) {
    auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    if (!atlas) {
        state.SkipWithError("no atlas");
        return;
    }
    auto ui = std::make_unique<UiState>(ui_state_create(std::move(*atlas)));
    auto world = std::make_unique<WorldState>();
    world->local_player.class_code = 1;
    world->s6.master_awakened = true;
    world->s6.master_cache.master_points = 40;
    world->s6.available_points = 40;
    // Every other node of the class invested, half of them past the rank requirement.
    const auto list = master_tree_class_list(master_tree_catalog(), 1);
    for (size_t i = 0; i < list.size(); i += 2)
        world->s6.invested_nodes.push_back({list[i]->skillId, static_cast<uint8_t>(i % 4 == 0 ? 10 : 3)});
    ui->master_tree_open = true;
    ui->auth.on_account_screens = false;
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    // Find a node to hover from one drawn frame.
    ui_panel_master_tree_window(*ui, quads, regions, blockers, 1920, 1080, *world, {0.0f, 0.0f});
    glm::vec2 cursor{0.0f, 0.0f};
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::MasterTreeSelect) cursor = {r.x + 2.0f, r.y + 2.0f};
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui->top_layer_quads.clear();
        ui_panel_master_tree_window(*ui, quads, regions, blockers, 1920, 1080, *world, cursor);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["nodes"] = static_cast<double>(list.size());
}
BENCHMARK(BM_MasterTreeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
