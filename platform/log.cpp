#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace zo {
namespace {
std::mutex g_log_mutex;
LogSink g_log_sink;
}  // namespace

void log_line(std::string_view tag, std::string_view text) {
    std::string line;
    line.reserve(tag.size() + text.size() + 4);
    line += '[';
    line += tag;
    line += "] ";
    line += text;
    std::lock_guard lock(g_log_mutex);
    if (g_log_sink) {
        g_log_sink(line);
        return;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void set_log_sink(LogSink sink) {
    std::lock_guard lock(g_log_mutex);
    g_log_sink = std::move(sink);
}

}  // namespace zo
