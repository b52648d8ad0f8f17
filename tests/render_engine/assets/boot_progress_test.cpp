#include "render_engine/assets/boot_progress.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace zo {
namespace {

TEST(BootProgress, ProgressRulesAcrossStages) {
    struct Step {
        uint8_t stage;
        uint32_t permille;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint32_t expected;
    };
    const Case cases[] = {
        {"never backwards within stages 0..3", {{1, 600}, {1, 585}}, 600},
        {"across stages 0..3", {{2, 700}, {0, 35}}, 700},
        {"updater stage then boot", {{4, 150}, {0, 15}}, 15},
        {"boot stage then updater", {{1, 600}, {5, 40}}, 40},
        {"clamped", {{0, 5000}}, 1000},
        {"clamped under the maximum", {{1, 999}, {1, 5000}}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BootProgress p;
        EXPECT_EQ(p.progress_permille.load(), 10u);
        for (auto s : c.steps) set_boot_progress_str(p, s.stage, s.permille, "x");
        EXPECT_EQ(p.progress_permille.load(), c.expected);
        EXPECT_EQ(p.stage.load(), c.steps.back().stage);
    }
}

TEST(BootProgress, TextVersionsChangeOnlyWithTheText) {
    BootProgress p;
    set_boot_progress_str(p, 0, 15, "Mounting game archives...");
    set_boot_progress(p, 0, 20, "Mounting game archives...");
    EXPECT_EQ(boot_status_text(p), std::make_pair(1u, std::string("Mounting game archives...")));
    set_boot_progress_str(p, 0, 35, "Loading GPU shader modules...");
    EXPECT_EQ(boot_status_text(p).first, 2u);
    set_boot_progress_str(p, 0, 36, "Loading GPU shader modules..!");  // same length, other bytes
    EXPECT_EQ(boot_status_text(p).first, 3u);

    set_boot_detail_text(p, "1.2.3");
    set_boot_detail_text(p, "1.2.3");
    EXPECT_EQ(boot_detail_text(p), std::make_pair(1u, std::string("1.2.3")));
    EXPECT_EQ(boot_status_text(p).first, 3u);  // the texts have their own versions
}

TEST(BootProgress, StageChangeClearsTheStatusText) {
    BootProgress p;
    set_boot_progress_str(p, 0, 35, "Loading GPU shader modules...");
    set_boot_stage(p, 0, 40);  // same stage: text kept
    EXPECT_EQ(boot_status_text(p), std::make_pair(1u, std::string("Loading GPU shader modules...")));
    set_boot_stage(p, 9, 20);  // clamped to 7; a new stage clears the text
    EXPECT_EQ(p.stage.load(), 7);
    EXPECT_EQ(p.progress_permille.load(), 20u);
    EXPECT_EQ(boot_status_text(p), std::make_pair(2u, std::string()));
    set_boot_stage(p, 4, 20);  // already empty: no new version
    EXPECT_EQ(boot_status_text(p).first, 2u);
}

TEST(BootProgress, StageSetterKeepsTheBarFromGoingBackBelowStageFour) {
    BootProgress p;
    set_boot_stage(p, 2, 800);
    set_boot_stage(p, 2, 600);
    EXPECT_EQ(p.progress_permille.load(), 800u);
    set_boot_stage(p, 3, 700);  // another stage, still at most 3
    EXPECT_EQ(p.progress_permille.load(), 800u);
    set_boot_stage(p, 5, 600);
    EXPECT_EQ(p.progress_permille.load(), 600u);
    set_boot_stage(p, 1, 40);  // leaving an updater stage stores as given
    EXPECT_EQ(p.progress_permille.load(), 40u);
    set_boot_stage(p, 1, 1500);
    EXPECT_EQ(p.progress_permille.load(), 1000u);
}

TEST(BootProgress, StageChangeLeavesATextBehindAPoisonedLock) {
    BootProgress p;
    set_boot_progress_str(p, 0, 15, "Mounting game archives...");
    {
        std::lock_guard lock(p.status_text.mutex);
        p.status_text.poisoned = true;
    }
    set_boot_stage(p, 2, 800);
    EXPECT_EQ(p.stage.load(), 2);
    EXPECT_EQ(p.status_version.load(), 1u);
    EXPECT_EQ(p.status_text.text, "Mounting game archives...");
}

TEST(BootProgress, PoisonedLockDropsTheText) {
    BootProgress p;
    set_boot_progress_str(p, 0, 15, "Mounting game archives...");
    p.status_text.poisoned = true;
    set_boot_progress_str(p, 1, 600, "Loading skeletons...");
    EXPECT_EQ(p.stage.load(), 1);  // stage and progress still move
    EXPECT_EQ(p.progress_permille.load(), 600u);
    EXPECT_EQ(boot_status_text(p), std::make_pair(1u, std::string()));
}

TEST(BootProgress, ShutdownRequestStays) {
    BootProgress p;
    EXPECT_EQ(p.shutdown_requested.load(), 0);
    request_boot_shutdown(p);
    request_boot_shutdown(p);
    EXPECT_EQ(p.shutdown_requested.load(), 1);
}

TEST(BootProgress, ConcurrentWritersNeverMoveTheBarBack) {
    BootProgress p;
    std::atomic<bool> done{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&p, t] {
            std::mt19937 rng(t);
            for (int i = 0; i < 4000; ++i)
                set_boot_progress(p, static_cast<uint8_t>(rng() % 4), rng() % 1001, "worker " + std::to_string(rng() % 4));
        });
    std::thread reader([&] {
        uint32_t last = 0, last_version = 0;
        while (!done.load()) {
            uint32_t now = p.progress_permille.load();
            EXPECT_GE(now, last);
            last = now;
            auto [version, text] = boot_status_text(p);
            EXPECT_GE(version, last_version);
            last_version = version;
        }
    });
    for (auto& w : writers) w.join();
    done = true;
    reader.join();
    EXPECT_LE(p.progress_permille.load(), 1000u);
}

}  // namespace
}  // namespace zo
