// The process-wide stop request. SIGINT, SIGTERM and SIGHUP (a terminal, a desktop session that
// ends, a service manager) become one request that every loop polls and every long wait can wake on.
// The signals are blocked and read from a signalfd: one that arrives while no loop looks (between
// the launcher's splash and the engine's window, say) waits in the kernel and is never lost. Once a
// request has been taken, the signals get their default action back, so a second one ends the
// process at once. A child process inherits the blocked signals: whatever starts one gives it an
// empty signal mask. Windows has no such signals; there only request_stop asks.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/result.h"

namespace zo {

// Blocks the three signals in the calling thread (threads started afterwards inherit that) and opens
// the descriptor they are read from; the window library is told to leave them alone. Call it first
// thing on the main thread, before any other thread starts and before the window library does.
Status install_stop_request();

// Main thread: takes a pending signal without waiting; true once a stop was requested.
bool poll_stop_request();

// Any thread: true once a stop was requested (taken by poll_stop_request, or by request_stop).
bool stop_requested();

// Asks for a stop from inside the process.
void request_stop();

// Any thread: waits up to `timeout` and returns true as soon as a stop is requested (on the main
// thread a signal wakes it directly; elsewhere, once the main thread has taken it).
bool wait_for_stop_request(std::chrono::nanoseconds timeout);

// The signal that asked; 0 before a request and for one made by request_stop.
int stop_request_signal();

// How long ago the stop was asked for: since the first stop signal came (noted as it comes, though
// the main thread may take it later), or since request_stop. None before either.
std::optional<std::chrono::nanoseconds> stop_request_age();

// Logs, under `tag`, how long the stop has taken since it was asked for ("stopped N ms after the
// stop request"): the run's last line, so a stop's own time can be checked from its log. Logs
// nothing when no stop was asked for.
void log_stop_time(std::string_view tag);

// Tests: forgets a request (the signals' blocking and dispositions are left as they are).
void reset_stop_request_for_tests();

}  // namespace zo
