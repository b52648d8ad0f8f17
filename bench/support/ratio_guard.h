// A bench ratio kept as a guard: the counter, and the run's label saying whether it held, so a
// regression reads as FAIL in the output without comparing figures by hand.
#pragma once

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

namespace zo::bench {

inline bool ratio_guard_holds(double ratio, double limit) { return ratio <= limit; }

inline void report_ratio_guard(benchmark::State& state, const std::string& counter, double ratio, double limit) {
    state.counters[counter] = ratio;
    const bool holds = ratio_guard_holds(ratio, limit);
    state.SetLabel(fmt::format("{} {:.2f} {} guard {:.1f}: {}", counter, ratio, holds ? "<=" : ">", limit,
                               holds ? "pass" : "FAIL"));
}

}  // namespace zo::bench
