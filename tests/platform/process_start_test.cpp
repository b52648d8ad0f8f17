// Starting a program with an argument vector: every argument arrives as given (no shell ever
// splits or expands it), in the given folder, and a missing program is an error.
#include "platform/process_start.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

TEST(ProcessStart, ArgumentsReachTheProgramUnchangedInItsFolder) {
    test::TempDir dir;
    // /usr/bin/touch makes one file per argument, relative to its current folder.
    const std::vector<std::string> args = {"a b", "$(x)", "c;d", "*"};
    auto pid = start_detached_process("/usr/bin/touch", args, dir.path);
    ASSERT_TRUE(pid) << error_text(pid.error());
    int status = 0;
    ASSERT_EQ(::waitpid(static_cast<pid_t>(*pid), &status, 0), static_cast<pid_t>(*pid));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const std::string& a : args) EXPECT_TRUE(fs::exists(dir / a)) << a;

    auto missing = start_detached_process(dir / "no-such-program", {}, dir.path);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    // Never looked up on PATH.
    EXPECT_FALSE(start_detached_process("touch", args, dir.path));
}

TEST(ProcessStart, OutputOfAProgramIsReadUpToTheLimit) {
    // Looked up on PATH; the argument reaches printf as one word, never through a shell.
    const std::vector<std::string> args = {"%s|%s", "a b", "$(x)"};
    auto whole = run_program_for_output("printf", args, 1024);
    ASSERT_TRUE(whole) << error_text(whole.error());
    EXPECT_EQ(whole->output, "a b|$(x)");
    EXPECT_EQ(whole->exit_status, 0);
    auto cut = run_program_for_output("printf", args, 3);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->output, "a b");
    auto failing = run_program_for_output("false", {}, 16);
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->exit_status, 1);
    EXPECT_FALSE(run_program_for_output("zo-no-such-program", {}, 16));
}

TEST(ProcessStart, OwnExecutableStartsByItsAbsolutePath) {
    // This test program, asked to list no tests, starts and ends at once.
    auto pid = start_own_executable(std::vector<std::string>{"--gtest_filter=-*", "--gtest_list_tests"});
    ASSERT_TRUE(pid) << error_text(pid.error());
    int status = 0;
    ASSERT_EQ(::waitpid(static_cast<pid_t>(*pid), &status, 0), static_cast<pid_t>(*pid));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ProcessStart, NoElevationPromptHere) {
    EXPECT_FALSE(elevated_start_available());
    EXPECT_FALSE(start_elevated_process("/usr/bin/true", "", "/"));
    EXPECT_EQ(executable_file_name("ZoClient"), "ZoClient");
}

}  // namespace
}  // namespace zo
