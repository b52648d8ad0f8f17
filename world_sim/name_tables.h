// Pure lookups from names to names: the dance phase of a dance clip, the clips of riders and archers,
// and the pack path of an equipment asset given by its authoring path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zo {

// The loop length in seconds of a dance clip (4.0 for an unlisted "dance..." clip), or none when
// the clip is no dance.
std::optional<double> ws_dance_period(std::string_view clip);
// The phase of a dance clip now by the system's wall clock, or none when the clip is no dance.
std::optional<float> ws_dance_phase(std::string_view clip);
// The same for a given time in seconds since 1970 (UTC); times before 1970 count as 0.
std::optional<float> ws_dance_phase(std::string_view clip, double unix_seconds);

std::string_view ws_mount_attack_clip(uint32_t mount_id, uint8_t stance, std::string_view class_code);

// The clip a skill cast plays; may be one of the skill's own clips that the caller passed in.
struct SkillClipInput {
    std::string_view skill_name{};
    std::string_view skill_clip{};
    std::optional<std::string_view> crossbow_clip{};
    uint32_t mount_id = 0;
    bool riding = false;
    bool flying = false;
    bool crossbow = false;
    uint8_t stance = 0;
    std::string_view class_code{};
};
std::string_view ws_skill_clip(const SkillClipInput& in);

std::optional<std::string> ws_equipment_asset_path(std::string_view authoring_path);

}  // namespace zo
