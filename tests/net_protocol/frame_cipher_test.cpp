#include "net_protocol/frame_cipher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "net_protocol/transport_constants.h"

namespace zo {
namespace {

DirectionKeys test_keys() {
    DirectionKeys k;
    for (size_t i = 0; i < 32; ++i) {
        k.encryption_key[i] = static_cast<uint8_t>(i + 1);
        k.mac_key[i] = static_cast<uint8_t>(0xA0 + i);
    }
    return k;
}

uint32_t length_word(const std::vector<uint8_t>& frame) {
    uint32_t w = 0;
    std::memcpy(&w, frame.data(), 4);
    return w;
}

std::vector<uint8_t> body_of(const std::vector<uint8_t>& frame) { return {frame.begin() + 4, frame.end()}; }

TEST(FrameCipher, SealSizesAndLengthWords) {
    struct Case { size_t payload; uint32_t word; };
    const Case cases[] = {{1, 0x80000019u}, {100, 0x80000000u | 124u}, {kFrameMaxPayload, 0x80800018u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        DirectionKeys send = test_keys();
        DirectionKeys receive = test_keys();
        std::vector<uint8_t> payload(c.payload);
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
        auto frame = transport_seal_frame(send, payload);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), c.payload + 28);
        EXPECT_EQ(length_word(*frame), c.word);
        EXPECT_EQ(send.sequence, 1u);
        auto plain = transport_open_frame(receive, body_of(*frame));
        ASSERT_TRUE(plain) << plain.error().message;
        EXPECT_EQ(*plain, payload);
        EXPECT_EQ(receive.sequence, 1u);
    }
}

TEST(FrameCipher, EmptyOrOversizedPayloadLeavesSequence) {
    DirectionKeys send = test_keys();
    EXPECT_FALSE(transport_seal_frame(send, {}));
    EXPECT_FALSE(transport_seal_frame(send, std::vector<uint8_t>(kFrameMaxPayload + 1)));
    EXPECT_EQ(send.sequence, 0u);
    auto frame = transport_seal_frame(send, std::vector<uint8_t>{1});
    ASSERT_TRUE(frame);
    uint64_t seq = 1;
    std::memcpy(&seq, frame->data() + 4, 8);
    EXPECT_EQ(seq, 0u);
}

TEST(FrameCipher, ConsecutiveSealsUseNewSequenceAndKeystream) {
    DirectionKeys send = test_keys();
    const std::vector<uint8_t> payload(64, 0x55);
    auto a = transport_seal_frame(send, payload);
    auto b = transport_seal_frame(send, payload);
    ASSERT_TRUE(a && b);
    uint64_t sa = 9, sb = 9;
    std::memcpy(&sa, a->data() + 4, 8);
    std::memcpy(&sb, b->data() + 4, 8);
    EXPECT_EQ(sa, 0u);
    EXPECT_EQ(sb, 1u);
    EXPECT_NE(std::vector<uint8_t>(a->begin() + 12, a->end() - 16), std::vector<uint8_t>(b->begin() + 12, b->end() - 16));
    EXPECT_NE(std::vector<uint8_t>(a->begin() + 12, a->end() - 16), payload);
}

TEST(FrameCipher, OpenRejectsBadBodiesWithoutMovingSequence) {
    DirectionKeys send = test_keys();
    const std::vector<uint8_t> payload = {'h', 'e', 'l', 'l', 'o'};
    const auto first = body_of(*transport_seal_frame(send, payload));
    const auto second = body_of(*transport_seal_frame(send, payload));

    auto flip = [](std::vector<uint8_t> body, size_t byte, int bit) {
        body[byte] ^= static_cast<uint8_t>(1 << bit);
        return body;
    };
    struct Case { const char* name; std::vector<uint8_t> body; std::string_view message; };
    const Case cases[] = {
        {"24-byte body", std::vector<uint8_t>(first.begin(), first.begin() + 24), kErrTruncatedFrame},
        {"empty body", {}, kErrTruncatedFrame},
        {"sequence one ahead", second, kErrSequenceMismatch},
        {"sequence field changed", flip(first, 0, 3), kErrSequenceMismatch},
        {"ciphertext bit", flip(first, 8, 0), kErrMacFailed},
        {"last ciphertext bit", flip(first, 12, 7), kErrMacFailed},
        {"tag bit", flip(first, first.size() - 1, 5), kErrMacFailed},
        {"first tag bit", flip(first, first.size() - 16, 0), kErrMacFailed},
    };
    DirectionKeys receive = test_keys();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = transport_open_frame(receive, c.body);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(receive.sequence, 0u);
    }
    // The expected frames still open, in order, after every failure.
    auto a = transport_open_frame(receive, first);
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, payload);
    auto replay = transport_open_frame(receive, first);
    ASSERT_FALSE(replay);
    EXPECT_EQ(replay.error().message, kErrSequenceMismatch);
    auto b = transport_open_frame(receive, second);
    ASSERT_TRUE(b);
    EXPECT_EQ(receive.sequence, 2u);
}

TEST(FrameCipher, WrongKeysFailTheTag) {
    DirectionKeys send = test_keys();
    DirectionKeys other = test_keys();
    other.mac_key[0] ^= 1;
    auto frame = transport_seal_frame(send, std::vector<uint8_t>(3000, 1));
    auto r = transport_open_frame(other, body_of(*frame));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, kErrMacFailed);
}

// The connection and reader threads keep their buffers from frame to frame: a buffer that held a
// longer frame gives the same bytes, and a failed open leaves the body as it was.
TEST(FrameCipher, ReusedBuffersGiveTheSameFrames) {
    DirectionKeys fresh = test_keys(), reused = test_keys(), receive = test_keys();
    std::vector<uint8_t> frame;
    for (size_t n : {3000u, 1u, 1100u}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> payload(n);
        for (size_t i = 0; i < n; ++i) payload[i] = static_cast<uint8_t>(i * 13 + n);
        ASSERT_TRUE(transport_seal_frame_into(reused, payload, frame));
        EXPECT_EQ(frame, *transport_seal_frame(fresh, payload));

        std::vector<uint8_t> body(frame.begin() + 4, frame.end());
        auto tampered = body;
        tampered.back() ^= 1;
        const auto before = tampered;
        auto failed = transport_open_frame_in_place(receive, tampered);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().message, kErrMacFailed);
        EXPECT_EQ(tampered, before);

        auto plain = transport_open_frame_in_place(receive, body);
        ASSERT_TRUE(plain) << plain.error().message;
        EXPECT_EQ(std::vector<uint8_t>(plain->begin(), plain->end()), payload);
        EXPECT_EQ(plain->data(), body.data() + 8);
    }
    const auto last = frame;
    EXPECT_FALSE(transport_seal_frame_into(reused, {}, frame));
    EXPECT_FALSE(transport_seal_frame_into(reused, std::vector<uint8_t>(kFrameMaxPayload + 1), frame));
    EXPECT_EQ(frame, last);
    EXPECT_EQ(reused.sequence, 3u);
}

}  // namespace
}  // namespace zo
