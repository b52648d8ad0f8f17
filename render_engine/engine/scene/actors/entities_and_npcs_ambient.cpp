// The standing effects of monsters, by name: embers, sparks, frost motes, flames and bolts at the
// head and hand bones, emitted anew every frame from the world clock.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "render_engine/engine/scene/actors/entities_and_npcs.h"
#include "world_sim/entities/simulation.h"
#include "zo_vfx/maps/jagged_bolt.h"

namespace zo {
namespace {

constexpr size_t kAmbientListCap = 8192;
constexpr size_t kAmbientSlotRoom = 3;
constexpr float kAmbientPi = std::numbers::pi_v<float>;

struct AmbientName {
    std::string_view name;
    uint8_t style;
};

constexpr AmbientName kAmbientNames[] = {
    {"Lich", 1}, {"CursedWizard", 1},
    {"Aegis", 2}, {"Necron", 2}, {"Viduvaze", 2}, {"DeathAngel", 2}, {"BloodSoldier", 2}, {"LordCenturion", 2},
    {"DeathCenturion", 2},
    {"Hydra", 3}, {"LizardKing", 3}, {"GoldenLizardKing", 3},
    {"Vepar", 4}, {"GoldenVepar", 4},
    {"Ghost", 5}, {"Shadow", 5}, {"PoisonShadow", 5},
    {"Duvoru", 6}, {"Dudavuduv", 6}, {"DudavuduvQueen", 6},
    {"Medusa", 7}, {"Threx", 7}, {"DarkElf", 7}, {"ShadowMaster", 7}, {"DarkElfHero", 7}, {"ThrexCommander", 7},
    {"Morghast", 8}, {"IllusionOfMorghast", 8},
    {"Mutant", 9}, {"Roruvo", 9}, {"Tantalos", 9}, {"IronWheel", 9}, {"BloodyWolf", 9}, {"BeamKnight", 9},
    {"GoldenWheel", 9}, {"GoldenTantalos", 9}, {"DeathBeamKnight", 9},
    {"Vavuda", 10}, {"HellVevev", 10}, {"VavudaLord", 10}, {"BurningLavaGiant", 10}, {"RuthlessLavaGiant", 10},
    {"EliteRuthlessLavaGiant", 10},
    {"Gorgon", 11}, {"DeathGorgon", 11}, {"GorgonEmperor", 11},
    {"Ivoril", 12}, {"IceQueen", 12}, {"BlizzardQueen", 12},
    {"Yeti", 13}, {"EliteYeti", 13}, {"Zuzuridu", 13}, {"IceMonster", 13}, {"IronKnight", 13},
    {"Persona", 14}, {"TwinTail", 14}, {"Nightmare", 14}, {"Dreadfear", 14}, {"LeftHandOfUlvane", 14},
    {"RightHandOfUlvane", 14},
    {"RedDragon", 15}, {"GoldenDragon", 15},
    {"DeathKnight", 16}, {"DarkKnightMonster", 16},
    {"ThunderLich", 17},
    {"WhiteWizard", 18},
};

// One bit per name length in the table, so a name of any other length costs one test.
constexpr uint64_t ambient_length_mask() {
    uint64_t m = 0;
    for (const AmbientName& n : kAmbientNames) m |= uint64_t{1} << n.name.size();
    return m;
}
constexpr uint64_t kAmbientLengths = ambient_length_mask();

uint8_t ambient_style(std::string_view name) {
    if (name.size() >= 64 || !((kAmbientLengths >> name.size()) & 1)) return 0;
    for (const AmbientName& n : kAmbientNames)
        if (n.name.size() == name.size() && n.name == name) return n.style;
    return 0;
}

float ambient_frac(float u) { return u - std::trunc(u); }

struct AmbientWave {
    float fr;
    float w;
};
AmbientWave ambient_wave(float fr) { return {fr, std::sin(kAmbientPi * fr)}; }

struct AmbientOut {
    std::vector<VfxInstance>& list;
    bool room() const { return list.size() + kAmbientSlotRoom <= kAmbientListCap; }
    void flare(glm::vec3 p, float size, glm::vec3 rgb, float tile, float rot) {
        list.push_back({glm::vec4(p, size), glm::vec4(rgb, 1.0f), glm::vec4(26.0f, tile, rot, 1.0f)});
    }
    void flare_if_room(glm::vec3 p, float size, glm::vec3 rgb, float tile, float rot) {
        if (room()) flare(p, size, rgb, tile, rot);
    }
};

glm::vec3 ambient_bone(std::span<const glm::mat4> pose, const glm::mat4& m, size_t bone) {
    return glm::vec3(m * glm::vec4(glm::vec3(pose[bone][3]), 1.0f));
}

}  // namespace

void monster_ambient_effects(std::vector<VfxInstance>& additive, const WorldEntity& en, float t,
                             std::span<const glm::mat4> pose, const glm::mat4& M) {
    const uint8_t style = ambient_style(en.code_name);
    if (style == 0 || additive.size() + 64 > kAmbientListCap) return;
    // The same hold on server scales as the body draw.
    const float s = std::isfinite(en.scale) ? std::clamp(en.scale, 0.0f, 100.0f) : 1.0f;
    const glm::vec3 P = en.position;
    const float n = std::abs(static_cast<float>(en.id));
    const auto seed = static_cast<uint32_t>(std::abs(static_cast<int64_t>(en.id)));
    const auto step = static_cast<int64_t>(std::trunc(25.0f * t));
    const size_t bones = pose.size();
    const glm::vec3 H = bones >= 7 ? ambient_bone(pose, M, 6)
                        : bones >= 5 ? ambient_bone(pose, M, 4)
                                     : glm::vec3(P.x, P.y + 1.35f * s, P.z);
    const glm::vec3 A = bones >= 19 ? ambient_bone(pose, M, 18)
                        : bones >= 13 ? ambient_bone(pose, M, 12)
                                      : glm::vec3(P.x + 0.28f * s, P.y + 0.95f * s, P.z);
    const glm::vec3 B = bones >= 25 ? ambient_bone(pose, M, 24)
                        : bones >= 16 ? ambient_bone(pose, M, 15)
                                      : glm::vec3(P.x - 0.28f * s, P.y + 0.95f * s, P.z);
    AmbientOut out{additive};
    const glm::vec3 up{0.0f, 1.0f, 0.0f};

    switch (style) {
        case 1:
            out.flare(A, (0.25f * std::sin(n + 6.0f * t) + 0.75f) * 0.24f, {1.0f, 0.45f, 0.14f}, 6.0f, 3.0f * t);
            break;
        case 2: {
            const float w = ambient_wave(ambient_frac(0.19f * n + 0.9f * t)).w;
            out.flare(H, 0.22f * w, {0.28f * w, 0.85f * w, 0.95f * w}, 18.0f, t);
            break;
        }
        case 3:
            vfx_jagged_bolt(additive, A, H, seed, step, 5, 0.22f, 0.06f, {0.35f, 0.82f, 1.25f});
            out.flare(H, 0.32f, {0.35f, 0.85f, 1.2f}, 13.0f, 3.0f * t);
            break;
        case 4: out.flare(A, 0.24f, {0.3f, 0.88f, 1.1f}, 9.0f, 2.5f * t); break;
        case 5: {
            const glm::vec3 rgb = en.code_name == "PoisonShadow" ? glm::vec3(0.03f, 0.075f, 0.035f)
                                                                  : glm::vec3(0.04f, 0.045f, 0.075f);
            additive.push_back({glm::vec4(P.x, P.y + 0.75f * s, P.z, 0.95f * s), glm::vec4(rgb, 1.0f),
                                glm::vec4(25.0f, 0.0f, 0.6f * t + n, 1.0f)});
            break;
        }
        case 6: out.flare(A, 0.24f, {0.55f, 0.38f, 1.05f}, 27.0f, 2.4f * t); break;
        case 7: {
            const float w = ambient_wave(ambient_frac(0.2f * n + 1.2f * t)).w;
            out.flare(A, 0.32f * w, {0.85f * w, 0.28f * w, 1.1f * w}, 27.0f, 2.5f * t);
            break;
        }
        case 8:
            vfx_jagged_bolt(additive, A, B, seed, step, 6, 0.28f, 0.075f, {0.75f, 0.45f, 1.25f});
            out.flare(A, 0.34f, {0.85f, 0.42f, 1.2f}, 27.0f, 3.2f * t);
            out.flare_if_room(B, 0.34f, {0.85f, 0.42f, 1.2f}, 27.0f, -3.2f * t);
            break;
        case 9: {
            const glm::vec3 E = H + glm::vec3(-0.16f * std::sin(n + 6.0f * t), -0.12f, -0.22f);
            const glm::vec3 d = H - E;
            const float L = glm::length(d);
            bool drew = false;
            if (L >= 0.002f) {
                const float half = L / 2.0f;
                additive.push_back({glm::vec4((H + E) / 2.0f, half),
                                    glm::vec4(1.05f, 0.16f, 0.08f, std::clamp(0.055f / half, 0.06f, 2.2f)),
                                    glm::vec4(34.0f, d / L)});
                drew = true;
            }
            if (drew) out.flare_if_room(H, 0.16f, {1.05f, 0.2f, 0.1f}, 23.0f, 0.0f);
            else out.flare(H, 0.16f, {1.05f, 0.2f, 0.1f}, 23.0f, 0.0f);
            const std::string_view nm = en.code_name;
            if (nm == "Roruvo" || nm == "Tantalos" || nm == "GoldenTantalos" || nm == "DeathBeamKnight") {
                const AmbientWave wv = ambient_wave(ambient_frac(0.25f * n + 1.6f * t));
                out.flare_if_room(A + up * (0.5f * wv.fr), 0.36f, {1.05f * wv.w, 0.42f * wv.w, 0.12f * wv.w}, 5.0f,
                                  2.8f * t);
            }
            break;
        }
        case 10:
            for (int k = 0; k < 6; ++k) {
                const AmbientWave wv = ambient_wave(ambient_frac(1.45f * t + 0.13f * n + 0.21f * static_cast<float>(k)));
                const glm::vec3 at = k < 2 ? A : k < 4 ? B : H;
                out.flare_if_room(at + up * (0.65f * wv.fr), std::clamp(s, 0.8f, 1.5f) * 0.42f,
                                  {1.05f * wv.w, 0.48f * wv.w, 0.12f * wv.w}, k % 2 == 0 ? 5.0f : 6.0f,
                                  2.4f * t + static_cast<float>(k / 2));
            }
            break;
        case 11:
            out.flare(H, 0.22f, {1.0f, 0.18f, 0.08f}, 10.0f, 0.0f);
            for (int k = 0; k < 3; ++k) {
                const AmbientWave wv = ambient_wave(ambient_frac(1.3f * t + 0.17f * n + 0.33f * static_cast<float>(k)));
                out.flare_if_room(A + up * (0.55f * wv.fr), (1.0f - 0.4f * wv.fr) * 0.32f,
                                  {wv.w, 0.42f * wv.w, 0.1f * wv.w}, 5.0f, 2.0f * t + static_cast<float>(k));
            }
            break;
        case 12:
        case 13: {
            const int count = style == 12 ? 5 : 2;
            const float size = style == 12 ? 0.28f : 0.18f;
            for (int i = 0; i < count; ++i) {
                const float fi = static_cast<float>(i);
                const float angle = (2.0f * kAmbientPi / static_cast<float>(count)) * fi + 1.8f * t + n;
                const AmbientWave wv = ambient_wave(ambient_frac(0.27f * fi + 0.85f * t));
                const glm::vec3 at{P.x + 0.45f * s * std::cos(angle), P.y + 1.15f * s * wv.fr + 0.35f,
                                   P.z + 0.45f * s * std::sin(angle)};
                out.flare_if_room(at, size, {0.45f * wv.w, 0.82f * wv.w, 1.15f * wv.w}, i % 2 == 0 ? 18.0f : 8.0f,
                                  fi + 2.0f * t);
            }
            break;
        }
        case 14:
            out.flare(A, 0.3f, {0.35f, 0.88f, 1.2f}, 27.0f, 3.0f * t);
            vfx_jagged_bolt(additive, A, H, seed, step, 4, 0.18f, 0.055f, {0.35f, 0.85f, 1.2f});
            break;
        case 15: {
            const AmbientWave wv = ambient_wave(ambient_frac(0.2f * n + 1.2f * t));
            const glm::vec3 rgb = en.code_name == "GoldenDragon" ? glm::vec3(1.05f, 0.82f, 0.28f) * wv.w
                                                                  : glm::vec3(1.05f, 0.42f, 0.12f) * wv.w;
            out.flare(H + up * (0.4f * wv.fr), 0.45f, rgb, 6.0f, t);
            break;
        }
        case 16: {
            const AmbientWave wv = ambient_wave(ambient_frac(0.3f * n + 1.5f * t));
            out.flare(A + up * (0.35f * wv.fr), 0.28f, {wv.w, 0.32f * wv.w, 0.1f * wv.w}, 5.0f, t);
            break;
        }
        case 17:
            out.flare(A, (0.25f * std::sin(n + 8.0f * t) + 0.75f) * 0.26f, {0.45f, 0.72f, 1.25f}, 13.0f, 4.0f * t);
            vfx_jagged_bolt(additive, A, H, seed, step, 4, 0.14f, 0.05f, {0.4f, 0.65f, 1.15f});
            break;
        case 18:
            out.flare(A, (0.2f * std::sin(5.2f * t) + 0.8f) * 0.28f, {0.55f, 0.85f, 1.2f}, 9.0f, 2.5f * t);
            break;
        default: break;
    }
}

}  // namespace zo
