// A primitive table for the emitter tests: every call is recorded (name, layer, the arguments the
// tests look at) and nothing is drawn. Install it with ScopedSkillRecorder for one test.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo::test {

enum class RecLayer { Veil, Add, Both, Fire, Batch, Other };

struct PrimCall {
    std::string_view prim;
    RecLayer layer = RecLayer::Other;
    glm::vec3 p0{0.0f};  // the call's first point (centre, base, first path point)
    glm::vec3 p1{0.0f};  // its second point or direction, when it has one
    size_t points = 0;   // path length for ribbons and paths
    std::vector<float> nums;  // its numbers in argument order
    glm::vec4 colour{0.0f};   // veil (or only) colour
    glm::vec4 colour2{0.0f};  // add colour of two-layer calls
    std::vector<glm::vec3> path;  // every point of a ribbon
};

struct SkillRecorder {
    const VfxBatch* batch = nullptr;
    std::vector<PrimCall> calls;

    size_t count(std::string_view prim) const {
        size_t n = 0;
        for (const PrimCall& c : calls) n += c.prim == prim;
        return n;
    }
    std::vector<const PrimCall*> all(std::string_view prim) const {
        std::vector<const PrimCall*> out;
        for (const PrimCall& c : calls)
            if (c.prim == prim) out.push_back(&c);
        return out;
    }
};

inline SkillRecorder*& active_skill_recorder() {
    static SkillRecorder* recorder = nullptr;
    return recorder;
}

inline RecLayer rec_layer(const VfxLayer& l) {
    const VfxBatch* b = active_skill_recorder()->batch;
    if (b && &l == &b->veil) return RecLayer::Veil;
    if (b && &l == &b->add) return RecLayer::Add;
    return RecLayer::Other;
}

inline RecLayer rec_pair(const VfxLayer& veil, const VfxLayer& add) {
    return rec_layer(veil) == RecLayer::Veil && rec_layer(add) == RecLayer::Add ? RecLayer::Both : RecLayer::Other;
}

inline void rec_push(PrimCall call) { active_skill_recorder()->calls.push_back(std::move(call)); }

