// A client whose request queue the test holds, and record comparison field by field.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net_protocol/net_client.h"
#include "net_protocol/wire/client_record.h"
#include "platform/channel.h"

namespace zo::test {

struct OnlineClient {
    NetClient net;
    Receiver<ClientPacket> sent;
};

inline OnlineClient make_online_client(bool connected = true) {
    auto [tx, rx] = make_channel<ClientPacket>();
    OnlineClient c;
    c.net.requests = std::move(tx);
    c.net.connected->store(connected);
    c.net.online = 1;
    c.sent = std::move(rx);
    return c;
}

inline NetClient make_offline_client() {
    NetClient net;
    net.status = std::string(kNetStatusOffline);
    return net;
}

inline std::vector<ClientPacket> drain(Receiver<ClientPacket>& rx) {
    std::vector<ClientPacket> out;
    while (auto p = rx.try_recv()) out.push_back(std::move(*p));
    return out;
}

// Each field's own encoding, in wire order (index 0 is field 1).
inline std::vector<std::vector<uint8_t>> field_encodings(ClientPacket p) {
    std::vector<std::vector<uint8_t>> out;
    auto visit = [&](auto& field) {
        WireWriter w;
        wire_write_value(w, field);
        out.push_back(std::move(w.bytes));
    };
    visit_fields(p, visit);
    return out;
}

// Equal when every field encodes the same; a mismatch names the 1-based field numbers.
inline ::testing::AssertionResult same_record(const ClientPacket& expected, const ClientPacket& actual) {
    const auto e = field_encodings(expected);
    const auto a = field_encodings(actual);
    std::string differing;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i] != a[i]) differing += " " + std::to_string(i + 1);
    if (differing.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fields differ:" << differing;
}

}  // namespace zo::test
