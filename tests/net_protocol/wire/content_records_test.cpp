#include "net_protocol/wire/content_records.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using test::hex_bytes;
using test::hex_text;

std::optional<ContentPayload> read_payload(const std::vector<uint8_t>& bytes, WireError* error = nullptr) {
    WireReader in = wire_reader(bytes);
    auto r = wire_read_content_payload(in);
    if (!r) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    return *r;
}

TEST(ContentPayload, SectionsAndTags) {
    EXPECT_EQ(wire_field_count<ContentPayload>(), 9u);
    EXPECT_EQ(wire_field_count<ContentCounters>(), 22u);
    EXPECT_EQ(wire_field_count<TrialRun>(), 16u);
    EXPECT_EQ(wire_field_count<ContentAux>(), 17u);

    EXPECT_EQ(hex_text(wire_encode(std::optional(ContentPayload{}))), "01 00 00 00 00 00 00 00 00 00");
    ContentPayload pair_only;
    pair_only.extra_pair = std::array<uint8_t, 2>{7, 9};
    EXPECT_EQ(hex_text(wire_encode(std::optional(pair_only))), "01 00 00 00 00 00 00 00 00 01 07 09");
    EXPECT_EQ(read_payload(hex_bytes("01 00 00 00 00 00 00 00 00 01 07 09"))->extra_pair,
              (std::array<uint8_t, 2>{7, 9}));

    WireError e{};
    EXPECT_FALSE(read_payload(hex_bytes("02"), &e));
    EXPECT_EQ(e, WireError::BadOptionTag);
    // A payload cut short fails; it is never read as absent sections.
    EXPECT_FALSE(read_payload(hex_bytes("01 00 00 00"), &e));
    EXPECT_EQ(e, WireError::InputEnded);
    const auto absent = hex_bytes("00");
    WireReader in = wire_reader(absent);
    EXPECT_FALSE(wire_read_content_payload(in).value().has_value());

    // After a trial run's last field come seven absent tags.
    ContentPayload trial_only;
    trial_only.trial_run = TrialRun{};
    const auto bytes = wire_encode(std::optional(trial_only));
    EXPECT_EQ(hex_text({bytes.end() - 7, bytes.end()}), "00 00 00 00 00 00 00");
}

TEST(ContentPayload, TrialElapsedSecondsWidth) {
    TrialRun run;
    run.elapsed_seconds = 65535;
    auto bytes = wire_encode(run);
    const size_t at = test::wire_offset_of(run, 7);
    EXPECT_EQ(hex_text({bytes.begin() + at, bytes.begin() + at + 3}), "FF FF 03");
    EXPECT_EQ(wire_decode<TrialRun>(bytes).value().elapsed_seconds, 65535);
    bytes[at + 2] = 0x04;
    EXPECT_EQ(wire_decode<TrialRun>(bytes).error(), WireError::VarintOverflow);
}

TEST(ContentPayload, FixedArraysCarryNoCount) {
    ContentCounters counters;
    EXPECT_EQ(test::wire_offset_of(counters, 7) - test::wire_offset_of(counters, 4), 30u);   // 3 x 10 bytes
    EXPECT_EQ(test::wire_offset_of(counters, 10) - test::wire_offset_of(counters, 7), 30u);  // 3 x 10 varints
    RiftCodex codex;
    EXPECT_EQ(test::wire_offset_of(codex, 7) - test::wire_offset_of(codex, 6), 15u);
    EXPECT_EQ(test::wire_offset_of(codex, 8) - test::wire_offset_of(codex, 7), 15u);
    EXPECT_EQ(test::wire_offset_of(codex, 9) - test::wire_offset_of(codex, 8), 6u);
    codex.depth_best_seconds[0] = 300;  // varints: one value grows by one byte
    EXPECT_EQ(test::wire_offset_of(codex, 8) - test::wire_offset_of(codex, 7), 16u);
}

TEST(ContentPayload, WorkedExamples) {
    EXPECT_EQ(hex_text(wire_encode(std::vector<LanePoint>{{2.0f, 3.5f}})), "01 00 00 00 40 00 00 60 40");
    EXPECT_EQ(hex_text(wire_encode(TowerShot{3, 2, 1.0f, 1.0f, 2.0f, 2.0f, 5})),
              "03 02 00 00 80 3F 00 00 80 3F 00 00 00 40 00 00 00 40 0A");
    EXPECT_EQ(wire_encode(TowerShot{0, 0, 0, 0, 0, 0, -1}).back(), 0x01);

    RunReport report;
    report.report_id = 9;
    report.kind = "estate";
    const auto bytes = wire_encode(std::optional(report));
    EXPECT_EQ(bytes.size(), 25u);
    EXPECT_EQ(hex_text(bytes), "01 09 06 65 73 74 61 74 65 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

    EstateBuilding building;
    building.building_values = {300};
    const auto b = wire_encode(building);
    EXPECT_EQ(hex_text({b.end() - 3, b.end()}), "01 AC 02");
    EstateState estate;
    const auto e = wire_encode(estate);
    EXPECT_EQ(hex_text({e.end() - 4, e.end()}), "00 00 00 00");
    EXPECT_EQ(wire_field_count<EstateState>(), 47u);

    CardDraft draft;
    draft.reroll_cost = 2;
    const auto d = wire_encode(draft);
    EXPECT_EQ(d[test::wire_offset_of(draft, 4)], 0x04);
}

TEST(ContentPayload, FullPayloadRoundTripAndTruncation) {
    const auto sample = test::sample_content();
    const auto bytes = wire_encode(std::optional(sample));
    EXPECT_EQ(read_payload(bytes), sample);
    test::expect_every_truncation_fails<std::optional<ContentPayload>>(bytes);

    // Booleans inside sections are checked.
    auto bad = bytes;
    bad[1 + test::wire_offset_of(sample, 1) + 1] = 2;  // trial_run.active
    WireError e{};
    EXPECT_FALSE(read_payload(bad, &e));
    EXPECT_EQ(e, WireError::BadBool);
}

}  // namespace
}  // namespace zo
