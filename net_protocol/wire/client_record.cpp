// Encoding of the client record and its sub-records.
#include "net_protocol/wire/client_record.h"

namespace zo {

void wire_write_stat_points(WireWriter& w, const StatPoints& points) { wire_write_value(w, points); }

void wire_write_content_action_args(WireWriter& w, const std::optional<ContentActionArgs>& args) {
    wire_write_value(w, args);
}

void wire_write_party_request_args(WireWriter& w, const std::optional<PartyRequestArgs>& args) {
    wire_write_value(w, args);
}

void wire_write_s6_action_payload(WireWriter& w, const std::optional<S6ActionPayload>& payload) {
    wire_write_value(w, payload);
}

std::vector<uint8_t> wire_encode_client_packet(const ClientPacket& packet) {
    WireWriter w;
    w.bytes.reserve(192);  // a default request is about 130 bytes
    wire_write_value(w, packet);
    return std::move(w.bytes);
}

}  // namespace zo
