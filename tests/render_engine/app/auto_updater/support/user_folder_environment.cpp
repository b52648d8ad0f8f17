// Points this test program's per-user settings folder into the build's test_tmp, so the updater
// log and the fallback records never touch the real home folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "support/temp_dir.h"

namespace zo::test {
namespace {

struct UserFolderEnvironment : ::testing::Environment {
    std::unique_ptr<TempDir> home;
    void SetUp() override {
        home = std::make_unique<TempDir>("user_folder");
        // Runs before any test starts a thread, so nothing reads the environment meanwhile.
        ::setenv("LOCALAPPDATA", home->path.c_str(), 1);
        ::unsetenv("USERPROFILE");
    }
    void TearDown() override { home.reset(); }
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new UserFolderEnvironment);

}  // namespace
}  // namespace zo::test
