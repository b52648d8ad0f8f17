#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/secret_store.h"
#include "support/non_regular.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

TEST(FileIo, AtomicWriteReplacesTargetAndLeavesNoTemporary) {
    test::TempDir dir;
    const auto target = dir / "settings.json";
    ASSERT_TRUE(write_file_atomic(target, std::string_view("first")));
    ASSERT_TRUE(write_file_atomic(target, std::string_view("second"), {.mode = 0600}));
    EXPECT_EQ(*read_file_text(target), "second");
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
    struct stat st{};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The one opener refuses what is not a regular file, naming the path, and never waits on a FIFO.
TEST(FileIo, ReadersRefuseNonRegularFilesAtOnce) {
    test::TempDir dir;
    for (const auto& c : test::kNonRegularCases) {
        SCOPED_TRACE(c.name);
        const auto at = dir / "settings.json";
        test::plant_non_regular(c.kind, at);
        Result<std::vector<uint8_t>> bytes = std::vector<uint8_t>{};
        Result<ReadOnlyFile> file;
        EXPECT_TRUE(test::finishes_within(std::chrono::seconds(1), [&] {
            bytes = read_file_bytes(at);
            file = open_read_only_file(at);
        }, at));
        ASSERT_FALSE(bytes);
        ASSERT_FALSE(file);
        if (c.kind == test::NonRegular::DanglingLink) {
            EXPECT_EQ(file.error().message, "No such file or directory");
        } else {
            EXPECT_EQ(file.error().message, "not a regular file: " + at.string());
            EXPECT_EQ(bytes.error().message, file.error().message);
        }
    }
}

// Files whose size the system reports as 0 (those under /proc) are read to their end.
TEST(FileIo, ReadsPastAZeroSizeAndStopsAtTheCap) {
    auto status = read_file_text("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Umask:"), std::string::npos);
    EXPECT_FALSE(read_file_text("/proc/self/status", 16)) << "one byte over the cap fails";
}

// A planted link or a stale file at the temporary name is replaced, never written through, and
// the rename replaces a link at the target itself.
TEST(FileIo, AtomicWriteNeverWritesThroughLinks) {
    test::TempDir dir;
    const auto target = dir / "a.json";
    ASSERT_TRUE(write_file_atomic(dir / "victim1", std::string_view("one")));
    ASSERT_TRUE(write_file_atomic(dir / "victim2", std::string_view("two")));
    std::filesystem::create_symlink(dir / "victim1", dir / "a.json.tmp");
    std::filesystem::create_symlink(dir / "victim2", target);
    ASSERT_TRUE(write_file_atomic(target, std::string_view("new"), {.mode = 0640}));
    EXPECT_EQ(*read_file_text(dir / "victim1"), "one");
    EXPECT_EQ(*read_file_text(dir / "victim2"), "two");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
    EXPECT_EQ(*read_file_text(target), "new");
    struct stat st{};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_TRUE(write_file_atomic(dir / "a.json.tmp", std::string_view("stale")));
    ASSERT_TRUE(write_file_atomic(target, std::string_view("newer")));
    EXPECT_EQ(*read_file_text(target), "newer");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.json.tmp"));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << "without a mode the umask decides, as for any new file";

    // In place without following links: a link at the name is refused, its target untouched.
    std::filesystem::remove(target);
    std::filesystem::create_symlink(dir / "victim2", target);
    const uint8_t b[1] = {'x'};
    EXPECT_FALSE(write_file_in_place(target, b, 0600, /*follow_links=*/false));
    EXPECT_EQ(*read_file_text(dir / "victim2"), "two");
}

TEST(FileIo, FailedAtomicWriteKeepsTheOldFile) {
    test::TempDir dir;
    const auto target = dir / "a.txt";
    ASSERT_TRUE(write_file_atomic(target, std::string_view("keep")));
    // A folder where the temporary file should go makes the write fail.
    std::filesystem::create_directory(dir / "a.txt.tmp");
    EXPECT_FALSE(write_file_atomic(target, std::string_view("lost")));
    EXPECT_EQ(*read_file_text(target), "keep");
}

TEST(FileIo, ReadRespectsSizeCapAndExclusiveCreateRefusesLinks) {
    test::TempDir dir;
    ASSERT_TRUE(write_file_atomic(dir / "big", std::string(100, 'x')));
    EXPECT_FALSE(read_file_bytes(dir / "big", 99));
    EXPECT_EQ(read_file_bytes(dir / "big", 100)->size(), 100u);
    EXPECT_FALSE(read_file_bytes(dir / "missing"));

    std::filesystem::create_symlink(dir / "big", dir / "link");
    const uint8_t b[1] = {1};
    EXPECT_FALSE(create_file_exclusive(dir / "link", b));
    EXPECT_EQ(read_file_bytes(dir / "big")->size(), 100u) << "the link's target is untouched";
    EXPECT_TRUE(create_file_exclusive(dir / "new", b));
    EXPECT_FALSE(create_file_exclusive(dir / "new", b));
}

TEST(SecretStore, SealsWithAPrivateKeyFileAndRejectsTampering) {
    test::TempDir dir;
    const std::string secret = "hunter2 \xC3\xA9";
    auto sealed = seal_with_user_key(dir.path, {reinterpret_cast<const uint8_t*>(secret.data()), secret.size()});
    ASSERT_TRUE(sealed);
    struct stat st{};
    ASSERT_EQ(stat((dir.path / kSecretKeyFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto opened = open_with_user_key(dir.path, *sealed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::string(opened->begin(), opened->end()), secret);

    auto tampered = *sealed;
    tampered.back() ^= 1;
    EXPECT_FALSE(open_with_user_key(dir.path, tampered));
    test::TempDir other;
    EXPECT_FALSE(open_with_user_key(other.path, *sealed)) << "no key in that folder";
}

}  // namespace
}  // namespace zo
