#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

TEST(MappedFile, MapsWholeFilesAndOutlivesTheHandle) {
    test::TempDir dir;
    ASSERT_TRUE(write_file_atomic(dir / "data.bin", std::string_view("mapped bytes")));
    MappedFile map;
    {
        auto file = open_read_only_file(dir / "data.bin");
        ASSERT_TRUE(file);
        auto mapped = map_whole_file(*file);
        ASSERT_TRUE(mapped);
        map = std::move(*mapped);
    }  // handle closed here
    ASSERT_EQ(map.size, 12u);
    EXPECT_EQ(std::string(map.bytes().begin(), map.bytes().end()), "mapped bytes");

    MappedFile moved = std::move(map);
    EXPECT_EQ(map.data, nullptr);
    EXPECT_EQ(moved.size, 12u);
}

TEST(MappedFile, EmptyFileGivesAnEmptyViewAndFailuresCarryTheSystemText) {
    test::TempDir dir;
    ASSERT_TRUE(write_file_atomic(dir / "empty", std::string_view()));
    auto empty = map_whole_file(*open_read_only_file(dir / "empty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->data, nullptr);
    EXPECT_TRUE(empty->bytes().empty());

    auto missing = open_read_only_file(dir / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "No such file or directory");

    auto folder = open_read_only_file(dir.path);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message, "not a regular file: " + dir.path.string());
}

}  // namespace
}  // namespace zo
