// Where the client's memory goes, as a player's machine without a GPU holds it: the staged client
// on two cores of the software device at 1280x720, without the validation layer, offline on the
// sample content. The resident size (with the mappings that hold it) is read at the login form
// once the world's pipelines have built behind it, at the world's first frame, through a walk in
// the world and after the windows that list skills were opened; the client's own "[GPU] memory"
// lines are printed beside it. A run of many
// minutes, so it runs only in the long entry (ZO_LONG_TESTS, ctest -L long); ZO_MEMORY_SOAK_MINUTES
// sets how long the hero walks (10 by default). Its short form, a minute in the world, runs with
// every other case: the heap is trimmed once and the client logs its GPU memory.
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// The first two processors this test may use, as a taskset list.
std::string two_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
            if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    if (cpus.empty()) return "0";
    return cpus.size() == 1 ? std::to_string(cpus[0]) : fmt::format("{},{}", cpus[0], cpus[1]);
}

// A "Name:   123 kB" field of /proc/PID/status, in bytes (0 when missing).
uint64_t status_field(int pid, const std::string& name) {
    std::ifstream in(fmt::format("/proc/{}/status", pid));
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(name + ":")) return std::strtoull(line.c_str() + name.size() + 1, nullptr, 10) * 1024;
    return 0;
}

// Resident bytes of the process's mappings, grouped: anonymous memory (the heap, thread stacks,
// and on a software device the GPU's memory and the driver's compiled shaders), then each file.
struct Mapping {
    std::string name;  // the file, or "[anon]" and the like
    uint64_t size = 0, rss = 0;
};
std::vector<Mapping> resident_mappings(int pid) {
    std::ifstream in(fmt::format("/proc/{}/smaps", pid));
    std::vector<Mapping> out;
    for (std::string line; std::getline(in, line);) {
        // A mapping's header: "start-end perms offset dev inode [path]".
        const auto dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find(' ') > dash) {
            std::istringstream head(line);
            std::string range, perms, offset, dev, inode, path;
            head >> range >> perms >> offset >> dev >> inode;
            std::getline(head, path);
            path.erase(0, path.find_first_not_of(' '));
            const uint64_t start = std::strtoull(range.c_str(), nullptr, 16);
            const uint64_t end = std::strtoull(range.c_str() + dash + 1, nullptr, 16);
            out.push_back({path.empty() ? "[anon]" : path, end - start, 0});
        } else if (line.starts_with("Rss:") && !out.empty()) {
            out.back().rss = std::strtoull(line.c_str() + 4, nullptr, 10) * 1024;
        }
    }
    return out;
}

struct Reading {
    std::string when;
    double rss = 0, anon = 0, file = 0;
};

// Prints the reading with the groups that hold it and the largest anonymous mappings.
Reading read_memory(int pid, const std::string& when) {
    Reading r{when, status_field(pid, "VmRSS") / kMiB, status_field(pid, "RssAnon") / kMiB,
              status_field(pid, "RssFile") / kMiB};
    const auto maps = resident_mappings(pid);
    std::map<std::string, uint64_t> by_name;
    std::vector<Mapping> anon;
    for (const auto& m : maps) {
        by_name[m.name.substr(m.name.rfind('/') + 1)] += m.rss;
        if (m.name.starts_with("[")) anon.push_back(m);
    }
    std::vector<std::pair<std::string, uint64_t>> groups(by_name.begin(), by_name.end());
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::sort(anon.begin(), anon.end(), [](const auto& a, const auto& b) { return a.rss > b.rss; });
    std::printf("[memory] %s: resident %.1f MiB (anonymous %.1f, files %.1f)\n", when.c_str(), r.rss, r.anon, r.file);
    for (size_t i = 0; i < groups.size() && i < 6; ++i)
        std::printf("[memory]   %-28s %8.1f MiB\n", groups[i].first.c_str(), groups[i].second / kMiB);
    for (size_t i = 0; i < anon.size() && i < 8; ++i)
        std::printf("[memory]   anonymous mapping of %8.1f MiB: %8.1f MiB resident\n", anon[i].size / kMiB,
                    anon[i].rss / kMiB);
    std::fflush(stdout);
    return r;
}

// The client's own accounting lines, as logged so far, and what it made or gave back on the way.
void print_gpu_memory_lines(const std::string& log) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("[GPU] memory") || line.find("memory given back") != std::string::npos ||
            line.find("skill effect textures") != std::string::npos)
            std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// How often the log says the heap was given back after the world's pipeline build.
size_t heap_trims(const std::string& log) {
    static const std::string kAfterBuild = "memory given back after the world's pipeline build";
    size_t trims = 0;
    for (size_t at = log.find(kAfterBuild); at != std::string::npos; at = log.find(kAfterBuild, at + 1)) ++trims;
    return trims;
}

// The hero walks back and forth over the town's ground until `until`; false when the client ended.
bool walk_in_town(ClientPlay& play, Clock::time_point until) {
    bool there = false;
    while (Clock::now() < until) {
        there = !there;
        play.click(there ? 900 : 420, there ? 250 : 430);
        play.wait_until([] { return false; }, 15s);
        if (poll_exit(*play.client)) return false;
    }
    return true;
}

