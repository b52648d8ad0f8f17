// Content payload reading. A truncated payload fails like every other record (InputEnded): a
// section is absent only when its tag byte says so.
#include "net_protocol/wire/content_records.h"

namespace zo {

WireResult<std::optional<ContentPayload>> wire_read_content_payload(WireReader& in) { return wire_read<std::optional<ContentPayload>>(in); }
WireResult<std::optional<EstateState>> wire_read_estate_state(WireReader& in) { return wire_read<std::optional<EstateState>>(in); }
WireResult<std::optional<RunReport>> wire_read_run_report(WireReader& in) { return wire_read<std::optional<RunReport>>(in); }
WireResult<std::vector<LanePoint>> wire_read_lane_point_list(WireReader& in) { return wire_read<std::vector<LanePoint>>(in); }
WireResult<std::vector<TowerPoint>> wire_read_tower_point_list(WireReader& in) { return wire_read<std::vector<TowerPoint>>(in); }
WireResult<std::vector<TowerShot>> wire_read_tower_shot_list(WireReader& in) { return wire_read<std::vector<TowerShot>>(in); }
WireResult<std::vector<BastionEntity>> wire_read_bastion_entity_list(WireReader& in) { return wire_read<std::vector<BastionEntity>>(in); }
WireResult<std::vector<CodexEntry>> wire_read_codex_entry_list(WireReader& in) { return wire_read<std::vector<CodexEntry>>(in); }
WireResult<std::vector<RewardCard>> wire_read_reward_card_list(WireReader& in) { return wire_read<std::vector<RewardCard>>(in); }
WireResult<std::vector<RiftPair>> wire_read_rift_pair_list(WireReader& in) { return wire_read<std::vector<RiftPair>>(in); }
WireResult<std::vector<RiftCard>> wire_read_rift_card_list(WireReader& in) { return wire_read<std::vector<RiftCard>>(in); }
WireResult<std::vector<RiftStat>> wire_read_rift_stat_list(WireReader& in) { return wire_read<std::vector<RiftStat>>(in); }
WireResult<std::optional<CardDraft>> wire_read_card_draft(WireReader& in) { return wire_read<std::optional<CardDraft>>(in); }
WireResult<std::vector<EstateBuilding>> wire_read_estate_building_list(WireReader& in) { return wire_read<std::vector<EstateBuilding>>(in); }
WireResult<std::vector<EstateWorker>> wire_read_estate_worker_list(WireReader& in) { return wire_read<std::vector<EstateWorker>>(in); }
WireResult<std::vector<TavernCandidate>> wire_read_tavern_candidate_list(WireReader& in) { return wire_read<std::vector<TavernCandidate>>(in); }
WireResult<std::vector<EstateExpedition>> wire_read_expedition_list(WireReader& in) { return wire_read<std::vector<EstateExpedition>>(in); }
WireResult<std::vector<RewardRow>> wire_read_reward_row_list(WireReader& in) { return wire_read<std::vector<RewardRow>>(in); }
WireResult<std::optional<ReportExtra>> wire_read_report_extra(WireReader& in) { return wire_read<std::optional<ReportExtra>>(in); }
WireResult<std::vector<ExtraRow>> wire_read_extra_row_list(WireReader& in) { return wire_read<std::vector<ExtraRow>>(in); }
WireResult<std::array<uint8_t, 6>> wire_read_byte6(WireReader& in) { return wire_read<std::array<uint8_t, 6>>(in); }
WireResult<std::array<uint8_t, 10>> wire_read_byte10(WireReader& in) { return wire_read<std::array<uint8_t, 10>>(in); }
WireResult<std::array<uint8_t, 15>> wire_read_byte15(WireReader& in) { return wire_read<std::array<uint8_t, 15>>(in); }
WireResult<std::array<uint16_t, 10>> wire_read_u16x10(WireReader& in) { return wire_read<std::array<uint16_t, 10>>(in); }
WireResult<std::array<uint16_t, 15>> wire_read_u16x15(WireReader& in) { return wire_read<std::array<uint16_t, 15>>(in); }
WireResult<std::optional<std::array<uint8_t, 2>>> wire_read_optional_byte2(WireReader& in) { return wire_read<std::optional<std::array<uint8_t, 2>>>(in); }

}  // namespace zo
