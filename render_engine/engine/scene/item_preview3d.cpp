#include "render_engine/engine/scene/item_preview3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr float kHalfPi = glm::half_pi<float>();
constexpr size_t kShortestCatalogPath = 14;  // shorter paths keep the default colours
constexpr std::string_view kArmorSetsPrefix = "items/armor_sets/";
constexpr std::string_view kWeaponsPrefix = "items/weapons/";
constexpr std::string_view kShieldsPrefix = "items/shields/";

// Fill fractions of the view (0.82, 0.74, ...), stored multiplied by the half-height.
constexpr float kFill82 = 0.7030987f;
constexpr float kFill74 = 0.6345037f;
constexpr float kFill76 = 0.6516525f;
constexpr float kFill78 = 0.6688012f;
constexpr float kFill58 = 0.4973137f;
constexpr float kFill50 = 0.4287187f;
constexpr float kFill44 = 0.3772725f;
constexpr float kFill75 = 0.6430781f;

// Orthographic depth: z = -4.9 maps to 0 and z = 15 to 1.
constexpr float kDepthScale = 0.05025126f;
constexpr float kDepthOffset = 0.24623116f;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Substring test against a lower-case word without copying the path.
bool has_word(std::string_view path, std::string_view word) {
    return std::search(path.begin(), path.end(), word.begin(), word.end(),
                       [](char a, char b) { return lower(a) == b; }) != path.end();
}

bool starts_with_ci(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(),
                                                    [](char a, char b) { return lower(a) == lower(b); });
}

bool equals_ci(std::string_view a, std::string_view b) { return a.size() == b.size() && starts_with_ci(a, b); }

glm::mat3 rot_x(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {1, 0, 0, 0, c, s, 0, -s, c};
}
glm::mat3 rot_y(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}
glm::mat3 rot_z(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c, s, 0, -s, c, 0, 0, 0, 1};
}

// Crossbow bolts lie at a fixed slant.
const glm::mat3 kBoltsPose{0.5816831f, 0.0f,       0.8134155f,  0.1775114f, 0.9758974f,
                           -0.1269405f, -0.7938101f, 0.2182296f, 0.567663f};

struct ItemKind {
    bool weapon, shield, wing, ammo, heart, luck_box, boss_box, medal, bolts;
};

ItemKind classify(std::string_view path) {
    ItemKind k{};
    k.weapon = has_word(path, "items/weapons/");
    k.shield = has_word(path, "items/shields/");
    k.wing = has_word(path, "items/wings/");
    k.ammo = has_word(path, "items/ammo/");
    k.heart = has_word(path, "heartoflove");
    k.luck_box = has_word(path, "boxofluck");
    k.boss_box = has_word(path, "boxofmorghast");
    k.medal = has_word(path, "starofsacredbirth") || has_word(path, "silvermedal") || has_word(path, "goldmedal");
    k.bolts = has_word(path, "crossbowbolts");
    return k;
}

float fill_of(std::string_view path, const ItemKind& k) {
    if (has_word(path, kArmorSetsPrefix)) return k.wing || k.ammo ? kFill82 : kFill74;
    if (k.wing || k.ammo) return kFill82;
    if (has_word(path, "/armor/")) return kFill74;
    if (k.weapon || k.shield) return kFill76;
    if (k.heart || k.medal || k.luck_box || k.boss_box) return kFill78;
    if (has_word(path, "/orbs/") || has_word(path, "orb")) return kFill58;
    if (has_word(path, "/scrolls/") || has_word(path, "scroll")) return kFill50;
    if (has_word(path, "/books/") || has_word(path, "book")) return kFill44;
    if (has_word(path, "/consumables/") || has_word(path, "/jewels/")) return kFill76;
    return kFill75;
}

// Yaw and tilt of the resting pose.
glm::vec2 yaw_tilt_of(const ItemKind& k) {
    if (k.luck_box) return {1.08f, -0.48f};
    if (k.boss_box) return {0.78f, -0.48f};
    if (k.heart) return {0.14f, -0.1f};
    if (k.medal) return {0.16f, -0.1f};
    if (k.wing) return k.ammo ? glm::vec2(0.1f, -0.1f) : glm::vec2(0.1f, -0.12f);
    if (k.ammo) return {0.24f, -0.1f};
    if (k.weapon) return {0.38f, -0.22f};
    return {0.32f, -0.22f};
}

// Bounds of a damaged mesh: a NaN, infinite or absurdly far axis is treated as empty at the
// origin, so every product below stays finite. No item mesh comes near this extent.
constexpr float kMaxBoundsExtent = 1.0e6f;
void sanitise_axis(float& lo, float& hi) {
    if (!(std::abs(lo) <= kMaxBoundsExtent) || !(std::abs(hi) <= kMaxBoundsExtent)) lo = hi = 0.0f;
}

ItemPartColors entry_of(glm::vec3 color1, bool suppress_level_fx, glm::vec3 color2) {
    return {glm::vec4(color1, suppress_level_fx ? 1.0f : 0.0f), glm::vec4(color2, 0.0f)};
}

bool mesh_is(const std::optional<std::string>& mesh, std::string_view p) {
    return mesh && normalize_asset_path(*mesh) == p;
}

