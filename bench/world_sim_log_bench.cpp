// The message log's worst cases for eviction: 10,000 lines pushed into a full log of chat lines
// only, where a naive eviction scans all 600 lines for a system line before it drops the oldest,
// and 10,000 system lines pushed into a log of chat lines whose one system line is the newest, so
// that the line to drop is always the last one a scan would reach. The baseline pushes the same
// lines into a plain ring (a deque pushed at the back and popped at the front).
// Target: under 5 ms for the 10,000 pushes.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <utility>

#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr int kPushes = 10'000;
constexpr const char* kText = "Player: want to trade a Jewel of Bless?";

void BM_LogLineIntoFullChatLog(benchmark::State& state) {
    WorldState world;
    for (size_t i = 0; i < kMessageLogCapacity; ++i) ws_log_line(world, ChatLineKind::Chat, kText, 0, {});
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) ws_log_line(world, ChatLineKind::Party, kText, 0, {});
        benchmark::DoNotOptimize(world.message_log.back().seq);
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_LogLineIntoFullChatLog)->Unit(benchmark::kMillisecond);

void BM_SystemLineEvictsTheNewest(benchmark::State& state) {
    WorldState world;
    for (size_t i = 0; i + 1 < kMessageLogCapacity; ++i) ws_log_line(world, ChatLineKind::Chat, kText, 0, {});
    ws_log_line(world, ChatLineKind::System, kText, 0, {});
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) ws_log_line(world, ChatLineKind::System, kText, 0, {});
        benchmark::DoNotOptimize(world.message_log.back().seq);
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_SystemLineEvictsTheNewest)->Unit(benchmark::kMillisecond);

void BM_PlainRingBaseline(benchmark::State& state) {
    std::deque<ChatLine> ring;
    uint64_t seq = 1;
    const auto line = [&](ChatLineKind kind) {
        ChatLine l;
        l.text = std::string(kText);
        l.seq = seq++;
        l.kind = kind;
        return l;
    };
    for (size_t i = 0; i < kMessageLogCapacity; ++i) ring.push_back(line(ChatLineKind::Chat));
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) {
            ring.pop_front();
            ring.push_back(line(ChatLineKind::Party));
        }
        benchmark::DoNotOptimize(ring.back().seq);
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_PlainRingBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
