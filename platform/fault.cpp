#include "platform/fault.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <intrin.h>
#endif

namespace zo {
namespace {
std::atomic<FaultHandler> g_handler{nullptr};

void plain_handler(const FaultReport& report) {
    const std::string text = describe_fault(report) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
}  // namespace

void set_fault_handler(FaultHandler handler) { g_handler.store(handler); }

std::string describe_fault(const FaultReport& report) {
    std::string out = "panicked at ";
    if (report.location_known) {
        out += report.location.file_name();
        out += ':';
        out += std::to_string(report.location.line());
        out += ':';
        out += std::to_string(report.location.column());
    } else {
        out += "<unknown location>";
    }
    if (report.has_message) {
        out += ":\n";
        out += report.message;
    }
    return out;
}

void raise_fault_report(const FaultReport& report) {
    FaultHandler handler = g_handler.load();
    (handler ? handler : plain_handler)(report);
    // No unwinding, no destructors, no exit handlers.
#if defined(_WIN32)
    __fastfail(7);  // FAST_FAIL_FATAL_APP_EXIT
#endif
    std::abort();
}

void raise_fault(std::string_view message, std::source_location where) {
    raise_fault_report(FaultReport{message, true, where, true});
}

void raise_fault_without_message(std::source_location where) {
    raise_fault_report(FaultReport{{}, false, where, true});
}

}  // namespace zo
