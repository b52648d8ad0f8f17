#version 450
#extension GL_GOOGLE_include_directive : require
// UI looks chosen by the shader id in geom_params.w; output premultiplied linear colour.
#include "ui_uniforms.glsl"
#include "hud_ui_io.glsl"

layout(set = 0, binding = 1) uniform texture2D atlas_tex;
layout(set = 0, binding = 2) uniform texture2D backdrop_blur_tex;
layout(set = 0, binding = 3) uniform sampler ui_sampler;
layout(location = 0) out vec4 out_color;

// A pipeline per look: the look id a pipeline draws, folded by the driver so that a software
// rasteriser, which runs every case of a switch on every pixel, pays for one look only. The
// default reads the id from the quad and contains every look.
layout(constant_id = 0) const uint kHudLook = 0xFFFFFFFFu;

// The kind within a look a pipeline draws, folded like the look: the widget family of the widget
// look (18), the nickname effect of the text look (11; 0 is plain text), the branch of the sprite
// and box look (0) a quad takes. The default reads it from the quad.
layout(constant_id = 2) const uint kHudKind = 0xFFFFFFFFu;

// Whether the looks read the blurred backdrop. Without it (a CPU adapter's glass without the blur)
// the glass shows the scene itself: the looks are affine in the backdrop, so each is evaluated with
// a black and a white one, and the difference, the backdrop's weight, becomes transparency that the
// blend fills with the unblurred scene under the quad (its tint by channel taken as their mean).
layout(constant_id = 3) const uint kHudBackdrop = 1u;
// The backdrop the frosted surfaces see while it is not read: black, then white.
vec3 g_unread_backdrop = vec3(0.0);

// The atlas texture holds only the atlas's first rows (those in use): atlas coordinates are
// normalised by the whole atlas's 8192 rows, so v is scaled to the texture, by a power of two.
vec2 atlas_at(vec2 uv) { return vec2(uv.x, uv.y * max(ui.screen_time.w, 1.0)); }

#include "hud_ui_looks.glsl"

// Whether quads may ask for the defocused atlas (nine more reads a pixel, paid by every pixel on a
// software rasteriser even where no quad asks). The look pipelines leave it out; a quad that asks
// draws with the full pipeline.
layout(constant_id = 1) const uint kHudDefocus = 1u;

// Of the widget families only the item slot reads the atlas; the boxes and glows of look 0 never do.
const bool kHudSkipsAtlas = (kHudLook == 18u && kHudKind != 0xFFFFFFFFu && kHudKind != 8u) || kHudBoxShape;

// The look id a quad draws: the pipeline's, or the quad's where the pipeline draws every look.
// A macro rather than a function, so that each use folds where the id is frozen.
#define HUD_LOOK_ID (kHudLook == 0xFFFFFFFFu ? int(round(v_geom_params.w)) : int(kHudLook))

// The look's straight linear colour and alpha. The id is taken here, not passed in, and the
// function has one return: with the id frozen the switch keeps only that look's case.
vec4 look_of(vec4 atlas, vec3 scene, inout float cutoff) {
    int id = HUD_LOOK_ID;
    vec4 c;
    switch (id) {
        case 0:
            if (kHudPlainSprite) c = look_sprite(atlas, cutoff);
            else if (kHudBoxShape) c = look_solid_box(cutoff);
            else c = v_shader_params.x > 0.5 ? look_sprite(atlas, cutoff) : look_solid_box(cutoff);
            break;
        case 1:
        case 4: c = look_frosted_glass(scene, id == 4 || v_shader_params.y > 0.5); break;
        case 5: c = look_cooldown(); break;
        case 7: c = look_experience_bar(); break;
        case 8: c = look_item_slot(scene); break;
        case 10: c = look_hp_bar(); break;
        case 11: c = look_text(atlas); break;
        case 12: c = look_combat_number(atlas); break;
        case 13: c = look_damage_numeral(atlas); break;
        case 14: c = look_gem_vessel(); break;
        case 15: c = look_gem_bar(); break;
        case 16: c = look_battle_pass(); break;
        case 17: c = look_player_plaque(); break;
        case 18: c = look_widget(atlas); break;
        case 19: c = look_upgrade_burst(); break;
        case 22: c = look_emote_wheel(scene); break;
        default: c = look_solid_box(cutoff); break;
    }
    return c;
}

// Whether a look's colour depends on the backdrop: the glass, the item slot, the emote wheel and
// the widgets' frosted family.
bool look_reads_backdrop(int id) {
    if (id == 18) return kHudKind == 0xFFFFFFFFu || kHudKind == uint(kWidgetFrosted) || kHudFrostedWindow || kHudSmokedGlass;
    return id == 1 || id == 4 || id == 8 || id == 22;
}

void main() {
    // The atlas and the blurred scene are read once, in uniform control flow.
    vec4 atlas = vec4(0.0);
    if (!kHudSkipsAtlas) atlas = texture(sampler2D(atlas_tex, ui_sampler), atlas_at(v_uv));
    vec3 scene = vec3(0.0);
    if (kHudBackdrop != 0u) scene = texture(sampler2D(backdrop_blur_tex, ui_sampler), v_screen_uv).rgb;
    if (kHudDefocus != 0u && v_geom_params.z < -0.5) atlas = defocused_atlas(v_uv);
    float cutoff = 0.004;
    vec4 c = look_of(atlas, scene, cutoff);  // straight linear colour and alpha
    float see_through = 0.0;
    if (kHudBackdrop == 0u && look_reads_backdrop(HUD_LOOK_ID)) {
        g_unread_backdrop = vec3(1.0);
        float white_cutoff = cutoff;
        vec4 white = look_of(atlas, vec3(1.0), white_cutoff);
        see_through = clamp(dot(white.rgb - c.rgb, vec3(1.0 / 3.0)), 0.0, 1.0);
    }
    if (c.a < cutoff) discard;
    out_color = vec4(c.rgb * c.a, c.a * (1.0 - see_through));
}
