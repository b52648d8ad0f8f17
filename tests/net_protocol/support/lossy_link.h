// A link between two network namespaces of this machine with delay, jitter and loss, made of a VDE
// hub (with a tap in the first namespace) and a wire filter (with a tap in the second), for the few
// cases a relay cannot play: lost packets and TCP's resends. Needs root and the vde-switch and
// vde-wirefilter packages; everything made is removed again when the link goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/result.h"

namespace zo::test {

struct LossyLinkPlan {
    int delay_ms = 40;
    int jitter_ms = 20;
    int loss_percent = 3;
};

struct LossyLink {
    std::string client_ns;
    std::string server_ns;
    std::string folder;  // the hub's socket and the programs' logs
    std::string client_address = "10.213.7.1";
    std::string server_address = "10.213.7.2";
    ~LossyLink();
};

// The error code of a link that could not be made because this machine makes no namespaces here.
inline constexpr int32_t kNoNamespaces = 1;

Result<std::unique_ptr<LossyLink>> make_lossy_link(const LossyLinkPlan& plan);

// TCP segments sent again in a namespace so far (its RetransSegs counter); -1 when unknown.
int64_t tcp_resent_segments(const LossyLink& link, const std::string& ns);

// The calling thread in a namespace until the guard goes; threads it starts meanwhile stay there.
struct NamespaceStay {
    int back = -1;
    ~NamespaceStay();
};
Result<std::unique_ptr<NamespaceStay>> enter_network_namespace(const std::string& name);

}  // namespace zo::test
