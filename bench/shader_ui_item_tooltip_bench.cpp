// The item tooltip on the frame path: two tooltips a frame (the hovered item and the worn one it is
// compared with) for a socketed excellent ancient weapon with harmony, each built, wrapped at 380 px
// and measured (target: at most 50 us and 60 allocations). The frame path builds into storage kept
// between frames; the cold build, into new lists, is what the first frame of a hover costs.
// Baseline: copying the finished lines' texts and measuring each once, the least any tooltip of
// those lines must do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/heap_allocations.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TextAtlas& bench_atlas() {
    static TextAtlas* atlas = [] {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!a) std::abort();
        return new TextAtlas(std::move(*a));
    }();
    return *atlas;
}

WorldState& bench_world() {
    static WorldState* world = [] {
        auto* w = new WorldState;
        w->local_player.class_name = "Blade Knight";
        w->local_player.level = 220;
        w->local_player.strength = 400;
        w->local_player.agility = 200;
        return w;
    }();
    return *world;
}

ItemRecord bench_weapon() {
    ItemRecord it;
    it.type_id = 1001;
    it.kind = 1;
    it.display_name = "Sword of Vega";
    it.code_name = "vega_sword";
    it.equip_slot_name = "RightHand";
    it.equip_slot = 0;
    it.width = 1;
    it.height = 3;
    it.level = 11;
    it.durability = 40;
    it.max_durability = 60;
    it.option_level = 4;
    it.excellent_flags = 0x3F;
    it.ancient_set = 1;
    it.harmony = 0x35;
    it.sockets = {1, 35, 62, 254, 0};
    it.has_skill = true;
    it.has_luck = true;
    it.skill_name = "Twisting Slash";
    it.damage_min = 120;
    it.damage_max = 160;
    it.attack_speed = 30;
    it.req_level = 180;
    it.req_strength = 350;
    it.req_agility = 120;
    it.classes = {"Dark Knight", "Blade Knight", "Magic Gladiator"};
    it.sell_value = 1'250'000;
    return it;
}

ItemRecord bench_worn() {
    ItemRecord it = bench_weapon();
    it.level = 9;
    it.excellent_flags = 0x05;
    it.ancient_set = 0;
    it.harmony = 0;
    it.sockets = {};
    it.damage_min = 110;
    it.damage_max = 150;
    return it;
}

struct BenchTooltips {
    std::vector<TooltipLine> hovered;
    std::vector<TooltipLine> worn;
};

BenchTooltips bench_build(TextAtlas& atlas, const ItemRecord& item, const ItemRecord& worn, const WorldState& world) {
    BenchTooltips t;
    t.hovered = tooltip_wrap_lines(item_tooltip_lines(item, kTooltipBag, &worn, world, false), atlas, 380.0f);
    t.worn = tooltip_wrap_lines(item_tooltip_lines(worn, kTooltipEquipped, nullptr, world, false), atlas, 380.0f);
    return t;
}

void BM_TwoItemTooltips(benchmark::State& state) {
    TextAtlas& atlas = bench_atlas();
    const WorldState& world = bench_world();
    const ItemRecord item = bench_weapon();
    const ItemRecord worn = bench_worn();
    ItemTooltipStorage hovered;
    ItemTooltipStorage worn_lines;
    const auto build = [&] {
        item_tooltip_lines_into(hovered, item, kTooltipBag, &worn, world, false);
        tooltip_wrap_lines_kept(hovered, atlas, 380.0f);
        item_tooltip_lines_into(worn_lines, worn, kTooltipEquipped, nullptr, world, false);
        tooltip_wrap_lines_kept(worn_lines, atlas, 380.0f);
    };
    build();  // glyphs rasterised and storage grown once, as after the first frame
    build();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        build();
        const TooltipSize a = item_tooltip_size(atlas, hovered.lines);
        const TooltipSize b = item_tooltip_size(atlas, worn_lines.lines);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        allocations = bench::heap_allocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["lines"] = static_cast<double>(hovered.lines.size() + worn_lines.lines.size());
}
BENCHMARK(BM_TwoItemTooltips)->Unit(benchmark::kMicrosecond);

void BM_TwoItemTooltipsCold(benchmark::State& state) {
    TextAtlas& atlas = bench_atlas();
    const WorldState& world = bench_world();
    const ItemRecord item = bench_weapon();
    const ItemRecord worn = bench_worn();
    (void)bench_build(atlas, item, worn, world);  // glyphs rasterised once, as after the first frame
    uint64_t allocations = 0;
    size_t lines = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        BenchTooltips t = bench_build(atlas, item, worn, world);
        const TooltipSize a = item_tooltip_size(atlas, t.hovered);
        const TooltipSize b = item_tooltip_size(atlas, t.worn);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        lines = t.hovered.size() + t.worn.size();
        t = {};
        allocations = bench::heap_allocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_TwoItemTooltipsCold)->Unit(benchmark::kMicrosecond);

// Baseline: the same finished lines' texts copied and each measured once at its own size.
void BM_CopyAndMeasureLinesBaseline(benchmark::State& state) {
    TextAtlas& atlas = bench_atlas();
    const BenchTooltips t = bench_build(atlas, bench_weapon(), bench_worn(), bench_world());
    std::vector<const TooltipLine*> all;
    for (const auto* list : {&t.hovered, &t.worn})
        for (const TooltipLine& l : *list) all.push_back(&l);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        std::vector<std::string> copies;
        copies.reserve(all.size());
        float widest = 0.0f;
        for (const TooltipLine* l : all) {
            copies.push_back(l->text);
            widest = std::max(widest, ui_measure_text(atlas, l->semibold, l->size, copies.back()));
        }
        benchmark::DoNotOptimize(widest);
        copies = {};
        allocations = bench::heap_allocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_CopyAndMeasureLinesBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
