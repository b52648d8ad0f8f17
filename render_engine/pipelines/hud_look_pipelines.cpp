#include "render_engine/pipelines/hud_look_pipelines.h"

#include <algorithm>
#include <cmath>

namespace zo {

namespace {

// The look ids the UI shader has a case of (hud_ui.frag's switch); every other id is its default.
constexpr std::array<uint32_t, 17> kHudShaderCases = {0, 1, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22};
constexpr uint32_t kHudDefaultLook = 2;  // an id without a case: the default's pipeline

// The widget families in the shader's order (hud_ui_looks.glsl, widget_family).
enum : uint32_t { kButton, kFrosted, kScrim, kCross, kHairline, kGlyph, kScrollbar, kBubble, kSlot, kBanner, kActionBar };

// A float the shader's int(round(x)) turns into `whole` at every interpolated value.
std::optional<int> whole_of(float x) {
    const float whole = std::round(x);
    if (!(std::abs(x - whole) < 0.25f) || std::abs(whole) > 1.0e6f) return std::nullopt;
    return static_cast<int>(whole);
}

// A rectangle of plain finite size well inside the coordinate range, which pixel rounding can use.
constexpr float kLimit = 65536.0f;
bool plain_rect(const glm::vec4& r) {
    return r.x > -kLimit && r.x < kLimit && r.y > -kLimit && r.y < kLimit && r.z > 0.0f && r.z < kLimit &&
           r.w > 0.0f && r.w < kLimit;
}

}  // namespace

std::optional<uint32_t> hud_look_of(float shader_id) {
    const std::optional<int> whole = whole_of(shader_id);
    if (!whole || *whole < 0 || *whole >= static_cast<int>(kHudLookCount)) return std::nullopt;
    return static_cast<uint32_t>(*whole);
}

uint32_t hud_look_constant(uint32_t look) {
    for (const uint32_t c : kHudShaderCases)
        if (c == look) return look;
    return kHudDefaultLook;
}

std::optional<uint32_t> hud_widget_family_of(const UiQuad& quad) {
    const std::optional<int> variant = whole_of(quad.shader_params.y);
    if (!variant) return std::nullopt;
    switch (*variant) {
        case 21: {
            const std::optional<int> mode = whole_of(quad.shader_params.z);
            if (!mode) return std::nullopt;
            return *mode == 3 ? kFrosted : kScrim;
        }
        case 2: case 16: case 17: case 23: return kFrosted;
        case 6: case 25: case 27: return kScrim;
        case 11: return kCross;
        case 13: case 26: return kHairline;
        case 14: case 20: return kGlyph;
        case 15: return kScrollbar;
        case 22: return kBubble;
        case 24: return kSlot;
        case 4: return kBanner;
        case 28: return kActionBar;
        default: return kButton;
    }
}

bool hud_frosted_window(const UiQuad& quad) { return whole_of(quad.shader_params.y) == 16; }

bool hud_smoked_glass(const UiQuad& quad) { return whole_of(quad.shader_params.y) == 23; }

bool hud_plain_button(const UiQuad& quad) {
    const std::optional<int> variant = whole_of(quad.shader_params.y);
    if (!variant) return false;
    switch (*variant) {
        case 0: case 3: case 5: case 7: case 8: case 9: case 10: case 12: case 18: case 19: case 29: return false;
        default: return true;
    }
}

std::optional<HudPixelRect> hud_frosted_interior(const UiQuad& quad) {
    // The body's rim and fill reach 1.5 px inside its shape, its bar and hairline 35.5 px down;
    // 3 px more of margin covers the interpolation of the quad's local position.
    constexpr float kMargin = 3.0f, kBarBottom = 35.5f;
    const glm::vec4 r = quad.rect;
    const float radius = quad.geom_params.x;
    if (!(plain_rect(r) && radius >= 0.0f && radius < kLimit))
        return std::nullopt;
    // Local pixel centres in [lo, hi] on each axis; a pixel's centre is its index + 0.5.
    const float inset = 0.5f + std::min(radius, 0.5f * std::min(r.z, r.w)) + kMargin;
    const float x_lo = r.x + inset, x_hi = r.x + r.z - inset;
    const float y_lo = r.y + std::max(inset, kBarBottom + kMargin), y_hi = r.y + r.w - inset;
    const float x0 = std::max(std::ceil(x_lo - 0.5f), 0.0f), x1 = std::floor(x_hi - 0.5f) + 1.0f;
    const float y0 = std::max(std::ceil(y_lo - 0.5f), 0.0f), y1 = std::floor(y_hi - 0.5f) + 1.0f;
    if (!(x1 > x0 && y1 > y0)) return std::nullopt;
    return HudPixelRect{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1),
                        static_cast<uint32_t>(y1)};
}

