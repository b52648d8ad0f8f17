// Fresh folders for tests, inside the build tree (never the source tree).
#pragma once

#include <filesystem>
#include <string_view>

namespace zo::test {

// The folder every test writes under: $ZO_TEST_TMP, else the build folder's test_tmp (fixed when
// the tests are built, so never a folder relative to where they run).
std::filesystem::path temp_root();

// The tests' own source folder, where their fixture files are.
std::filesystem::path tests_source_dir();

// A new empty folder named after the running test; removed when the object goes away.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    explicit TempDir(std::string_view label);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(std::string_view name) const { return path / name; }
};

}  // namespace zo::test
