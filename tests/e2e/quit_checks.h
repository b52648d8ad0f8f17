// What a quit by the client's own menus must leave, as a signal's stop does: the process ended
// within a second of the input, with status 0, no crash report, the single-client lock free, no
// message box and the shutdown's last log line.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>

#include "e2e/play_fixture.h"

namespace zo::e2e {

// From the input's delivery to the X server to the process's end: 1 s in a normal build on a
// quiet machine, scaled by the build's factor and by how much other work held the reference
// workload back right after the quit. The clock starts once xdotool has handed the event over, so
// its own start-up on a loaded machine is not counted.
inline constexpr std::chrono::duration<double> kQuitTarget = 1s;

// Delivers the quitting input (`deliver`, named `how`) and waits for the run to end.
template <class Deliver>
void expect_quick_clean_quit(ClientPlay& run, Deliver&& deliver, const char* how) {
    const std::optional<double> build = checked_build_factor();
    ASSERT_TRUE(build) << "the reference workload did not run";
    deliver();
    const auto delivered = Clock::now();
    const auto status =
        run.wait_exit(std::chrono::duration_cast<Clock::duration>(kQuitTarget * *build * kHangTargets));
    const double seconds = std::chrono::duration<double>(Clock::now() - delivered).count();
    ASSERT_TRUE(status) << "still running " << seconds << " s after the quit\n" << run.log();
    const std::optional<LoadedFactor> factor = factor_under_load_now();
    ASSERT_TRUE(factor) << "the reference workload did not run";
    const std::chrono::duration<double> target = kQuitTarget * factor->factor;
    std::printf("[quit] %s: ended %.3f s after the input, of its %.2f s (1 s x %.2f: build %.2f, load %.2f)\n", how,
                seconds, target.count(), factor->factor, factor->build, factor->load);
    EXPECT_LE(seconds, target.count()) << run.log();
    EXPECT_EQ(*status, 0) << run.log();
    EXPECT_EQ(read_text_file(run.run_dir / "crash.txt"), kOldCrashReport) << "a quit is no crash";
    EXPECT_TRUE(run.lock_is_free()) << "the single-client lock outlived the run";
    EXPECT_TRUE(run.boxes_shown().empty()) << run.log();
    // The shutdown ran in order and the log holds its last line.
    EXPECT_TRUE(run.log_has("frames presented in")) << run.log();
    run.expect_no_validation_message();
}

}  // namespace zo::e2e
