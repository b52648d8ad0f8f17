// Offline sorting of a full bag (four pages of mixed stacks and sizes) must stay under 1 ms; the
// baseline copies the same items and stable-sorts them by the sort key alone, so the ratio shows what
// the stacking and the first-fit placement add. Both copy the bag each iteration.
// The per-frame queues must not allocate once they are full: the helper meter's damage window with a
// steady stream of samples, the UI event ring and the chat bubbles (allocations are counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/support/heap_allocations.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/helper_meter.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ItemRecord make(uint32_t n, int32_t type, int32_t kind, uint16_t count, uint8_t w, uint8_t h) {
    ItemRecord item;
    item.uid = "bag-item-" + std::to_string(n);
    item.type_id = type;
    item.kind = kind;
    item.count = count;
    item.width = w;
    item.height = h;
    item.level = static_cast<uint8_t>(n % 13);
    item.location = kItemBag;
    item.slot = static_cast<uint16_t>((n * 37) % 256);
    return item;
}

// Jewel and potion stacks in several sizes, ammunition, armour of 2 x 2 and 2 x 3 and weapons of
// 1 x 3 and 2 x 4: about the 256 cells of the four pages.
std::vector<ItemRecord> full_bag() {
    std::vector<ItemRecord> items;
    uint32_t n = 0;
    for (int i = 0; i < 60; ++i) items.push_back(make(n++, 2002 + i % 3, 20, static_cast<uint16_t>(1 + i * 7 % 200), 1, 1));
    for (int i = 0; i < 40; ++i) items.push_back(make(n++, 2201 + i % 7, 22, static_cast<uint16_t>(1 + i % 90), 1, 1));
    for (int i = 0; i < 8; ++i) items.push_back(make(n++, 2101, 21, static_cast<uint16_t>(30 + i * 20), 1, 1));
    for (int i = 0; i < 12; ++i) items.push_back(make(n++, 300 + i, 12 + i % 5, 1, 2, 2));
    for (int i = 0; i < 8; ++i) items.push_back(make(n++, 400 + i, 13, 1, 2, 3));
    for (int i = 0; i < 10; ++i) items.push_back(make(n++, 100 + i, 1 + i % 9, 1, 1, 3));
    for (int i = 0; i < 4; ++i) items.push_back(make(n++, 200 + i, 3, 1, 2, 4));
    return items;
}

int category(const ItemRecord& item) {
    const int32_t k = item.kind;
    if ((item.type_id >= 2001 && item.type_id <= 2018) || k == 25) return 0;
    if (k == 19) return 1;
    if (k == 18) return 2;
    if ((k >= 1 && k <= 9) || k == 26) return 3;
    if (k >= 10 && k <= 16) return 4;
    if (k == 21) return 5;
    return 6;
}

void BM_SortFullBag(benchmark::State& state) {
    const std::vector<ItemRecord> bag = full_bag();
    WorldState world;
    for (auto _ : state) {
        world.inventory = bag;
        ws_sort_items(world, kItemBag);
        benchmark::DoNotOptimize(world.inventory.data());
    }
    state.counters["items_after"] = static_cast<double>(world.inventory.size());
}
BENCHMARK(BM_SortFullBag)->Unit(benchmark::kMicrosecond);

void BM_StableSortBaseline(benchmark::State& state) {
    const std::vector<ItemRecord> bag = full_bag();
    std::vector<ItemRecord> items;
    for (auto _ : state) {
        items = bag;
        std::stable_sort(items.begin(), items.end(), [](const ItemRecord& a, const ItemRecord& b) {
            const int ca = category(a), cb = category(b);
            if (ca != cb) return ca < cb;
            if (a.kind != b.kind) return a.kind < b.kind;
            if (a.type_id != b.type_id) return a.type_id > b.type_id;
            if (a.level != b.level) return a.level > b.level;
            return item_stack_count(a) > item_stack_count(b);
        });
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_StableSortBaseline)->Unit(benchmark::kMicrosecond);

void report_allocations(benchmark::State& state, size_t allocations) {
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a full queue allocated");
}

// 200 hits a second for the whole run: the 8-second window holds about 1,600 samples.
void BM_HelperMeterTickFullWindow(benchmark::State& state) {
    HelperSessionStats stats;
    double now = 0.0;
    const auto frame = [&] {
        now += 0.02;
        for (int i = 0; i < 4; ++i) stats.damage_samples.push_back(DamageSample{now, 150});
        ws_helper_stats_tick(stats, 0.02f, now, true);
    };
    for (int i = 0; i < 2'000; ++i) frame();  // fill the window and grow the ring once
    const uint64_t before = bench::heap_allocations();
    for (auto _ : state) frame();
    report_allocations(state, bench::heap_allocations() - before);
    benchmark::DoNotOptimize(stats.dps);
}
BENCHMARK(BM_HelperMeterTickFullWindow);

void BM_UiEventPushFullRing(benchmark::State& state) {
    WorldState world;
    for (int i = 0; i < 100; ++i) ws_push_ui_event(world, UiEvent{});
    const uint64_t before = bench::heap_allocations();
    uint8_t kind = 0;
    for (auto _ : state) {
        UiEvent event;
        event.kind = kind++;
        ws_push_ui_event(world, std::move(event));
    }
    report_allocations(state, bench::heap_allocations() - before);
}
BENCHMARK(BM_UiEventPushFullRing);

void BM_ChatBubblePushFullList(benchmark::State& state) {
    WorldState world;
    constexpr size_t kSpeakers = 17;  // one more than the list holds: every push evicts
    for (size_t i = 0; i < kSpeakers; ++i)
        ws_show_chat_bubble_plain(world, 0, false, "Speaker" + std::to_string(i), "warming up the bubble list");
    // The texts are made before counting; the pushes move them in.
    constexpr size_t kPushes = 1 << 16;
    std::vector<std::string> names;
    std::vector<std::string> texts;
    for (size_t i = 0; i < kPushes; ++i) {
        names.push_back("Speaker" + std::to_string(i % kSpeakers));
        texts.push_back("Selling Jewel of Bless, 5k each, whisper me");
    }
    size_t next = 0;
    const uint64_t before = bench::heap_allocations();
    for (auto _ : state) {
        if (next == kPushes) break;
        ws_show_chat_bubble(world, static_cast<int32_t>(next), false, std::move(names[next]), std::move(texts[next]),
                            ChatLineKind::Chat, 0);
        ++next;
    }
    report_allocations(state, bench::heap_allocations() - before);
}
BENCHMARK(BM_ChatBubblePushFullList)->Iterations(1 << 16);

}  // namespace
}  // namespace zo
