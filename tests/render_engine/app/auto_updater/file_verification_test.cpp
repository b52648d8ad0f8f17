#include "render_engine/app/auto_updater/file_verification.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEmptyDigest = "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262";

// Byte i is (31 i + 7) mod 256: the pattern the known digests below were taken of.
std::string pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return s;
}

// Without the atomic writer's fsync: the pool test writes 200 files.
void write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    auto out = create_file_replacing(file);
    ASSERT_TRUE(out);
    ASSERT_TRUE(write_file_at(*out, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) ||
                bytes.empty());
}

unsigned __int128 mtime_of(const fs::path& file) { return file_status_nofollow(file)->mtime_unix_ns; }

TEST(FileHashing, MatchesIndependentDigests) {
    // Digests from `b3sum --num-threads 1` over files written by Python with the same pattern;
    // the sizes straddle the cache threshold and the 1 MiB switch to a mapping.
    const struct Case {
        size_t size;
        const char* digest;
    } cases[] = {
        {0, kEmptyDigest},
        {1, "448bd8dd9624154a690f8e84dc52d6f633ba7cd545c4d3c9b4e0f6a2f6fa71f4"},
        {65535, "eff44ea534b46bb60162d6c358f86d8b07a38c42c56ef9c9790707b3424bf0dc"},
        {65536, "b934806efb9e01837336c44a00b6bf58ceeda18617697d33300c2bed3cecb178"},
        {1048575, "f8ce903f3a867d7afdf75b3932af9bfe771c08d7781aec8b66132e469d59d745"},
        {1048576, "ec7c941fd6aaef5d85b287992a159da0e5a8068c000f0838c4b476c092f7d42c"},
        {1048577, "ab21c5ebfbadbb9caeede0e2fcc98d05d20e9814cedf167cc50c3fd692ec58d8"},
        {3 * 1048576 + 5, "726f527c5523cee7abf53def384762714ad09555a7b3dbe0df17cbfaf1479ccb"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const fs::path file = dir / std::to_string(c.size);
        write(file, pattern(c.size));
        const auto hashed = hash_file_blake3(file);
        ASSERT_TRUE(hashed) << error_text(hashed.error());
        EXPECT_EQ(hashed->bytes, c.size);
        EXPECT_EQ(hashed->blake3, c.digest);
    }
    const auto missing = hash_file_blake3(dir / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "open " + (dir / "missing").string() + ": No such file or directory");
}

struct Verification {
    BootProgress progress;
    std::vector<SyncEntry> entries;
    DigestCache cache;
    fs::path root;

    // Runs the pool with `threads` workers over the entries.
    std::unique_ptr<VerifyShared> run(int threads = 1) {
        auto shared = std::unique_ptr<VerifyShared>(new VerifyShared{
            progress, {}, entries, root, cache, {}, std::vector<NeedsDownloadFlag>(entries.size()),
            std::max<uint64_t>(entries.size(), 1), {}});
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back([&] { verify_worker(*shared); });
        for (auto& t : pool) t.join();
        return shared;
    }
};

TEST(Verification, ReadsOnlyWhatTheCacheCannotVouchFor) {
    test::TempDir dir;
    const std::string small = pattern(65535);
    const std::string large = pattern(65536);
    const std::string other = pattern(70000);
    const std::string wrong(64, 'e');  // a digest no file here has

    enum class Cache { None, Vouches, OffByOneNs, UpperCase };
    const struct Case {
        const char* name;
        std::string path;
        std::function<void(const fs::path&)> make;
        uint64_t size;
        std::string digest;  // what the manifest expects
        Cache cache;
        bool marked;
        uint64_t hashed;
    } cases[] = {
        {"size differs: no read", "a.bin", [&](auto& p) { write(p, small); }, 65534, wrong, Cache::None, true, 0},
        {"65,535 bytes: always read", "a.bin", [&](auto& p) { write(p, small); }, 65535, wrong, Cache::Vouches, true, 1},
        {"65,536 bytes: cache trusted", "a.bin", [&](auto& p) { write(p, large); }, 65536, wrong, Cache::Vouches, false, 0},
        {"version.json: always read", "Version.JSON", [&](auto& p) { write(p, large); }, 65536, wrong, Cache::Vouches, true, 1},
        {"mtime 1 ns off: read", "a.bin", [&](auto& p) { write(p, other); }, 70000, "", Cache::OffByOneNs, false, 1},
        {"upper-case cached digest", "a.bin", [&](auto& p) { write(p, other); }, 70000, wrong, Cache::UpperCase, false, 0},
        {"right size, wrong bytes", "a.bin", [&](auto& p) { write(p, other); }, 70000, wrong, Cache::None, true, 1},
        {"right file", "p/a.bin", [&](auto& p) { write(p, other); }, 70000, "", Cache::None, false, 1},
        {"digest in capitals", "a.bin", [&](auto& p) { write(p, other); }, 70000, "UPPER", Cache::None, false, 1},
        {"empty file", "empty", [&](auto& p) { write(p, ""); }, 0, kEmptyDigest, Cache::None, false, 1},
        {"missing", "a.bin", [](auto&) {}, 0, kEmptyDigest, Cache::None, true, 0},
        {"directory", "a.bin", [](auto& p) { fs::create_directories(p); }, 0, kEmptyDigest, Cache::None, true, 0},
        {"link to the right file", "a.bin",
         [&](auto& p) {
             write(p.parent_path() / "real", other);
             fs::create_symlink("real", p);
         },
         70000, "", Cache::None, true, 0},
        {"written before 1970: never vouched", "a.bin",
         [&](auto& p) {
             write(p, large);
             const timespec times[2] = {{-10, 0}, {-10, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
         },
         65536, wrong, Cache::Vouches, true, 1},
    };
    const std::string other_digest = [&] {
        write(dir / "probe", other);
        return hash_file_blake3(dir / "probe")->blake3;
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        const fs::path file = root.path / c.path;
        c.make(file);
        std::string digest = c.digest.empty() ? other_digest : c.digest;
        if (digest == "UPPER") digest = to_ascii_upper(other_digest);
        Verification v;
        v.root = root.path;
        v.entries = {SyncEntry{c.path, digest, c.size}};
        if (c.cache != Cache::None) {
            CachedFileHash cached{c.path, c.size, fs::exists(file) ? mtime_of(file) : 1, digest};
            if (c.cache == Cache::OffByOneNs) cached.mtimeUnixNs += 1;
            if (c.cache == Cache::UpperCase) cached.blake3 = to_ascii_upper(digest);
            v.cache[to_ascii_lower(c.path)] = cached;
        }
        const auto shared = v.run();
        EXPECT_EQ(shared->needs_download[0].value, c.marked);
        EXPECT_EQ(shared->hashed_count.load(), c.hashed);
        EXPECT_EQ(shared->finished_count.load(), 1u);
    }
}

TEST(Verification, ProgressTextEveryFourthEntryAndAtTheEnd) {
    for (const size_t n : {size_t{5}, size_t{1}}) {
        SCOPED_TRACE(n);
        test::TempDir root;
        Verification v;
        v.root = root.path;
        for (size_t i = 0; i < n; ++i) v.entries.push_back(SyncEntry{"missing" + std::to_string(i), kEmptyDigest, 1});
        const uint32_t before = v.progress.status_version.load();
        v.run();
        // Texts are set after the 4th and 5th of five entries (only the last of one): one
        // version step each, since the stage calls in between leave the text alone.
        EXPECT_EQ(v.progress.status_version.load() - before, n == 5 ? 2u : 1u);
        EXPECT_EQ(boot_status_text(v.progress).second,
                  fmt::format("Checking game files: {} of {} verified (comparing with the server, nothing is "
                              "downloaded yet)",
                              n, n));
        EXPECT_EQ(v.progress.progress_permille.load(), 150u);
        EXPECT_EQ(v.progress.stage.load(), 4);
    }
}

TEST(Verification, APoolExaminesEveryEntryOnce) {
    test::TempDir root;
    Verification v;
    v.root = root.path;
    const std::string body = pattern(70000);
    write(root / "good", body);
    const std::string digest = hash_file_blake3(root / "good")->blake3;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "f" + std::to_string(i);
        write(root / name, i % 3 == 0 ? pattern(70000 - 1) : body);
        v.entries.push_back(SyncEntry{name, digest, 70000});
    }
    const auto shared = v.run(4);
    EXPECT_EQ(shared->finished_count.load(), 200u);
    EXPECT_EQ(shared->hashed_count.load(), 133u);  // the 67 short files are marked without a read
    for (int i = 0; i < 200; ++i) EXPECT_EQ(shared->needs_download[i].value, i % 3 == 0) << i;
    EXPECT_EQ(v.progress.progress_permille.load(), 150u);

    // A quit before the start claims nothing.
    Verification quit;
    quit.root = root.path;
    quit.entries = v.entries;
    request_boot_shutdown(quit.progress);
    const auto stopped = quit.run(4);
    EXPECT_EQ(stopped->finished_count.load(), 0u);
    EXPECT_EQ(stopped->next_index.load(), 0u);
}

struct ProgressClock {
    uint64_t now = 0;
    std::function<uint64_t()> source() {
        return [this] { return now; };
    }
};

constexpr uint64_t kMs = 1'000'000;

TEST(DownloadProgressLine, FollowsTheWorkedExample) {
    BootProgress boot;
    ProgressClock clock;
    DownloadProgress context{.progress = boot, .monotonic_ns = clock.source()};
    start_download_progress(context, 10, 104857600, "");
    context.files_placed = 3;
    context.bytes_per_second = 2097152;
    report_download_progress(context, 52428800, true);
    EXPECT_EQ(boot_status_text(boot).second,
              "Downloading update: file 4 of 10 • 50.0 MB / 100.0 MB • 2.0 MB/s • 00:25 left");
    EXPECT_EQ(boot.progress_permille.load(), 540u);
    EXPECT_EQ(boot.stage.load(), 5);
}

TEST(DownloadProgressLine, ThrottlesUnlessForced) {
    BootProgress boot;
    ProgressClock clock;
    DownloadProgress context{.progress = boot, .monotonic_ns = clock.source()};
    start_download_progress(context, 2, 1000, "1.2");
    // The bar tells which report was made last: 160 + bytes * 760 / 1000.
    const auto bar = [&] { return boot.progress_permille.load(); };

    clock.now = 100 * kMs;
    report_download_progress(context, 10, false);
    EXPECT_EQ(bar(), 10u) << "within 120 ms of the start";
    clock.now = 200 * kMs;
    report_download_progress(context, 20, false);
    EXPECT_EQ(bar(), 175u);
    clock.now = 210 * kMs;
    report_download_progress(context, 30, false);
    EXPECT_EQ(bar(), 175u) << "10 ms later, not forced";
    report_download_progress(context, 30, true);
    EXPECT_EQ(bar(), 182u) << "10 ms later, forced";
    clock.now = 5 * kMs;  // a clock that went back counts as no time passed
    report_download_progress(context, 40, false);
    EXPECT_EQ(bar(), 182u);
    EXPECT_EQ(boot_status_text(boot).second, "Downloading update v1.2: file 1 of 2 • 0 KB / 1 KB • 0 KB/s");
}

TEST(DownloadProgressLine, SmoothsTheSpeedAndEstimatesTime) {
    BootProgress boot;
    ProgressClock clock;
    DownloadProgress context{.progress = boot, .monotonic_ns = clock.source()};
    start_download_progress(context, 1, 10'000'000, "");

    clock.now = 500 * kMs;
    report_download_progress(context, 1'000'000, true);
    EXPECT_DOUBLE_EQ(context.bytes_per_second, 2'000'000);  // the first sample is taken as it is
    clock.now = 600 * kMs;
    report_download_progress(context, 9'000'000, true);
    EXPECT_DOUBLE_EQ(context.bytes_per_second, 2'000'000) << "samples are at least 250 ms apart";
    clock.now = 1000 * kMs;
    report_download_progress(context, 1'500'000, true);
    EXPECT_DOUBLE_EQ(context.bytes_per_second, 0.45 * 1'000'000 + 0.55 * 2'000'000);

    // Over an hour left: hours without padding; everything placed: the file number stays capped.
    context.bytes_per_second = 1000;
    context.files_placed = 1;
    clock.now = 1100 * kMs;
    context.total_bytes = 3'725'000;
    report_download_progress(context, 0, true);
    EXPECT_EQ(boot_status_text(boot).second, "Downloading update: file 1 of 1 • 0 KB / 3.6 MB • 1 KB/s • 1:02:05 left");
    EXPECT_EQ(boot.progress_permille.load(), 160u);
    report_download_progress(context, UINT64_MAX, true);
    EXPECT_EQ(boot.progress_permille.load(), 920u);
    EXPECT_THAT(boot_status_text(boot).second, ::testing::HasSubstr("3.6 MB / 3.6 MB"));
}

TEST(DownloadProgressLine, FormatsByteSizes) {
    const struct Case {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 KB"},
        {1023, "1 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {52428800, "50.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {UINT64_MAX, "17179869184.00 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_byte_size(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace zo
