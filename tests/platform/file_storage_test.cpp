// Writing into existing files only, the execute right for downloaded programs, canonical paths
// and free space.
#include "platform/file_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

TEST(FileStorage, OpenExistingForWritingNeverCreatesFollowsOrBlocks) {
    test::TempDir dir;
    ASSERT_TRUE(write_file_atomic(dir / "part", "0123456789"));
    {
        auto a = open_existing_for_writing(dir / "part");
        auto b = open_existing_for_writing(dir / "part");
        ASSERT_TRUE(a && b);
        const std::string x = "ab", y = "YZ";
        ASSERT_TRUE(write_file_at(*a, std::span(reinterpret_cast<const uint8_t*>(x.data()), 2), 0));
        ASSERT_TRUE(write_file_at(*b, std::span(reinterpret_cast<const uint8_t*>(y.data()), 2), 8));
        EXPECT_TRUE(sync_file_to_disk(*a));
        EXPECT_TRUE(start_file_writeback(*b, 0, 10));
    }
    auto bytes = read_file_bytes(dir / "part");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "ab234567YZ");

    EXPECT_EQ(open_existing_for_writing(dir / "missing").error().code, ENOENT);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    fs::create_symlink(dir / "part", dir / "link");
    EXPECT_FALSE(open_existing_for_writing(dir / "link"));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(open_existing_for_writing(dir / "fifo"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_FALSE(open_existing_for_writing(dir.path));
}

TEST(FileStorage, ExecutableCanonicalAndFreeSpace) {
    test::TempDir dir;
    ASSERT_TRUE(write_file_atomic(dir / "prog", "#"));
    ASSERT_EQ(::chmod((dir / "prog").c_str(), 0640), 0);
    ASSERT_TRUE(set_file_executable(dir / "prog"));
    EXPECT_EQ(fs::status(dir / "prog").permissions(), fs::perms(0750));
    EXPECT_FALSE(set_file_executable(dir.path));

    fs::create_directories(dir / "a" / "b");
    auto c = canonical_path(dir / "a" / "b" / ".." / "b" / "");
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, fs::canonical(dir / "a" / "b"));
    EXPECT_FALSE(canonical_path(dir / "none"));

    auto free_bytes = free_disk_bytes(dir.path);
    ASSERT_TRUE(free_bytes);
    EXPECT_GT(*free_bytes, 0u);
    EXPECT_FALSE(free_disk_bytes(dir / "none"));
}

}  // namespace
}  // namespace zo
