#include "render_engine/engine/scene/world/motion_trails.h"

#include <algorithm>
#include <cmath>

#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kTrailPlayerRangeSq = 240.25f;  // 15.5 tiles around the hero

bool trail_gear(const std::array<uint8_t, 8>& gear) {
    return std::find(gear.begin(), gear.end(), kTrailGearShader) != gear.end();
}

bool trail_candidate_listed(const std::vector<MotionTrailCandidate>& list, uint64_t key) {
    for (const MotionTrailCandidate& c : list)
        if (c.key == key) return true;
    return false;
}

float trail_rate(float rate, float dt, float floor) { return std::clamp(1.0f - std::exp(-rate * dt), floor, 1.0f); }

}  // namespace

void update_motion_trails(MotionTrailRecords r, const WorldState& w, bool hero_hidden, float frame_dt) {
    const float raw = std::isfinite(frame_dt) ? frame_dt : 0.0f;
    const float dt = std::clamp(raw, 0.0005f, 0.06f);
    const HeroState& hero = w.hero;

    // 1. Candidates.
    std::vector<MotionTrailCandidate>& cands = r.candidates;
    cands.clear();
    if (!hero_hidden) {
        bool qualifies = trail_gear(hero.gear_shaders);
        for (const ActiveBuff& b : hero.skills.active_buffs) qualifies = qualifies || b.buff_id == kTrailBuffId;
        if (qualifies) cands.push_back({kHeroTrailKey, hero.position});
    }
    for (const RemotePlayer& p : w.remote_players) {
        const float dx = p.position.x - hero.position.x;
        const float dz = p.position.z - hero.position.z;
        if (!(dx * dx + dz * dz <= kTrailPlayerRangeSq)) continue;
        const bool buff = std::find(p.buff_ids.begin(), p.buff_ids.end(), kTrailBuffId) != p.buff_ids.end();
        if (trail_gear(p.gear_shaders) || buff) cands.push_back({motion_trail_key(p.record.player_id), p.position});
    }

    // 2. Everyone else loses all three entries.
    const auto gone = [&](const auto& entry) { return !trail_candidate_listed(cands, entry.first); };
    std::erase_if(r.last, gone);
    std::erase_if(r.pairs, gone);
    std::erase_if(r.chains, gone);

    // 3. Step each candidate.
    const float a = trail_rate(15.0f, dt, 0.02f);
    const float b = trail_rate(5.2f, dt, 0.01f);
    const float k = std::clamp(1.0f - std::exp(-dt / 0.044f), 0.02f, 1.0f);
    for (const MotionTrailCandidate& c : cands) {
        const auto [last_it, fresh] = r.last.try_emplace(c.key, c.position);
        const glm::vec3 d = c.position - last_it->second;
        last_it->second = c.position;
        auto& pair = r.pairs.try_emplace(c.key, std::array<glm::vec3, 2>{}).first->second;
        const auto [chain_it, new_chain] = r.chains.try_emplace(c.key);
        std::array<glm::vec3, 12>& chain = chain_it->second;
        if (new_chain) chain.fill(c.position);
        const float d2 = glm::dot(d, d);
        if (d2 > kTrailJumpSq) {
            pair = {};
            chain.fill(c.position);
            continue;
        }
        glm::vec3 v = d2 > 1e-8f ? d / dt : glm::vec3(0.0f);
        const float v2 = glm::dot(v, v);
        if (v2 > kTrailSpeedCapSq) v *= 8.5f / std::sqrt(v2);
        pair[0] = a * v + (1.0f - a) * pair[0];
        pair[1] = b * v + (1.0f - b) * pair[1];
        chain[0] = c.position;
        for (size_t i = 1; i < chain.size(); ++i) chain[i] = (1.0f - k) * chain[i] + k * chain[i - 1];
    }
}

}  // namespace zo
