#include "platform/fault.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <intrin.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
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

#if !defined(_WIN32)
namespace {

std::atomic<long> g_claimer{0};  // thread id of the thread reporting a fault; 0 while none does
static_assert(std::atomic<long>::is_always_lock_free, "read from signal handlers");

// What the signal handler writes, made before any signal can arrive; never freed, so a handler
// running during a later install still reads valid memory.
struct SignalReport {
    std::string path;
    std::string temp_path;  // written first, then renamed over `path`: made before any signal
    std::string text;
};
std::atomic<const SignalReport*> g_signal_report{nullptr};

struct FatalSignal {
    int number;
    const char* name;
};
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV (invalid memory access)"},
    {SIGBUS, "SIGBUS (bus error)"},
    {SIGFPE, "SIGFPE (arithmetic fault)"},
    {SIGILL, "SIGILL (illegal instruction)"},
    {SIGABRT, "SIGABRT (abort)"},
};

void write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        data += w;
        n -= static_cast<size_t>(w);
    }
}

// "<signal> at address 0x<16 hex digits>\n" into `out`, with only stack memory.
size_t signal_line(int sig, const siginfo_t* info, char* out, size_t cap) {
    const char* name = "unknown signal";
    for (const auto& s : kFatalSignals) {
        if (s.number == sig) name = s.name;
    }
    size_t n = 0;
    const auto put = [&](const char* text) {
        while (*text && n + 1 < cap) out[n++] = *text++;
    };
    put(name);
    // Only a fault the kernel raised has an address; abort() and kill() have none.
    if (info && info->si_code > 0 && sig != SIGABRT) {
        put(" at address 0x");
        auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
        for (int shift = 60; shift >= 0; shift -= 4) {
            const char digit[2] = {"0123456789abcdef"[(addr >> shift) & 0xF], 0};
            put(digit);
        }
    }
    put("\n");
    return n;
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
    const int saved_errno = errno;
    switch (claim_fault_report()) {
        case FaultClaim::Other:
            // Another thread is reporting; it ends the process.
            for (;;) ::pause();
        case FaultClaim::Again:
            break;  // a fault inside the report itself: end without a second one
        case FaultClaim::First:
            if (const SignalReport* report = g_signal_report.load()) {
                char line[128];
                const size_t n = signal_line(sig, info, line, sizeof line);
                // Replaced whole and never written through a link: a fresh temporary file (a
                // stale one or a link at its name is unlinked first), renamed over the report.
                ::unlink(report->temp_path.c_str());
                const int fd = ::open(report->temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      0666);
                if (fd >= 0) {
                    write_all(fd, line, n);
                    write_all(fd, report->text.data(), report->text.size());
                    ::close(fd);
                    if (::rename(report->temp_path.c_str(), report->path.c_str()) != 0)
                        ::unlink(report->temp_path.c_str());
                }
                write_all(STDERR_FILENO, line, n);
                write_all(STDERR_FILENO, report->text.data(), report->text.size());
                write_all(STDERR_FILENO, "\n", 1);
            }
            break;
    }
    // The system's own ending: the default action, and the signal once more.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
    errno = saved_errno;
}

long current_thread_id() { return static_cast<long>(::syscall(SYS_gettid)); }

}  // namespace

FaultClaim claim_fault_report() {
    const long self = current_thread_id();
    long expected = 0;
    if (g_claimer.compare_exchange_strong(expected, self)) return FaultClaim::First;
    return expected == self ? FaultClaim::Again : FaultClaim::Other;
}

SignalStack make_signal_stack() {
    SignalStack stack;
    const long system_size = ::sysconf(_SC_SIGSTKSZ);
    const size_t size = (system_size > 0 ? static_cast<size_t>(system_size) : 0) + (64u << 10);
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return stack;  // the thread simply runs without one
    stack_t ss{};
    ss.ss_sp = memory;
    ss.ss_size = size;
    if (::sigaltstack(&ss, nullptr) != 0) {
        ::munmap(memory, size);
        return stack;
    }
    stack.memory = memory;
    stack.size = size;
    return stack;
}

SignalStack::~SignalStack() {
    if (!memory) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(memory, size);
}

Status install_fatal_signal_report(std::string_view report_path, std::string_view report_text) {
    g_signal_report.store(
        new SignalReport{std::string(report_path), std::string(report_path) + ".tmp", std::string(report_text)});
    // The installing thread (the main thread) keeps its stack for the life of the process.
    static SignalStack main_stack = make_signal_stack();
    struct sigaction sa {};
    sa.sa_sigaction = on_fatal_signal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (const auto& s : kFatalSignals) {
        if (::sigaction(s.number, &sa, nullptr) != 0) {
            return make_error(std::string("cannot handle ") + s.name + ": " + std::generic_category().message(errno));
        }
    }
    return {};
}
#endif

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
