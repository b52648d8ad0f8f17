// A striped file hashed in file order while its stripes land: the digest is the whole file's
// whatever order they land in, the hash moves as far as the landed bytes reach, and anything it
// cannot follow is hashed whole at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "render_engine/app/auto_updater/download_worker.h"
#include "render_engine/app/auto_updater/http_client.h"
#include "support/temp_dir.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> pattern_bytes(size_t n) {
    std::vector<uint8_t> out(n);
    uint32_t x = 7;
    for (uint8_t& b : out) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

struct Stripe {
    uint64_t offset, length;
};

// A part file of `content.size()` bytes whose listed stripes start zeroed (the bytes between them
// are written at once, as a pack delta's reused spans are) and land one by one.
struct StripedPart {
    test::TempDir dir;
    std::vector<uint8_t> content;
    std::shared_ptr<FileJob> file = std::make_shared<FileJob>();
    std::vector<DownloadJob> jobs;
    std::optional<WritableFile> out;

    StripedPart(std::vector<uint8_t> bytes, const std::vector<Stripe>& stripes) : content(std::move(bytes)) {
        file->part_path = dir / "f.bin.update_part";
        auto created = create_shared_part_file(file->part_path, content.size());
        EXPECT_TRUE(created);
        out = std::move(*created);
        std::vector<bool> in_stripe(content.size(), false);
        for (const Stripe& s : stripes) {
            jobs.push_back(DownloadJob{file, s.offset, s.length, 0});
            for (uint64_t i = s.offset; i < s.offset + s.length && i < content.size(); ++i) in_stripe[i] = true;
        }
        for (size_t i = 0; i < content.size();) {
            size_t end = i;
            while (end < content.size() && in_stripe[end] == in_stripe[i]) ++end;
            if (!in_stripe[i]) {
                EXPECT_TRUE(part_write_all_at(*out, std::span(content).subspan(i, end - i), i));
            }
            i = end;
        }
        file->remaining = jobs.size();
        begin_stripe_hashing(*file, content.size(), jobs);
    }

    void land(size_t k) {
        const DownloadJob& job = jobs[k];
        ASSERT_TRUE(part_write_all_at(*out, std::span(content).subspan(job.offset, job.length), job.offset));
        note_stripe_landed(*file, job);
    }

    std::string whole_digest() const { return blake3_hex(blake3_hash(content)); }
};

TEST(StripeHashing, DigestIsTheWholeFileWhateverTheLandingOrder) {
    constexpr uint64_t kStripe = 300'000;  // several read chunks, not a multiple of them
    const size_t size = 4 * kStripe + 12'345;
    struct Case {
        const char* name;
        std::vector<Stripe> stripes;
        std::vector<size_t> order;
    };
    const Case cases[] = {
        {"in order", {{0, kStripe}, {kStripe, kStripe}, {2 * kStripe, kStripe}, {3 * kStripe, kStripe}, {4 * kStripe, 12'345}},
         {0, 1, 2, 3, 4}},
        {"last first", {{0, kStripe}, {kStripe, kStripe}, {2 * kStripe, kStripe}, {3 * kStripe, kStripe}, {4 * kStripe, 12'345}},
         {4, 3, 2, 1, 0}},
        {"shuffled", {{0, kStripe}, {kStripe, kStripe}, {2 * kStripe, kStripe}, {3 * kStripe, kStripe}, {4 * kStripe, 12'345}},
         {2, 0, 4, 1, 3}},
        // Reused spans before, between and after the downloaded ranges.
        {"delta gaps", {{1000, kStripe}, {kStripe + 5000, kStripe}, {3 * kStripe, 1}}, {1, 2, 0}},
        {"one empty stripe", {{0, 2 * kStripe}, {2 * kStripe, 0}, {2 * kStripe, size - 2 * kStripe}}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripedPart part(pattern_bytes(size), c.stripes);
        for (size_t k : c.order) part.land(k);
        const auto hashed = finish_stripe_hashing(*part.file);
        ASSERT_TRUE(hashed) << hashed.error().message;
        EXPECT_EQ(hashed->bytes, size);
        EXPECT_EQ(hashed->blake3, part.whole_digest());
    }
}

// The hash follows the landed prefix as stripes arrive, so little is left for the last one.
TEST(StripeHashing, HashMovesAsFarAsTheLandedBytesReach) {
    const std::vector<Stripe> stripes = {{0, 1000}, {1000, 1000}, {2000, 1000}, {3000, 500}};
    StripedPart part(pattern_bytes(3500), stripes);
    const auto hashed_so_far = [&] {
        std::lock_guard lock(part.file->hashing.lock);
        return part.file->hashing.hashed;
    };
    part.land(1);
    EXPECT_EQ(hashed_so_far(), 0u) << "the first stripe has not landed";
    part.land(0);
    EXPECT_EQ(hashed_so_far(), 2000u);
    part.land(3);
    EXPECT_EQ(hashed_so_far(), 2000u);
    part.land(2);
    EXPECT_EQ(hashed_so_far(), 3500u);
    EXPECT_EQ(finish_stripe_hashing(*part.file)->blake3, part.whole_digest());
}

// What the in-order hash cannot follow is hashed whole at the end: the file as it is on disk.
TEST(StripeHashing, FallsBackToTheWholeFile) {
    {
        SCOPED_TRACE("overlapping stripes");
        StripedPart part(pattern_bytes(3000), {{0, 2000}, {1500, 1500}});
        part.land(0);
        part.land(1);
        EXPECT_EQ(part.file->hashing.hashed, 0u);
        EXPECT_EQ(finish_stripe_hashing(*part.file)->blake3, part.whole_digest());
    }
    {
        SCOPED_TRACE("no stripes listed");
        StripedPart part(pattern_bytes(3000), {});
        EXPECT_EQ(finish_stripe_hashing(*part.file)->blake3, part.whole_digest());
    }
    {
        SCOPED_TRACE("the part file cut short after it was listed");
        StripedPart part(pattern_bytes(3000), {{0, 1000}, {1000, 2000}});
        ASSERT_TRUE(part_write_all_at(*part.out, std::span(part.content).first(1000), 0));
        part.land(1);
        part.out.reset();
        fs::resize_file(part.file->part_path, 1500);
        note_stripe_landed(*part.file, part.jobs[0]);  // hashes the first 1000 bytes, then cannot read 2000 more
        const auto hashed = finish_stripe_hashing(*part.file);
        ASSERT_TRUE(hashed);
        EXPECT_EQ(hashed->bytes, 1500u);
        EXPECT_EQ(hashed->blake3, blake3_hex(blake3_hash(std::span(part.content).first(1500))));
    }
    {
        SCOPED_TRACE("the part file gone");
        StripedPart part(pattern_bytes(3000), {{0, 3000}});
        part.out.reset();
        fs::remove(part.file->part_path);
        EXPECT_FALSE(finish_stripe_hashing(*part.file));
    }
}

}  // namespace
}  // namespace zo
