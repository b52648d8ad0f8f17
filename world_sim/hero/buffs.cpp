// The skill block's two timed sets: buffs on the hero (applied, refreshed, cancelled, brought in line
// with the server's list) and skill cooldowns, and their per-frame countdown.
#include <algorithm>
#include <iterator>

#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/skill_book.h"

namespace zo {
namespace {

// Consumable buffs are not in the catalog; they carry fixed names and last a minute when the server
// lists them.
struct ConsumableBuff {
    uint16_t id;
    std::string_view name;
};
constexpr ConsumableBuff kConsumableBuffs[] = {{201, "Varneth Ale"}, {202, "Potion of Bless"}, {203, "Potion of Soul"}};
constexpr float kConsumableBuffSeconds = 60.0f;

constexpr float kMinBuffSeconds = 1.0f;
constexpr uint32_t kMinListedBuffSeconds = 5;
constexpr float kSingleBuffMinSeconds = 0.5f;
constexpr float kCooldownGone = 0.001f;
constexpr float kBuffGone = 0.01f;

const ConsumableBuff* consumable(uint16_t id) {
    for (const ConsumableBuff& b : kConsumableBuffs)
        if (b.id == id) return &b;
    return nullptr;
}

bool listed(std::span<const uint16_t> ids, uint16_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

void ws_apply_buff(HeroSkillState& s, uint16_t buff_id, float seconds) {
    if (buff_id == 0 || !ws_buff_def(s, buff_id)) return;
    seconds = std::max(seconds, kMinBuffSeconds);
    for (ActiveBuff& b : s.active_buffs) {
        if (b.buff_id == buff_id) {
            b.remaining = b.total = seconds;
            return;
        }
    }
    s.active_buffs.push_back(ActiveBuff{seconds, seconds, buff_id});
}

std::optional<std::string> ws_cancel_buff(HeroSkillState& s, uint16_t buff_id) {
    std::string name;
    if (const OxBuffDef* def = ws_buff_def(s, buff_id)) {
        // Debuffs are the server's to lift, never the player's.
        if (def->isDebuff) return std::nullopt;
        name = def->displayName;
    } else if (const ConsumableBuff* c = consumable(buff_id)) {
        name = c->name;
    } else {
        return std::nullopt;
    }
    if (std::erase_if(s.active_buffs, [&](const ActiveBuff& b) { return b.buff_id == buff_id; }) == 0)
        return std::nullopt;
    return name;
}

void ws_sync_active_buffs(HeroSkillState& s, std::span<const uint16_t> buff_ids, std::optional<NewBuff> new_buff) {
    if (new_buff && new_buff->buff_id != 0 && new_buff->seconds > kSingleBuffMinSeconds)
        ws_apply_buff(s, new_buff->buff_id, new_buff->seconds);
    std::erase_if(s.active_buffs, [&](const ActiveBuff& b) { return !listed(buff_ids, b.buff_id); });
    for (uint16_t id : buff_ids) {
        const bool active = std::any_of(s.active_buffs.begin(), s.active_buffs.end(),
                                        [&](const ActiveBuff& b) { return b.buff_id == id; });
        if (active) continue;
        if (const OxBuffDef* def = ws_buff_def(s, id)) {
            const float d = static_cast<float>(std::max(def->defaultDurationSec, kMinListedBuffSeconds));
            s.active_buffs.push_back(ActiveBuff{d, d, id});
        } else if (consumable(id)) {
            s.active_buffs.push_back(ActiveBuff{kConsumableBuffSeconds, kConsumableBuffSeconds, id});
        }
    }
}

float ws_skill_cooldown_left(const HeroSkillState& s, uint16_t skill_id) {
    const auto it = s.cooldowns.find(skill_id);
    return it == s.cooldowns.end() ? 0.0f : it->second;
}

void ws_skill_state_tick(HeroSkillState& s, float dt) {
    for (auto it = s.cooldowns.begin(); it != s.cooldowns.end();) {
        it->second = std::max(it->second - dt, 0.0f);
        it = it->second <= kCooldownGone ? s.cooldowns.erase(it) : std::next(it);
    }
    for (ActiveBuff& b : s.active_buffs) b.remaining = std::max(b.remaining - dt, 0.0f);
    std::erase_if(s.active_buffs, [](const ActiveBuff& b) { return b.remaining <= kBuffGone; });
}

const OxBuffDef* ws_buff_def_shadow_phantom(const HeroSkillState& s) { return ws_buff_def(s, kShadowPhantomBuff); }

float ws_buff_remaining(const HeroSkillState& s, uint16_t buff_id) {
    for (const ActiveBuff& b : s.active_buffs)
        if (b.buff_id == buff_id) return b.remaining;
    return 0.0f;
}

}  // namespace zo