std::optional<HudPixelRect> hud_experience_bar_extent(const UiQuad& quad) {
    // The rail's height as the look clamps it; the star's arms reach 1.1 of it from the rail's
    // middle, the hairline 1 px above the rail.
    constexpr float kMinRail = 4.0f, kMaxRail = 14.0f, kStarReach = 1.1f, kMargin = 2.0f;
    const glm::vec4 r = quad.rect;
    const float rail_param = quad.geom_params.x, fill = quad.shader_params.x, burst = quad.shader_params.z;
    if (!(plain_rect(r) && rail_param > -kLimit && rail_param < kLimit && fill > -kLimit && fill < kLimit &&
          burst <= 0.0f))
        return std::nullopt;
    const float rail = std::clamp(rail_param, kMinRail, kMaxRail);
    const float top = r.w - rail;
    const float reach = std::max(1.0f, (kStarReach - 0.5f) * rail);
    // Rows whose centres lie at or below `top - reach` (local), less the margin; a pixel's centre
    // is its index + 0.5, and every pixel the quad covers lies in [floor(x), ceil(x + w)).
    const float x0 = std::max(std::floor(r.x), 0.0f), x1 = std::ceil(r.x + r.z);
    const float y0 = std::max(std::floor(r.y + top - reach - kMargin - 0.5f), std::max(std::floor(r.y), 0.0f));
    const float y1 = std::ceil(r.y + r.w);
    if (!(x1 > x0 && y1 > y0)) return std::nullopt;
    return HudPixelRect{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1),
                        static_cast<uint32_t>(y1)};
}

std::optional<HudPixelRect> hud_opaque_cover(const UiQuad& quad) {
    // The rail button's corners are cut 4 px at 45 degrees (hud_ui_looks.glsl, look_widget).
    constexpr float kMargin = 3.0f, kRailChamfer = 4.0f;
    if (hud_look_of(quad.geom_params.w) != kHudWidgetLook || hud_widget_family_of(quad) != kButton) return std::nullopt;
    const std::optional<int> variant = whole_of(quad.shader_params.y);
    if (variant != 0 && variant != 18) return std::nullopt;
    // The shader's opacity: the colour's alpha, 1 where that is not above 0.
    const float alpha = quad.color.a;
    if (!(alpha == 1.0f || !(alpha > 0.0f))) return std::nullopt;
    const glm::vec4 r = quad.rect;
    const float radius = quad.geom_params.x;
    if (!(plain_rect(r) && radius >= 0.0f && radius < kLimit))
        return std::nullopt;
    const float corner = variant == 18 ? kRailChamfer : std::min(radius, 0.5f * std::min(r.z, r.w));
    const float inset = 0.5f + corner + kMargin;
    const float x0 = std::max(std::ceil(r.x + inset - 0.5f), 0.0f), x1 = std::floor(r.x + r.z - inset - 0.5f) + 1.0f;
    const float y0 = std::max(std::ceil(r.y + inset - 0.5f), 0.0f), y1 = std::floor(r.y + r.w - inset - 0.5f) + 1.0f;
    if (!(x1 > x0 && y1 > y0)) return std::nullopt;
    return HudPixelRect{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1),
                        static_cast<uint32_t>(y1)};
}

bool hud_plain_text(const UiQuad& quad) {
    const float fx = quad.shader_params.w;
    return (fx > -1.0e6f && fx < 0.25f) || (fx > 30.75f && fx < 1.0e6f);
}

std::optional<uint32_t> hud_sprite_kind_of(const UiQuad& quad) {
    const float x = quad.shader_params.x, y = quad.shader_params.y;
    if (whole_of(x) == 1) return y <= 0.0005f ? std::optional<uint32_t>(kHudPlainSpriteKind) : std::nullopt;
    if (!(x < 0.45f)) return std::nullopt;
    if (y < 0.45f) return kHudSolidBoxKind;
    if (y > 1.55f) return kHudRadialGlowKind;
    return std::nullopt;
}

bool hud_looks_match(const HudLookPipelines& p, gpu::TextureFormat surface_format) {
    return (p.refused || !p.owned.empty()) && p.surface_format == surface_format;
}

gpu::RenderPipeline hud_look_pipeline(const HudLookPipelines& p, const UiQuad& quad, gpu::RenderPipeline full) {
    if (p.refused || !(quad.geom_params.z >= -0.25f)) return full;
    const std::optional<uint32_t> look = hud_look_of(quad.geom_params.w);
    if (!look || !p.by_look[*look]) return full;
    if (*look == kHudWidgetLook) {
        const std::optional<uint32_t> family = hud_widget_family_of(quad);
        if (family == kFrosted && p.frosted_window && hud_frosted_window(quad)) return p.frosted_window;
        if (family == kFrosted && p.smoked_glass && hud_smoked_glass(quad)) return p.smoked_glass;
        if (family == kButton && p.plain_button && hud_plain_button(quad)) return p.plain_button;
        if (family && p.widget_by_family[*family]) return p.widget_by_family[*family];
    } else if (*look == kHudTextLook && p.plain_text && hud_plain_text(quad)) {
        return p.plain_text;
    } else if (*look == kHudSpriteLook) {
        if (const std::optional<uint32_t> kind = hud_sprite_kind_of(quad); kind && p.sprite_by_kind[*kind - 1])
            return p.sprite_by_kind[*kind - 1];
    }
    return p.by_look[*look];
}

void release_hud_looks(const gpu::Device& device, HudLookPipelines& p) {
    for (const gpu::RenderPipeline pipeline : p.owned)
        if (pipeline) gpu::release(device, pipeline);
    p = {};
}

}  // namespace zo