inline SkillPrimitives recording_skill_primitives() {
    SkillPrimitives t;
    t.quad = [](VfxLayer& l, glm::vec3 c, glm::vec3 a, glm::vec3 /*b*/, float ha, float hb, uint32_t sub, float style,
                float phase, glm::vec4 col) {
        rec_push({"quad", rec_layer(l), c, a, 0, {ha, hb, float(sub), style, phase}, col, {}, {}});
    };
    t.ribbon = [](VfxLayer& l, std::span<const glm::vec3> pts, glm::vec3, float w, float style, float phase, glm::vec4 col) {
        rec_push({"ribbon", rec_layer(l), pts.empty() ? glm::vec3(0.0f) : pts.front(),
                  pts.empty() ? glm::vec3(0.0f) : pts.back(), pts.size(), {w, style, phase}, col, {},
                  std::vector<glm::vec3>(pts.begin(), pts.end())});
    };
    t.spark_streak = [](VfxLayer& l, glm::vec3 c, glm::vec3 d, float hw, float hl, float phase, glm::vec4 col) {
        rec_push({"spark_streak", rec_layer(l), c, d, 0, {hw, hl, phase}, col, {}, {}});
    };
    t.leaf = [](VfxLayer& l, const glm::vec3& c, const glm::quat&, float len, float w, float curl, float phase,
                const glm::vec4& col) { rec_push({"leaf", rec_layer(l), c, {}, 0, {len, w, curl, phase}, col, {}, {}}); };
    t.heal_cross = [](VfxLayer& l, const glm::vec3& c, const glm::quat&, float s, float style, float phase,
                      const glm::vec4& col) { rec_push({"heal_cross", rec_layer(l), c, {}, 0, {s, style, phase}, col, {}, {}}); };
    t.feather = [](VfxLayer& l, const glm::vec3& c, const glm::vec3&, const glm::vec3&, const glm::vec3&, float hl,
                   float hw, float bend, float, float style, float phase, const glm::vec4& col) {
        rec_push({"feather", rec_layer(l), c, {}, 0, {hl, hw, bend, style, phase}, col, {}, {}});
    };
    t.faceted_rock = [](VfxLayer& l, const glm::vec3& c, const glm::vec4&, const glm::vec3& he, float phase, float heat,
                        float style, const glm::vec4& col) {
        rec_push({"faceted_rock", rec_layer(l), c, he, 0, {phase, heat, style}, col, {}, {}});
    };
    t.snowflake = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, const glm::vec3&, float size, float rot, float phase,
                     const glm::vec4& cv, const glm::vec4& ca) {
        rec_push({"snowflake", rec_pair(v, a), c, {}, 0, {size, rot, phase}, cv, ca, {}});
    };
    t.dome_arc = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, float r, float ang, float w, float h, float style,
                    float phase, const glm::vec4& cv, const glm::vec4& ca) {
        rec_push({"dome_arc", rec_pair(v, a), c, {}, 0, {r, ang, w, h, style, phase}, cv, ca, {}});
    };
    t.blade_arc = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, const glm::vec3& sweep, const glm::vec3&, float ri,
                     float ro, float span, float rise, float camber, float style, float phase, const glm::vec4& cv,
                     const glm::vec4& ca) {
        rec_push({"blade_arc", rec_pair(v, a), c, sweep, 0, {ri, ro, span, rise, camber, style, phase}, cv, ca, {}});
    };
    t.elemental_sphere = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, float r, float style, float phase,
                            const glm::vec4& cv, const glm::vec4& ca) {
        rec_push({"elemental_sphere", rec_pair(v, a), c, {}, 0, {r, style, phase}, cv, ca, {}});
    };
    t.lance_cone = [](VfxLayer& v, VfxLayer& a, const glm::vec3& base, const glm::vec3& tip, float gw, float cr, float cf,
                      float style, float phase, const glm::vec4& cv, const glm::vec4& ca) {
        rec_push({"lance_cone", rec_pair(v, a), base, tip, 0, {gw, cr, cf, style, phase}, cv, ca, {}});
    };
    t.mach_vapor_cone = [](VfxLayer& l, const glm::vec3& c, const glm::vec3& d, float r, float depth, float phase,
                           const glm::vec4& col) {
        rec_push({"mach_vapor_cone", rec_layer(l), c, d, 0, {r, depth, phase}, col, {}, {}});
    };
    t.fire_along_path = [](std::vector<WorldFireIn>&, std::span<const glm::vec3> pts, float time, float s, float seed) {
        rec_push({"fire_along_path", RecLayer::Fire, pts.empty() ? glm::vec3(0.0f) : pts.front(), {}, pts.size(),
                  {time, s, seed}, {}, {}, {}});
    };
    t.fire_ground_ring = [](std::vector<WorldFireIn>&, const OxMap&, const glm::vec3& c, float r, float time, float s,
                            uint64_t n) {
        rec_push({"fire_ground_ring", RecLayer::Fire, c, {}, 0, {r, time, s, float(n)}, {}, {}, {}});
    };
    t.contrast_bed = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float hs, float style, float phase,
                        const glm::vec4& col) { rec_push({"contrast_bed", rec_layer(l), c, {}, 0, {hs, style, phase}, col, {}, {}}); };
    t.terrain_ribbon_ring = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float lift, float r, const glm::vec3&,
                               float w, float a0, float style, float phase, const glm::vec4& col) {
        rec_push({"terrain_ribbon_ring", rec_layer(l), c, {}, 0, {lift, r, w, a0, style, phase}, col, {}, {}});
    };
    t.terrain_sacred_seal = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float hs, float ang, uint32_t layer,
                               float phase, const glm::vec4& col) {
        rec_push({"terrain_sacred_seal", rec_layer(l), c, {}, 0, {hs, ang, float(layer), phase}, col, {}, {}});
    };
    t.seal_light_streams = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float a, float b, float rot, uint32_t layer,
                              float tv, const glm::vec4& col) {
        rec_push({"seal_light_streams", rec_layer(l), c, {}, 0, {a, b, rot, float(layer), tv}, col, {}, {}});
    };
    t.seal_light_extrusion = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float hs, float h, float rot,
                                uint32_t layer, float phase, const glm::vec4& col) {
        rec_push({"seal_light_extrusion", rec_layer(l), c, {}, 0, {hs, h, rot, float(layer), phase}, col, {}, {}});
    };
    t.fire_crown = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float r, float h, float a0, float phase,
                      const glm::vec4& col) { rec_push({"fire_crown", rec_layer(l), c, {}, 0, {r, h, a0, phase}, col, {}, {}}); };
    t.aura_curtain = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float r, float h, float a0, float style,
                        float phase, const glm::vec4& col) {
        rec_push({"aura_curtain", rec_layer(l), c, {}, 0, {r, h, a0, style, phase}, col, {}, {}});
    };
    t.wind_tornado = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float r0, float r1, float bulge, float h,
                        float a0, float style, float phase, const glm::vec4& col) {
        rec_push({"wind_tornado", rec_layer(l), c, {}, 0, {r0, r1, bulge, h, a0, style, phase}, col, {}, {}});
    };
    t.god_ray_shaft = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float r0, float r1, float h, float a0, float p,
                         float phase, const glm::vec4& col) {
        rec_push({"god_ray_shaft", rec_layer(l), c, {}, 0, {r0, r1, h, a0, p, phase}, col, {}, {}});
    };
    t.heal_sanctuary = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float hs, float phase, const glm::vec4& col) {
        rec_push({"heal_sanctuary", rec_layer(l), c, {}, 0, {hs, phase}, col, {}, {}});
    };
    t.heal_light_extrusion = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float hs, float h, float phase,
                                const glm::vec4& col) {
        rec_push({"heal_light_extrusion", rec_layer(l), c, {}, 0, {hs, h, phase}, col, {}, {}});
    };
    t.aura_ribbon_ring = [](VfxBatch&, const OxMap&, const glm::vec3& c, const glm::vec3&, float time, uint32_t n,
                            float r, float spin, float w, float style, float phase, const glm::vec4& col) {
        rec_push({"aura_ribbon_ring", RecLayer::Batch, c, {}, 0, {time, float(n), r, spin, w, style, phase}, col, {}, {}});
    };
    t.faceted_crystal = [](VfxLayer& l, glm::vec3 c, glm::quat q, float r, float len, float style, float phase,
                           glm::vec4 col) {
        rec_push({"faceted_crystal", rec_layer(l), c, q * glm::vec3(0, 1, 0), 0, {r, len, style, phase}, col, {}, {}});
    };
    t.lightning_tendrils = [](VfxLayer& l, const glm::vec3&, const glm::vec3& s, const glm::vec3& e, uint32_t n,
                              float amp, float w, float style, float time, float seed, const glm::vec4& col) {
        rec_push({"lightning_tendrils", rec_layer(l), s, e, n, {amp, w, style, time, seed}, col, {}, {}});
    };
    t.dome = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, float r, float h, float style, float phase,
                const glm::vec4& cv, const glm::vec4& ca) {
        rec_push({"dome", rec_pair(v, a), c, {}, 0, {r, h, style, phase}, cv, ca, {}});
    };
    t.cursed_thorn = [](VfxLayer& v, VfxLayer& a, const OxMap&, const glm::vec3& c, float spread, float p, float time,
                        float alpha) { rec_push({"cursed_thorn", rec_pair(v, a), c, {}, 0, {spread, p, time, alpha}, {}, {}, {}}); };
    t.comet_trail = [](VfxLayer& l, std::span<const glm::vec3> pts, glm::vec3, float w, float style, float phase,
                       glm::vec4 col) {
        rec_push({"comet_trail", rec_layer(l), pts.empty() ? glm::vec3(0.0f) : pts.front(),
                  pts.empty() ? glm::vec3(0.0f) : pts.back(), pts.size(), {w, style, phase}, col, {},
                  std::vector<glm::vec3>(pts.begin(), pts.end())});
    };
    t.magma_eruption = [](VfxLayer& v, VfxLayer& a, std::vector<WorldFireIn>&, const OxMap&, float x, float z,
                          float spin, float r, float hs, uint64_t rocks, float time, float p, float s) {
        rec_push({"magma_eruption", rec_pair(v, a), {x, 0, z}, {}, size_t(rocks), {spin, r, hs, time, p, s}, {}, {}, {}});
    };
    t.nova_dome = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, float r, float h, float phase, const glm::vec4& cv,
                     const glm::vec4& ca) { rec_push({"nova_dome", rec_pair(v, a), c, {}, 0, {r, h, phase}, cv, ca, {}}); };
    t.dragon_head = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, const glm::vec3& facing, float s, float jaw,
                       float phase, float alpha) {
        rec_push({"dragon_head", rec_pair(v, a), c, facing, 0, {s, jaw, phase, alpha}, {}, {}, {}});
    };
    t.phoenix = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, const glm::vec3& facing, float s, float beat,
                   float phase, float alpha) {
        rec_push({"phoenix", rec_pair(v, a), c, facing, 0, {s, beat, phase, alpha}, {}, {}, {}});
    };
    t.basalt_monolith = [](VfxLayer& l, const glm::vec3& foot, const glm::vec4& q, float w, float h, float seed,
                           float depth, const glm::vec4& col) {
        const glm::quat qq(q.w, q.x, q.y, q.z);
        rec_push({"basalt_monolith", rec_layer(l), foot, qq * glm::vec3(0, 1, 0), 0, {w, h, seed, depth}, col, {}, {}});
    };
    t.arrow_sheath = [](VfxLayer& l, std::span<const glm::vec3> pts, uint32_t n, const glm::vec3&, float w,
                        const glm::vec4& col) {
        rec_push({"arrow_sheath", rec_layer(l), pts.empty() ? glm::vec3(0.0f) : pts.front(),
                  pts.empty() ? glm::vec3(0.0f) : pts.back(), n, {w}, col, {}, {}});
    };
    t.arrow_flight_rings = [](VfxLayer& l, const glm::vec3& head, const glm::vec3& d, float len, const glm::vec3&,
                              float time, float seed, const glm::vec4& ca, const glm::vec4& cb) {
        rec_push({"arrow_flight_rings", rec_layer(l), head, d, 0, {len, time, seed}, ca, cb, {}});
    };
    t.venom_droplet = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, const glm::vec3&, float size, float spin,
                         float phase, float alpha) {
        rec_push({"venom_droplet", rec_pair(v, a), c, {}, 0, {size, spin, phase, alpha}, {}, {}, {}});
    };
    t.ice_cluster = [](VfxLayer& l, const glm::vec3& c, const glm::vec3& up, float r, float h, float phase,
                       const glm::vec4& col) { rec_push({"ice_cluster", rec_layer(l), c, up, 0, {r, h, phase}, col, {}, {}}); };
    t.streaming_plume = [](VfxLayer& l, const glm::vec3& o, const glm::vec3& d, float r0, float r1, float len,
                           float wob, float lift, float time, float style, float phase, const glm::vec4& col) {
        rec_push({"streaming_plume", rec_layer(l), o, d, 0, {r0, r1, len, wob, lift, time, style, phase}, col, {}, {}});
    };
    t.twister_tornado = [](VfxLayer& l, const glm::vec3& b, const glm::vec3& lean, float h, float r0, float r1,
                           float time, float phase, float alpha) {
        rec_push({"twister_tornado", rec_layer(l), b, lean, 0, {h, r0, r1, time, phase, alpha}, {}, {}, {}});
    };
    t.star_glint = [](VfxLayer& l, const glm::vec3& c, const glm::vec3&, float size, float rot, float phase,
                      const glm::vec4& col) { rec_push({"star_glint", rec_layer(l), c, {}, 0, {size, rot, phase}, col, {}, {}}); };
    t.chain_span = [](VfxLayer& v, VfxLayer& a, std::span<const glm::vec3> pts, uint32_t n, float d0, float d1,
                      float pitch, float hw, float thick, float twist, float style, float phase, const glm::vec4& cv,
                      const glm::vec4& ca) {
        rec_push({"chain_span", rec_pair(v, a), pts.empty() ? glm::vec3(0.0f) : pts.front(),
                  pts.empty() ? glm::vec3(0.0f) : pts.back(), n, {d0, d1, pitch, hw, thick, twist, style, phase}, cv, ca,
                  std::vector<glm::vec3>(pts.begin(), pts.end())});
    };
    t.sacred_seal = [](VfxLayer& l, const glm::vec3& c, const glm::vec3& facing, float hs, float rot, uint32_t layer,
                       float phase, const glm::vec4& col) {
        rec_push({"sacred_seal", rec_layer(l), c, facing, 0, {hs, rot, float(layer), phase}, col, {}, {}});
    };
    t.lightning_bolt = [](VfxLayer& l, const glm::vec3&, std::span<const glm::vec3> pts, uint32_t n, float w, float amp,
                          float time, float seed, const glm::vec4& core, const glm::vec4& glow) {
        rec_push({"lightning_bolt", rec_layer(l), pts.empty() ? glm::vec3(0.0f) : pts.front(),
                  pts.empty() ? glm::vec3(0.0f) : pts.back(), n, {w, amp, time, seed}, core, glow,
                  std::vector<glm::vec3>(pts.begin(), pts.end())});
    };
    t.plume_puffs = [](VfxLayer& l, const glm::vec3& c, const glm::vec3& a, const glm::vec3&, float size, float ang,
                       float style, float phase, const glm::vec4& col) {
        rec_push({"plume_puffs", rec_layer(l), c, a, 0, {size, ang, style, phase}, col, {}, {}});
    };
    t.sculpted_raven = [](VfxLayer& l, const glm::vec3& c, const glm::vec3& h, float size, float beat, float phase,
                          float k) { rec_push({"sculpted_raven", rec_layer(l), c, h, 0, {size, beat, phase, k}, {}, {}, {}}); };
    t.royal_flare = [](VfxBatch&, const glm::vec3& c, const glm::vec3& x, const glm::vec3& f, float a, float b,
                       float pull, float phase, const glm::vec4& col) {
        rec_push({"royal_flare", RecLayer::Veil, c, x, 0, {a, b, pull, phase, f.x, f.y, f.z}, col, {}, {}});
    };
    t.fire_ball_core = [](std::vector<WorldFireIn>&, const glm::vec3& c, const glm::vec3& m, float r, float time,
                          float seed, float k) {
        rec_push({"fire_ball_core", RecLayer::Fire, c, m, 0, {r, time, seed, k}, {}, {}, {}});
    };
    t.fire_trail = [](std::vector<WorldFireIn>&, const glm::vec3& p, const glm::vec3& d, float w, float len, float time,
                      float seed, float k) {
        rec_push({"fire_trail", RecLayer::Fire, p, d, 0, {w, len, time, seed, k}, {}, {}, {}});
    };
    t.fire_tongue_ring = [](std::vector<WorldFireIn>&, const glm::vec3& c, float r, float h, uint64_t n, float time,
                            float seed, float k) {
        rec_push({"fire_tongue_ring", RecLayer::Fire, c, {}, n, {r, h, time, seed, k}, {}, {}, {}});
    };
    t.fire_inferno_ring = [](std::vector<WorldFireIn>&, const glm::vec3& c, float r, float h, float time, float seed,
                             float k) { rec_push({"fire_inferno_ring", RecLayer::Fire, c, {}, 0, {r, h, time, seed, k}, {}, {}, {}}); };
    t.scorched_crater = [](VfxLayer& v, VfxLayer& a, const OxMap&, float x, float z, float hs, float style,
                           float phase, const glm::vec4& cv, const glm::vec4& ca) {
        rec_push({"scorched_crater", rec_pair(v, a), {x, 0, z}, {}, 0, {hs, style, phase}, cv, ca, {}});
    };
    t.magma_extrusion = [](VfxLayer& l, const OxMap&, float x, float z, float hs, float h, float style, float phase,
                           const glm::vec4& col) {
        rec_push({"magma_extrusion", rec_layer(l), {x, 0, z}, {}, 0, {hs, h, style, phase}, col, {}, {}});
    };
    t.curling_wave = [](VfxLayer& v, VfxLayer& a, const OxMap&, float x, float z, float dx, float dz, float len,
                        float w, float h, float time, bool venom, float phase, float alpha) {
        rec_push({"curling_wave", rec_pair(v, a), {x, 0, z}, {dx, 0, dz}, 0,
                  {len, w, h, time, venom ? 1.0f : 0.0f, phase, alpha}, {}, {}, {}});
    };
    t.hellfire_star = [](VfxLayer& v, VfxLayer& a, const OxMap&, const glm::vec3& c, float r, float h, float rot,
                         float boost, const glm::vec4& cv, const glm::vec4& ca) {
        rec_push({"hellfire_star", rec_pair(v, a), c, {}, 0, {r, h, rot, boost}, cv, ca, {}});
    };
    t.frost_sheet = [](VfxLayer& l, const OxMap&, const glm::vec3& c, float hs, float phase, const glm::vec4& col) {
        rec_push({"frost_sheet", rec_layer(l), c, {}, 0, {hs, phase}, col, {}, {}});
    };
    t.fire_breath = [](std::vector<WorldFireIn>&, const glm::vec3& mouth, const glm::vec3& target, float ground,
                       const glm::vec3&, float time, float strength, float seed, float scale) {
        rec_push({"fire_breath", RecLayer::Fire, mouth, target, 0, {ground, time, strength, seed, scale}, {}, {}, {}});
    };
    t.fire_cluster = [](std::vector<WorldFireIn>&, const glm::vec3& c, float y0, std::span<const glm::vec3> pts,
                        float time, float growth, float strength) {
        rec_push({"fire_cluster", RecLayer::Fire, c, {}, pts.size(), {y0, time, growth, strength}, {}, {}, {}});
    };
    t.ribbon_ring = [](VfxLayer& l, const glm::vec3& c, float r, const glm::vec3&, float w, float a0, float style,
                       float phase, const glm::vec4& col) {
        rec_push({"ribbon_ring", rec_layer(l), c, {}, 0, {r, w, a0, style, phase}, col, {}, {}});
    };
    t.aegis_shield_arc = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, float r, float mid, float w, float hh,
                            float phase, const glm::vec4& cv, const glm::vec4& ca) {
        rec_push({"aegis_shield_arc", rec_pair(v, a), c, {}, 0, {r, mid, w, hh, phase}, cv, ca, {}});
    };
    t.wraith_skull_tinted = [](VfxLayer& v, VfxLayer& a, const glm::vec3& c, const glm::vec3& facing, float s, float jaw,
                               float phase, float alpha, const glm::vec3& tint) {
        rec_push({"wraith_skull_tinted", rec_pair(v, a), c, facing, 0, {s, jaw, phase, alpha}, glm::vec4(tint, 0.0f), {}, {}});
    };
    return t;
}

// Records every primitive call of the emitters into `recorder` for the life of the scope.
class ScopedSkillRecorder {
public:
    explicit ScopedSkillRecorder(SkillRecorder& recorder) : table_(recording_skill_primitives()) {
        active_skill_recorder() = &recorder;
        previous_ = skill_primitives_install(&table_);
    }
    ~ScopedSkillRecorder() {
        skill_primitives_install(previous_);
        active_skill_recorder() = nullptr;
    }
    ScopedSkillRecorder(const ScopedSkillRecorder&) = delete;
    ScopedSkillRecorder& operator=(const ScopedSkillRecorder&) = delete;

private:
    SkillPrimitives table_;
    const SkillPrimitives* previous_ = nullptr;
};

}  // namespace zo::test
