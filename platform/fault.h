// Unexpected internal faults: a broken invariant ends the process through one installed handler.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zo {

struct FaultReport {
    std::string_view message;    // empty when has_message is false
    bool has_message = false;
    std::source_location location;
    bool location_known = true;  // false for faults the runtime raises without a source position
};

// Runs on the faulting thread; the process ends when it returns.
using FaultHandler = void (*)(const FaultReport& report);

// Replaces the process-wide handler; nullptr restores the plain one (a line on standard error).
void set_fault_handler(FaultHandler handler);

// Reports the fault to the handler, then ends the process at once, without unwinding.
[[noreturn]] void raise_fault(std::string_view message,
                              std::source_location where = std::source_location::current());
[[noreturn]] void raise_fault_without_message(
    std::source_location where = std::source_location::current());
[[noreturn]] void raise_fault_report(const FaultReport& report);

// "panicked at file:line:column", then ":\n" and the message when there is one.
std::string describe_fault(const FaultReport& report);

// Which thread reports a fault. The first thread to claim does; a later fault on that same
// thread (inside its own report) gets Again, any other thread Other and should wait for the
// first to end the process. Async-signal-safe.
enum class FaultClaim { First, Again, Other };
FaultClaim claim_fault_report();

// Hardware faults and aborts that bypass raise_fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
// on any thread. The handler runs on the thread's alternate signal stack, so a stack overflow is
// reported too. When it claims the report it replaces `report_path` with a first line naming the
// signal and the faulting address followed by `report_text`, and writes the same and a line
// break to standard error; then it restores the default action and raises the signal again, so
// the exit status and any core dump stay the system's. Both texts are copied now: the handler
// itself only writes a temporary file beside the report and renames it over the report.
Status install_fatal_signal_report(std::string_view report_path, std::string_view report_text);

// The calling thread's alternate signal stack, set while the object lives; the named-thread
// helper gives each thread it starts one.
struct SignalStack {
    void* memory = nullptr;
    size_t size = 0;
    SignalStack() = default;
    SignalStack(SignalStack&& other) noexcept : memory(other.memory), size(other.size) { other.memory = nullptr; }
    SignalStack& operator=(SignalStack&&) = delete;
    SignalStack(const SignalStack&) = delete;
    ~SignalStack();
};
SignalStack make_signal_stack();

}  // namespace zo