// The windows that list skills or show their ranges, each opened by its key for a few seconds of
// frames and closed again: the emotes (F1), the hotkeys (F7), the helper (H), whose range ring
// is drawn on the ground, and the skill picker (S). False when the client ended.
bool open_skill_windows(ClientPlay& play) {
    for (const char* key : {"F1", "F7", "h", "s"}) {
        play.key(key);
        play.wait_until([] { return false; }, 5s);
        play.key(key);
        play.wait_until([] { return false; }, 2s);
        if (poll_exit(*play.client)) return false;
    }
    return true;
}

// The heap is given back once, a few frames after the world's pipeline build is joined, not on
// each frame it runs; the client logs its GPU memory at the account screens and at the world's
// first frame.
TEST_F(ClientPlay, AMinuteInTheWorldTrimsTheHeapOnceAndLogsTheGpuMemory) {
    stage_offline();
    launch();
    ASSERT_TRUE(wait_until([&] { return log_has("engine state installed"); }, kBootBound)) << log();
    const auto world = play_into_world("player1", "secret1", "Aldric");
    ASSERT_TRUE(world);
    EXPECT_TRUE(wait_until([&] { return log_has("[GPU] memory at the world's first frame"); }, kReactBound)) << log();
    ASSERT_TRUE(walk_in_town(*this, Clock::now() + 1min)) << log();
    print_gpu_memory_lines(log());
    EXPECT_EQ(heap_trims(log()), 1u) << log();
    EXPECT_TRUE(log_has("[GPU] memory at the account screens")) << log();
    EXPECT_EQ(quit_through_game_menu(), std::optional<int>(0));
}

TEST_F(ClientPlay, LongResidentMemoryAtTheLoginAndInTheWorld) {
    if (std::getenv("ZO_LONG_TESTS") == nullptr) GTEST_SKIP() << "a long run: ctest -L long";
    using namespace at720;
    const char* soak_env = std::getenv("ZO_MEMORY_SOAK_MINUTES");
    const int soak_minutes = soak_env ? std::max(1, std::atoi(soak_env)) : 10;
    // As a player starts it: no validation layer, whose own records would be most of what is read.
    gpu_validation = false;
    launch_prefix = {"/usr/bin/taskset", "-c", two_cores()};
    stage_offline();
    launch({{"LP_NUM_THREADS", "2"}});
    const int pid = client->pid;

    ASSERT_TRUE(wait_until([&] { return log_has("engine state installed"); }, kBootBound)) << log();
    ASSERT_TRUE(wait_for_screen("memory_login_form",
                                [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 11000; },
                                kReactBound));
    // The world's pipelines wait for the sign-in: the login form holds none of them, and no build
    // of them runs behind it.
    EXPECT_TRUE(wait_until([&] { return log_has("[GPU] memory at the account screens"); }, kReactBound)) << log();
    const Reading login = read_memory(pid, "login form, world sets not built");
    EXPECT_FALSE(log_has("World pipelines built in the background")) << log();

    const auto world = play_into_world("player1", "secret1", "Aldric");
    ASSERT_TRUE(world);
    EXPECT_TRUE(wait_until([&] { return log_has("[GPU] memory at the world's first frame"); }, kReactBound)) << log();
    const Reading first = read_memory(pid, "world, first frame");
    // Begun at the sign-in, the build ends in the world at the latest.
    EXPECT_TRUE(wait_until([&] { return log_has("World pipelines built in the background"); }, 30min))
        << "the world's pipeline build never ended\n"
        << log();

    // The hero walks back and forth over the town's ground; a reading each minute.
    std::vector<Reading> soak;
    const auto started = Clock::now();
    for (int minute = 1; minute <= soak_minutes; ++minute) {
        ASSERT_TRUE(walk_in_town(*this, started + std::chrono::minutes(minute))) << log();
        soak.push_back(read_memory(pid, fmt::format("world, {} min", minute)));
    }
    // The skill windows opened, then the walk goes on past the time the painted skill layers are
    // kept once no drawn effect reads them.
    ASSERT_TRUE(open_skill_windows(*this)) << log();
    const Reading windows = read_memory(pid, "world, after the skill windows");
    ASSERT_TRUE(walk_in_town(*this, Clock::now() + 75s)) << log();
    const Reading later = read_memory(pid, "world, 75 s after the skill windows");
    print_gpu_memory_lines(log());
    EXPECT_EQ(heap_trims(log()), 1u);

    std::printf("[memory] resident MiB: login %.1f, world first frame %.1f", login.rss, first.rss);
    for (const auto& r : soak) std::printf(", %s %.1f", r.when.c_str(), r.rss);
    std::printf(", %s %.1f, %s %.1f\n", windows.when.c_str(), windows.rss, later.when.c_str(), later.rss);
    // No growth once the town has been seen: the second half of the walk stays within 32 MiB of
    // the first half's largest reading.
    if (soak.size() >= 4) {
        double first_half = 0, second_half = 0;
        for (size_t i = 0; i < soak.size(); ++i)
            (i < soak.size() / 2 ? first_half : second_half) =
                std::max(i < soak.size() / 2 ? first_half : second_half, soak[i].rss);
        EXPECT_LE(second_half, first_half + 32.0) << "the resident size grows while the hero walks";
    }
    EXPECT_EQ(quit_through_game_menu(), std::optional<int>(0));
}

}  // namespace
}  // namespace zo::e2e
