#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/file_io.h"

namespace zo::test {

std::filesystem::path temp_root() {
    if (const char* env = std::getenv("ZO_TEST_TMP"); env && *env) return env;
    return ZO_TEST_TMP_DEFAULT;
}

std::filesystem::path tests_source_dir() { return ZO_TESTS_SOURCE_DIR; }

namespace {

std::string sanitize(std::string s) {
    for (char& c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) c = '_';
    }
    return s;
}
}  // namespace

TempDir::TempDir() : TempDir("") {}

TempDir::TempDir(std::string_view label) {
    static std::atomic<int> counter{0};
    std::string name;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name();
    }
    if (!label.empty()) name += "." + std::string(label);
    name = sanitize(name) + "." + std::to_string(current_process_id()) + "." + std::to_string(counter++);
    path = temp_root() / name;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Restore write bits first so read-only fixtures can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

}  // namespace zo::test
