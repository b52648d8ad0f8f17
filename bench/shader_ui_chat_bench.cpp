// The chat at its heaviest steady frame: a full 600-line log of 200-character lines, the frame
// pinned, 1920 x 1080, glyphs warm; the view's sync plus the panel against the 1.0 ms budget
// (6 % of a 60 FPS frame), and against its floor: one plain measure of every line's text. The
// ratio BM_ChatSyncAndPanel / BM_MeasureAllLines is the figure to keep at or below 3. A third case
// wraps the whole log afresh, as the first frame after a filter change does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/chat/chat_panel.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& chat_bench_ui() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        auto* state = new UiState(ui_state_create(std::move(*atlas)));
        state->auth.on_account_screens = false;
        return state;
    }();
    return *ui;
}

// 200 characters of ordinary chat: words of 3 to 9 letters, some with a linked label.
std::string chat_text(uint64_t seed) {
    static const char* kWords[] = {"hello", "party", "dungeon", "tonight", "anyone", "selling", "armour",
                                   "need", "heal", "boss", "spawns", "at", "nine", "zen", "trade"};
    std::string s;
    uint64_t i = seed;
    while (s.size() < 200) {
        if (!s.empty()) s += ' ';
        s += kWords[i++ % 15];
    }
    s.resize(200);
    return s;
}

std::unique_ptr<WorldState> full_log_world() {
    auto world = std::make_unique<WorldState>();
    for (uint64_t i = 0; i < 600; ++i) {
        ChatLine l;
        l.sender = "Player" + std::to_string(i % 37);
        l.text = chat_text(i);
        l.kind = static_cast<ChatLineKind>(i % 7);
        l.seq = world->next_chat_seq++;
        ws_message_log_append(*world, std::move(l));
    }
    return world;
}

void BM_ChatSyncAndPanel(benchmark::State& state) {
    UiState& ui = chat_bench_ui();
    auto world = full_log_world();
    ui.chat_view = chat_welcome_line();
    ui.chat_view.frame_pinned = true;
    ui.chat_view.visible_lines = 60;  // as many as fit: 51 rows
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    const glm::vec2 cursor{1500.0f, 300.0f};
    // The first frame copies the log and wraps it; the loop measures the frames after it.
    chat_sync_frame(ui.chat_view, *world, 0.016f);
    ui_panel_chat(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor);
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        chat_sync_frame(ui.chat_view, *world, 0.016f);
        ui_panel_chat(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["rows"] = static_cast<double>(ui.chat_view.rows.size());
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_ChatSyncAndPanel)->Unit(benchmark::kMicrosecond);

// The floor: one plain measure of each line's display text at the log's size.
void BM_MeasureAllLines(benchmark::State& state) {
    UiState& ui = chat_bench_ui();
    auto world = full_log_world();
    std::vector<std::string> texts;
    for (const ChatLine& l : world->message_log) texts.push_back(chat_line_display_text(l));
    for (auto _ : state) {
        float total = 0.0f;
        for (const std::string& t : texts) total += ui_measure_text(ui.text_atlas, 0, 12.0f, t);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MeasureAllLines)->Unit(benchmark::kMicrosecond);

// Every line wrapped again (the frame after a filter or width change).
void BM_ChatRewrapAll(benchmark::State& state) {
    UiState& ui = chat_bench_ui();
    auto world = full_log_world();
    std::vector<std::string> texts;
    for (const ChatLine& l : world->message_log) texts.push_back(chat_line_display_text(l));
    std::string joined;
    std::vector<std::array<uint32_t, 2>> rows;
    for (auto _ : state) {
        for (const std::string& t : texts) chat_wrap_into(ui.text_atlas, 0, 12.0f, t, 288.0f, joined, rows);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ChatRewrapAll)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
