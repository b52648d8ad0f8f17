// Fixed values of the game connection's secure transport: labels and context strings shared with
// the server, the hello layout, the error texts, the default realm and the connection timings.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zo {

// Labels of the frame cipher and the key schedule. The server uses the same bytes; changing one
// breaks every connection.
inline constexpr std::string_view kFrameStreamLabel = "zo.stream.v2";  // 12 bytes
inline constexpr std::string_view kFrameMacLabel = "zo.tag.v2";        // 9 bytes
inline constexpr std::string_view kNonceEntropyLabel = "zo.transport.nonce.v2.0";   // 23 bytes
inline constexpr std::string_view kKeyPairLabel = "zo.transport.x25519.v20";        // 23 bytes
inline constexpr std::string_view kKeyScheduleContext =
    "VardoZo 2024-01-01 Tessarel channel v2: session key schedule.";  // 61 bytes
inline constexpr std::string_view kLabelClientToServerEnc = "c2s.enc";  // 7 bytes each
inline constexpr std::string_view kLabelClientToServerMac = "c2s.mac";
inline constexpr std::string_view kLabelServerToClientEnc = "s2c.enc";
inline constexpr std::string_view kLabelServerToClientMac = "s2c.mac";

static_assert(kFrameStreamLabel.size() == 12);
static_assert(kFrameMacLabel.size() == 9);
static_assert(kNonceEntropyLabel.size() == 23);
static_assert(kKeyPairLabel.size() == 23);
static_assert(kKeyScheduleContext.size() == 61);
static_assert(kLabelClientToServerEnc.size() == 7 && kLabelClientToServerMac.size() == 7 &&
              kLabelServerToClientEnc.size() == 7 && kLabelServerToClientMac.size() == 7);

// Hellos: magic, version, status, nonce, public key.
inline constexpr std::string_view kHelloMagic = "QVX2";
inline constexpr uint16_t kHelloVersion = 2;
inline constexpr size_t kHelloSize = 56;

// Frames.
inline constexpr uint32_t kFrameEncryptedFlag = 0x80000000u;
inline constexpr size_t kFrameOverhead = 24;  // sequence (8) + tag (16)
inline constexpr size_t kFrameTagSize = 16;
inline constexpr size_t kFrameMaxPayload = 8388608;  // 8 MiB
inline constexpr size_t kFrameMinBody = kFrameOverhead + 1;
inline constexpr size_t kFrameMaxBody = kFrameMaxPayload + kFrameOverhead;
inline constexpr size_t kFrameKeystreamBlock = 1024;

inline constexpr std::string_view kErrTruncatedFrame = "Truncated Tessarel AEAD frame";
inline constexpr std::string_view kErrSequenceMismatch =
    "Tessarel sequence number mismatch (replay or out-of-order injection)";
inline constexpr std::string_view kErrMacFailed = "Tessarel MAC authentication failed (tampered packet)";
inline constexpr std::string_view kErrUnencryptedFrame = "Unencrypted frame rejected on Tessarel channel";
inline constexpr std::string_view kErrBodyLength = "Invalid Tessarel body length: ";
inline constexpr std::string_view kErrPacketDecode = "Failed to decode server packet: ";
// The one line a refused server frame leaves, followed by the error above that refused it.
inline constexpr std::string_view kNetLogTag = "Net";
inline constexpr std::string_view kLogRefusedFrame = "Refused a frame from the server; connecting again: ";

// The realm a client contacts when it was told of none (the moves catalog's fetch also asks its
// host). Loopback: the client contacts no realm it was not told about.
inline constexpr std::string_view kDefaultRealmEndpoint = "127.0.0.1:55901";

// The answer a deletion gets when there is no connection to send it on: it is never held.
inline constexpr std::string_view kNotDeletedMessage = "The realm is not answering — nothing was deleted. Try again once it is back.";

// A replayable action that no request builder sends; the others are in request_actions.h.
inline constexpr std::string_view kActionSelectWorld = "SELECT_WORLD";

// The answer handed to the main loop when the server demands a newer client.
inline constexpr std::string_view kUpdateRequiredType = "AUTH_RESULT";
inline constexpr std::string_view kUpdateRequiredCode = "SERVER_MAINTENANCE";
inline constexpr std::string_view kUpdateRequiredMessage =
    "A new VardoZo update is now live — click UPDATE & RELAUNCH to download it automatically.";

// The connection's timings; tests scale them down.
struct NetTimings {
    std::chrono::milliseconds connect_timeout{2400};
    std::chrono::milliseconds failed_connect_pause{350};  // only while a request is held
    std::chrono::milliseconds idle_wait{1200};            // disconnected, nothing held
    std::chrono::milliseconds handshake_deadline{4500};   // for the whole handshake, not each read
    std::chrono::milliseconds send_timeout{15000};
    std::chrono::milliseconds failed_handshake_pause{900};
    std::chrono::milliseconds send_poll{80};  // also the longest delay before a dead reader is seen
    std::chrono::milliseconds probe_timeout_loopback{220};
    std::chrono::milliseconds probe_timeout_remote{1800};
    // A request held through an outage is dropped when the connection has not come back by then.
    std::chrono::milliseconds held_request_life{30000};
    // TCP keep-alive on the game connection: a peer that stops answering (a machine that went
    // away, a path that broke) is found after the idle time and the probes, 10 + 4 x 5 = 30 s.
    // TCP_USER_TIMEOUT bounds unacknowledged writes the same way.
    std::chrono::milliseconds keepalive_idle{10000};
    std::chrono::milliseconds keepalive_interval{5000};
    int keepalive_probes = 4;
    // A realm that keeps the connection but sends nothing while a request it answers waits: shown
    // as an outage after the first, and the connection given up after the second.
    std::chrono::milliseconds realm_silence_notice{4000};
    std::chrono::milliseconds realm_silence_limit{30000};
    // A request the realm answers that has waited this long for its answer (or any request other
    // than a state report, to be written) makes the link slow; it reads as slow for the hold after
    // the last such wait.
    std::chrono::milliseconds uplink_slow_after{5000};
    std::chrono::milliseconds uplink_slow_hold{2000};
    // An answer this late makes the link slow until one comes within the prompt time again (or,
    // with nothing waiting, for the hold).
    std::chrono::milliseconds answer_late_after{3000};
    std::chrono::milliseconds answer_prompt_within{1000};
    // A request unanswered this long while the realm sends other records is given up.
    std::chrono::milliseconds request_give_up{10000};
    // How often a full socket is looked at again while requests wait for it.
    std::chrono::milliseconds send_queue_poll{10};
};

// Bytes the socket may hold unacknowledged before the next request is written: what waits beyond
// stays with the connection thread, where a newer state report can still replace an older one.
inline constexpr size_t kSendQueueBudget = 1024;

// Every timing multiplied by `factor` (at least 1 ms each).
NetTimings net_timings_scaled(double factor);

}  // namespace zo
