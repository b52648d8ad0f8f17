// The entries a reader must refuse quickly: a FIFO with no writer (a plain open blocks on it
// forever), a folder and a dangling link, planted where a regular file is expected.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace zo::test {

enum class NonRegular { Fifo, Folder, DanglingLink };

struct NonRegularCase {
    const char* name;
    NonRegular kind;
};
inline constexpr NonRegularCase kNonRegularCases[] = {
    {"fifo", NonRegular::Fifo},
    {"folder", NonRegular::Folder},
    {"dangling link", NonRegular::DanglingLink},
};

// Replaces whatever stands at `at` with an entry of that kind.
void plant_non_regular(NonRegular kind, const std::filesystem::path& at);

// Runs `body` on a thread of its own and waits at most `limit` for it. When it is still blocked
// then, the FIFO at `fifo` (if any) is opened for writing to release it, so a failing test ends
// instead of hanging; the result is false.
bool finishes_within(std::chrono::milliseconds limit, const std::function<void()>& body,
                     const std::filesystem::path& fifo = {});

}  // namespace zo::test
