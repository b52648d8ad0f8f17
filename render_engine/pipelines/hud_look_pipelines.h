// UI quad pipelines of one look each. The UI shader switches on the quad's look id, and a software
// rasteriser runs every case of the switch on every pixel; a pipeline whose look is a
// specialisation constant contains that case only. The frame draws the quads in runs of one look,
// in their order, each with its look's pipeline; a quad whose id is not a plain look id draws with
// the full pipeline. The widget look's quads draw by widget family, text without an effect with a
// plain-text pipeline and look 0's quads by the branch they take the same way. Built with the UI
// pipeline's surface format, never during a frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gpu/gpu.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

inline constexpr uint32_t kHudLookCount = 23;  // look ids 0..22
inline constexpr uint32_t kHudLookConstantId = 0;
inline constexpr uint32_t kHudDefocusConstantId = 1;  // off in the look pipelines
// Within the widget look and the text look, a kind gets its own pipeline the same way: the
// widget's family (the branch its variant takes) and plain text (no nickname effect).
inline constexpr uint32_t kHudKindConstantId = 2;
// Whether the looks read the blurred backdrop (1, the default): off for a CPU adapter's glass
// without the blur, whose glass then shows the unblurred scene under it through its transparency.
inline constexpr uint32_t kHudBackdropConstantId = 3;
inline constexpr uint32_t kHudWidgetLook = 18;
inline constexpr uint32_t kHudTextLook = 11;
inline constexpr uint32_t kHudWidgetFamilyCount = 11;
inline constexpr uint32_t kHudPlainTextKind = 0;
// The frosted window body (widget variant 16: the windows' and the login window's body, the
// largest quads the UI draws) with its variant fixed, and its interior: the pixels where its rim,
// top bar and the bar's hairline add nothing, drawn without them under a scissor.
inline constexpr uint32_t kHudFrostedWindowKind = 11;
inline constexpr uint32_t kHudFrostedInteriorKind = 12;
// A button-family widget whose variant none of the family's cases names (the quest tracker's
// body, for one), drawn without the named variants' code.
inline constexpr uint32_t kHudPlainButtonKind = 13;

// The look a quad's shader id names when its pipeline draws it as the full one does: an id within
// a quarter of a whole number in 0..22 (both sides of a rounding agree there). None otherwise
// (NaN, out of range, halfway): the full pipeline draws it.
std::optional<uint32_t> hud_look_of(float shader_id);

// The constant the look's pipeline is built with: the looks the shader has no case of share the
// default case's pipeline.
uint32_t hud_look_constant(uint32_t look);

// The widget family a widget quad's pipeline draws it with as the full one does: its variant
// (shader_params.y) within a quarter of a whole number, and for variant 21, whose mode 3 is
// frosted, its mode (shader_params.z) too. None otherwise: the look's own pipeline draws it.
std::optional<uint32_t> hud_widget_family_of(const UiQuad& quad);

// Whether a widget quad draws with the frosted window body's pipeline: variant 16 (within a
// quarter of it).
bool hud_frosted_window(const UiQuad& quad);

// Whether a button-family widget quad draws with the plain button's pipeline: its variant (within
// a quarter of a whole number) is none of 0, 3, 5, 7, 8, 9, 10, 12, 18, 19 and 29.
bool hud_plain_button(const UiQuad& quad);

// The smoked glass (widget variant 23, within a quarter of it), a frosted widget with its variant
// fixed.
inline constexpr uint32_t kHudSmokedGlassKind = 14;
bool hud_smoked_glass(const UiQuad& quad);

// Look 0's branches, each with a pipeline of its own (the kind): a plain sprite, a solid box and a
// radial glow. The branch a look-0 quad takes (hud_sprite_kind_of), with margins that hold at every
// interpolated value: a sprite has shader_params.x within a quarter of 1 and y at most 0.0005 (no
// diagonal cut); a box has x and y below 0.45; a glow x below 0.45 and y above 1.55. None otherwise
// (the feathered ribbon, the special sprites, NaN): the look's own pipeline draws it.
inline constexpr uint32_t kHudSpriteLook = 0;
inline constexpr uint32_t kHudSpriteKindCount = 3;
inline constexpr uint32_t kHudPlainSpriteKind = 1, kHudSolidBoxKind = 2, kHudRadialGlowKind = 3;
std::optional<uint32_t> hud_sprite_kind_of(const UiQuad& quad);

// Pixels [x0, x1) x [y0, y1) of the target.
struct HudPixelRect {
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The pixels of a frosted window body quad whose centres lie at least 3 px inside its rounded
// shape (past its corner radius) and below its top bar's hairline by as much: there the
// interior pipeline draws what the body's own draws. None when the quad has no such pixels or its
// radius or rectangle is not a plain finite size.
std::optional<HudPixelRect> hud_frosted_interior(const UiQuad& quad);

// The experience bar's look, and the pixels an experience bar quad can draw: its rail, the
// hairline above it and the reach of the star at its tip (1.1 rail heights from the rail's middle),
// with 2 px of margin; the rows above those it leaves empty. None when its level-up wave, which
// spreads over the whole quad, may run, or when its sizes or fill are not plain finite numbers.
inline constexpr uint32_t kHudExperienceBarLook = 7;
std::optional<HudPixelRect> hud_experience_bar_extent(const UiQuad& quad);

// The pixels a widget quad paints wholly opaque, whatever lies under them: a gold button (variant
// 0) or a chamfered rail button (18, the login window's input wells) of opacity 1, at the pixels
// whose centres lie 3 px inside its shape past its corner radius or chamfer, where its fill is
// whole and its rim adds nothing. None for any other quad, or one whose sizes are not plain.
std::optional<HudPixelRect> hud_opaque_cover(const UiQuad& quad);

// Whether a text quad draws as plain text: its effect id (shader_params.w) rounds outside 1..30
// however it is interpolated.
bool hud_plain_text(const UiQuad& quad);

struct HudLookPipelines {
    gpu::TextureFormat surface_format{};
    bool refused = false;  // the device refused one: the full pipeline draws, and no build is retried
    bool unblurred_glass = false;  // built without the backdrop's read (kHudBackdropConstantId 0)
    std::array<gpu::RenderPipeline, kHudLookCount> by_look{};  // several looks may share one
    std::array<gpu::RenderPipeline, kHudWidgetFamilyCount> widget_by_family{};
    gpu::RenderPipeline plain_text;
    gpu::RenderPipeline frosted_window, frosted_interior, plain_button, smoked_glass;
    std::array<gpu::RenderPipeline, kHudSpriteKindCount> sprite_by_kind{};  // look 0's, kind 1 first
    std::vector<gpu::RenderPipeline> owned;                     // each pipeline once
};

// Whether the pipelines were built (or refused) for this surface format.
bool hud_looks_match(const HudLookPipelines& p, gpu::TextureFormat surface_format);

// The pipeline a quad draws with: its widget family's or plain text's, else its look's, else
// `full`. A quad that may ask for the defocused
// atlas (geom_params.z below -0.25, or NaN: the shader's test is below -0.5) draws with `full`.
gpu::RenderPipeline hud_look_pipeline(const HudLookPipelines& p, const UiQuad& quad, gpu::RenderPipeline full);

void release_hud_looks(const gpu::Device& device, HudLookPipelines& p);

}  // namespace zo
