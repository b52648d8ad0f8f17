// One frame of the friends and mail window's INBOX tab over inboxes of 50 and 10,000 mails, each
// with a body long enough to wrap past the lines shown: the cost must not follow the list length.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

UiState& friends_bench_ui() {
    static UiState* ui = [] {
        auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!atlas) std::abort();
        auto* state = new UiState(ui_state_create(std::move(*atlas)));
        state->auth.on_account_screens = false;
        return state;
    }();
    return *ui;
}

void BM_FriendsMailInboxFrame(benchmark::State& state) {
    UiState& ui = friends_bench_ui();
    auto world = std::make_unique<WorldState>();
    for (int64_t i = 0; i < state.range(0); ++i) {
        S6MailMessage m;
        m.mail_id = static_cast<uint64_t>(i + 1);
        m.sender = fmt::format("Sender{}", i % 97);
        m.recipient = "Hero";
        m.subject = fmt::format("Dispatch {}", i);
        m.body = std::string(200, 'w');
        for (size_t k = 7; k < m.body.size(); k += 8) m.body[k] = ' ';
        m.sent_text = "Just now";
        m.zen = i % 3 == 0 ? 1000 : 0;
        world->s6.social.inbox.push_back(std::move(m));
    }
    ui.friends_mail_open = true;
    ui.actions.friends_tab = 1;
    ui.actions.selected_mail_id = static_cast<uint64_t>(state.range(0));  // the last mail
    ui.scroll.offset[28] = static_cast<uint64_t>(state.range(0)) / 2;
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    for (auto _ : state) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_friends_mail(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, {960.0f, 540.0f});
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_FriendsMailInboxFrame)->Arg(50)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
