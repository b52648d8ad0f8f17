#include "support/non_regular.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace zo::test {

void plant_non_regular(NonRegular kind, const std::filesystem::path& at) {
    std::error_code ec;
    std::filesystem::remove_all(at, ec);
    std::filesystem::create_directories(at.parent_path(), ec);
    switch (kind) {
        case NonRegular::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at; break;
        case NonRegular::Folder: ASSERT_TRUE(std::filesystem::create_directory(at)) << at; break;
        case NonRegular::DanglingLink: std::filesystem::create_symlink(at.parent_path() / "no-such-target", at); break;
    }
}

bool finishes_within(std::chrono::milliseconds limit, const std::function<void()>& body,
                     const std::filesystem::path& fifo) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread worker([done, body] {
        body();
        done->set_value();
    });
    if (finished.wait_for(limit) == std::future_status::ready) {
        worker.join();
        return true;
    }
    if (!fifo.empty()) {
        // A writer end lets the blocked open return; closing it gives the reader end of file.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    if (finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        worker.join();
    } else {
        worker.detach();  // still stuck: leave it to process exit rather than hang the test run
    }
    return false;
}

}  // namespace zo::test
