#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/secret_store.h"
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
