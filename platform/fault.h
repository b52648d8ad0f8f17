// Unexpected internal faults: a broken invariant ends the process through one installed handler.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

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

}  // namespace zo
