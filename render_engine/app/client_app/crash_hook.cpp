#include "render_engine/app/client_app/crash_hook.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <thread>

#include "platform/fault.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/message_box.h"

namespace zo {
namespace {

std::atomic<bool> g_tool_mode{false};

void hook_entry(const FaultReport& report) { crash_hook(report); }

// std::terminate (an exception nobody caught, a noexcept violation): no source position is known.
[[noreturn]] void terminate_entry() {
    std::string message;
    bool has_message = false;
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            message = e.what();
            has_message = true;
        } catch (...) {
        }
    }
    FaultReport report;
    report.message = message;
    report.has_message = has_message;
    report.location_known = false;
    raise_fault_report(report);
}

}  // namespace

void install_crash_hook(bool tool_mode) {
    g_tool_mode.store(tool_mode);
    set_fault_handler(&hook_entry);
    std::set_terminate(&terminate_entry);
    // Hardware faults and aborts from outside our fault path: a signal handler may only write, so
    // their report (with no source position to give) is made now.
    FaultReport no_position;
    no_position.location_known = false;
    const std::string report = std::string(kPanicReportHead) + describe_fault(no_position);
    if (auto ok = install_fatal_signal_report(kCrashReportFile, report); !ok) {
        // Those faults then end the process the system's way, without a report.
        log_line("Engine", "hardware faults go unreported: " + error_text(ok.error()));
    }
}

void crash_hook(const FaultReport& report) {
    switch (claim_fault_report()) {
        case FaultClaim::First: break;
        // A fault inside the hook itself: end now rather than deadlock.
        case FaultClaim::Again: std::abort();
        // Another thread's report is being written: it ends the process.
        case FaultClaim::Other:
            for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    std::string text(kPanicReportHead);
    text += describe_fault(report);
    write_crash_report(text);
    if (!g_tool_mode.load()) show_error_box(kCrashBoxCaption, text);
}

void write_crash_report(std::string_view text) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Replaced whole, never through a link planted at the name; a report that cannot be saved
    // still reaches the error stream, followed by why it was not saved.
    const Status saved = write_file_atomic(std::string(kCrashReportFile), bytes);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    if (!saved) {
        const std::string why = "Cannot write " + std::string(kCrashReportFile) + ": " + error_text(saved.error()) + "\n";
        std::fwrite(why.data(), 1, why.size(), stderr);
    }
    std::fflush(stderr);
}

void show_error_box(std::string_view caption, std::string_view text) {
    const auto cut = [](std::string_view s) { return s.substr(0, s.find('\0')); };
    show_message_box(MessageBoxKind::Error, cut(caption), cut(text));
}

}  // namespace zo
