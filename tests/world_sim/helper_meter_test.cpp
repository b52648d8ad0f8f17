#include "world_sim/helper_meter.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

void run(HelperSessionStats& s, double from, double to, double step = 0.05) {
    for (double t = from + step; t <= to + 1e-9; t += step)
        ws_helper_stats_tick(s, static_cast<float>(step), t, true);
}

TEST(HelperMeter, DamagePerSecondOverTheWindow) {
    HelperSessionStats s;
    ws_helper_stats_tick(s, 0.0f, 0.0, true);
    s.damage_samples.push_back({0.5, 2'000});
    s.damage_samples.push_back({1.5, 4'000});
    run(s, 0.0, 2.0);
    EXPECT_EQ(s.dps, 3'000u) << "6,000 in the first 2 s";

    HelperSessionStats late;
    ws_helper_stats_tick(late, 0.0f, 0.0, true);
    run(late, 0.0, 20.0);
    late.damage_samples.push_back({15.0, 2'000});
    late.damage_samples.push_back({15.5, 4'000});
    ws_helper_stats_tick(late, 0.0f, 20.0, true);
    EXPECT_EQ(late.dps, 750u) << "divided by the 8 s window";
    EXPECT_EQ(late.peak_dps, 750u);

    ws_helper_stats_tick(late, 0.0f, 23.0, true);
    EXPECT_EQ(late.damage_samples.size(), 2u) << "a sample exactly 8 s old stays";
    ws_helper_stats_tick(late, 0.0f, 23.01, true);
    EXPECT_EQ(late.damage_samples.size(), 1u);
    EXPECT_EQ(late.dps, 500u);
    EXPECT_EQ(late.peak_dps, 750u);
}

TEST(HelperMeter, RatesAndTimeToGoal) {
    HelperSessionStats s;
    s.running = true;
    s.session_seconds = 0.5;
    s.exp_gained = 1'000;
    EXPECT_EQ(ws_helper_stats_exp_per_hour(s), 0u);
    EXPECT_EQ(ws_helper_stats_eta_secs(s, 500), std::nullopt);
    EXPECT_EQ(ws_helper_stats_eta_secs(s, 0), 0u);

    s.session_seconds = 1'800;
    EXPECT_EQ(ws_helper_stats_exp_per_hour(s), 2'000u);
    EXPECT_EQ(ws_helper_stats_eta_secs(s, 500), 900u);
    s.zen_gained = -5;
    EXPECT_EQ(ws_helper_stats_zen_per_hour(s), 0u);
    s.exp_gained = 0;
    EXPECT_EQ(ws_helper_stats_eta_secs(s, 500), std::nullopt) << "no rate";
    s.exp_gained = INT64_MAX;
    s.session_seconds = 1.0;
    EXPECT_EQ(ws_helper_stats_exp_per_hour(s), UINT64_MAX) << "saturates";
}

TEST(HelperMeter, SessionsStartFreezeAndReset) {
    HelperSessionStats s;
    ws_helper_stats_tick(s, 0.05f, 1.0, true);
    s.kills = 4;
    s.exp_gained = 90;
    ws_helper_stats_tick(s, 0.05f, 1.05, false);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.kills, 4u) << "figures stay on display when the helper stops";
    ws_helper_stats_tick(s, 0.05f, 1.10, true);
    EXPECT_EQ(s.kills, 0u) << "a new session starts from zero";
    EXPECT_FLOAT_EQ(static_cast<float>(s.session_seconds), 0.05f);

    s.kills = 3;
    s.damage_samples.push_back({1.1, 10});
    ws_helper_stats_reset(s);
    EXPECT_TRUE(s.running) << "a reset keeps the session going";
    EXPECT_EQ(s.kills, 0u);
    EXPECT_TRUE(s.damage_samples.empty());
    EXPECT_EQ(s.session_seconds, 0.0);
}

}  // namespace
}  // namespace zo