std::optional<ItemPartColors> catalog_entry(const OxCharacterCatalog& catalog, std::string_view p) {
    if (p.starts_with(kArmorSetsPrefix)) {
        std::string_view name = p.substr(kArmorSetsPrefix.size());
        name = name.substr(0, name.find('/'));
        for (const OxArmorSetDef& set : catalog.armor_sets) {
            if (equals_ci(set.code, name) || mesh_is(set.helm_mesh, p) || mesh_is(set.armor_mesh, p) ||
                mesh_is(set.pants_mesh, p) || mesh_is(set.gloves_mesh, p) || mesh_is(set.boots_mesh, p))
                return entry_of(set.part_color1, set.suppress_level_fx, set.part_color2);
        }
    } else if (p.starts_with(kWeaponsPrefix)) {
        for (const OxWeaponDef& w : catalog.weapons)
            if (mesh_is(w.right_hand_mesh, p) || mesh_is(w.left_hand_mesh, p))
                return entry_of(w.part_color1, w.suppress_level_fx, w.part_color2);
    } else if (p.starts_with(kShieldsPrefix)) {
        for (const OxOffhandDef& o : catalog.offhands)
            if (equals_ci(normalize_asset_path(o.mesh_path), p))
                return entry_of(o.part_color1, o.suppress_level_fx, o.part_color2);
    }
    return std::nullopt;
}

}  // namespace

ItemPreviewMatrices ui_item3d_push_item(glm::vec3 box_min, glm::vec3 box_max, std::string_view path, float aspect,
                                        bool hovered, float phase, float time) {
    for (int i = 0; i < 3; ++i) sanitise_axis(box_min[i], box_max[i]);
    glm::vec3 s = box_max - box_min;
    for (int i = 0; i < 3; ++i) s[i] = s[i] >= 0.01f ? s[i] : 0.01f;
    const glm::vec3 h = s * 0.5f;
    const glm::vec3 centre = (box_min + box_max) * 0.5f;

    const ItemKind k = classify(path);
    glm::mat3 q(1.0f), p(1.0f);
    if (k.heart) {
        q = rot_y(kHalfPi);
    } else if (k.ammo && k.bolts) {
        q = kBoltsPose;
        p = rot_z(-0.22f);
    } else if (k.ammo) {
        q = rot_x(-kHalfPi);
        p = rot_z(-0.68f);
    } else if (k.weapon) {
        if (s.z > 1.18f * s.y && s.z >= s.x) q = rot_x(-kHalfPi);
        else if (s.x > 1.18f * s.y && s.x > s.z) q = rot_z(kHalfPi);
        // The lean follows the raw aspect; only the fit clamps it.
        p = aspect < 0.72f ? rot_z(-0.14f) : rot_z(-0.24f);
    } else if (k.shield) {
        if (s.x < 0.65f * s.y && s.x < 0.65f * s.z) q = rot_y(kHalfPi);
        else if (0.65f * s.x > s.y && 0.65f * s.z > s.y) q = rot_x(kHalfPi);
    } else if (0.55f * s.z > s.y && 0.55f * s.x > s.y && !k.wing && !k.luck_box && !k.boss_box) {
        p = rot_x(-0.85f);  // a flat item is tipped toward the viewer
    }

    const glm::vec2 yaw_tilt = yaw_tilt_of(k);
    const glm::mat3 tilt_p = rot_x(yaw_tilt.y) * p;
    const glm::mat3 fit = tilt_p * rot_y(yaw_tilt.x) * q;
    // The fit keeps the resting yaw, so a turning item keeps its size.
    float theta = hovered ? phase + yaw_tilt.x + 2.15f * time : yaw_tilt.x;
    if (!std::isfinite(theta)) theta = yaw_tilt.x;
    const glm::mat3 pose = hovered ? tilt_p * rot_y(theta) * q : fit;

    const glm::mat3 pq = p * q;
    float r = 0.0f, ex = 0.0f, ey = 0.0f;
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner((c & 1) ? h.x : -h.x, (c & 2) ? h.y : -h.y, (c & 4) ? h.z : -h.z);
        const glm::vec3 spun = pq * corner;
        const glm::vec3 fitted = fit * corner;
        r = std::max(r, std::sqrt(spun.x * spun.x + spun.z * spun.z));
        ex = std::max(ex, std::abs(fitted.x));
        ey = std::max(ey, std::abs(fitted.y));
    }
    // NaN takes the narrow end explicitly: std::max's answer for NaN depends on argument order.
    const float a = std::isnan(aspect) ? 0.22f : std::clamp(aspect, 0.22f, 4.5f);
    const float scale = fill_of(path, k) / std::max({0.01f, ey, std::max(r, ex) / a});

    ItemPreviewMatrices m;
    const glm::mat3 scaled = scale * pose;
    m.model_rot = glm::mat4(scaled);
    m.model_rot[3] = glm::vec4(-(scaled * centre), 1.0f);
    glm::mat4 ortho(1.0f);
    ortho[0][0] = 1.0f / (kItemPreviewHalfHeight * a);
    ortho[1][1] = 1.0f / kItemPreviewHalfHeight;
    ortho[2][2] = kDepthScale;
    ortho[3][2] = kDepthOffset;
    m.mvp = ortho * m.model_rot;
    return m;
}

ItemPartColors ui_item3d_cached_entry(ItemPreviewColorCache& memo, const OxCharacterCatalog& catalog,
                                      std::string_view path) {
    if (const auto it = memo.find(path); it != memo.end()) return it->second;
    ItemPartColors entry;
    if (path.size() >= kShortestCatalogPath) {
        std::string p(path);
        for (char& c : p) c = lower(c);
        if (const auto found = catalog_entry(catalog, p)) entry = *found;
    }
    if (memo.size() >= kItemPreviewMemoCap) memo.clear();
    memo.emplace(std::string(path), entry);
    return entry;
}

}  // namespace zo
