// A bench ratio kept as a guard: the counter, and the run's label saying whether it held, so a
// regression reads as FAIL in the output without comparing figures by hand.
#pragma once

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <optional>
#include <string>

namespace zo::bench {

inline bool ratio_guard_holds(double ratio, double limit) { return ratio <= limit; }

// `target`: where the guard is a recorded figure short of the ratio's target, the target, named
// beside the guard with whether the run reached it.
inline void report_ratio_guard(benchmark::State& state, const std::string& counter, double ratio, double limit,
                               std::optional<double> target = std::nullopt) {
    state.counters[counter] = ratio;
    const bool holds = ratio_guard_holds(ratio, limit);
    std::string label = fmt::format("{} {:.2f} {} guard {:.2f}: {}", counter, ratio, holds ? "<=" : ">", limit,
                                    holds ? "pass" : "FAIL");
    if (target) label += fmt::format("; target {:.2f}: {}", *target, ratio <= *target ? "met" : "not met");
    state.SetLabel(label);
}

}  // namespace zo::bench
