#version 450
#extension GL_GOOGLE_include_directive : require
// UI looks chosen by the shader id in geom_params.w; output premultiplied linear colour.
#include "ui_uniforms.glsl"
#include "hud_ui_io.glsl"

layout(set = 0, binding = 1) uniform texture2D atlas_tex;
layout(set = 0, binding = 2) uniform texture2D backdrop_blur_tex;
layout(set = 0, binding = 3) uniform sampler ui_sampler;
layout(location = 0) out vec4 out_color;

// The kind within a look a pipeline draws, folded like the look: the widget family of the widget
// look (18), the nickname effect of the text look (11; 0 is plain text). The default reads it from
// the quad.
layout(constant_id = 2) const uint kHudKind = 0xFFFFFFFFu;

#include "hud_ui_looks.glsl"

// A pipeline per look: the look id a pipeline draws, folded by the driver so that a software
// rasteriser, which runs every case of a switch on every pixel, pays for one look only. The
// default reads the id from the quad and contains every look.
layout(constant_id = 0) const uint kHudLook = 0xFFFFFFFFu;
// Whether quads may ask for the defocused atlas (nine more reads a pixel, paid by every pixel on a
// software rasteriser even where no quad asks). The look pipelines leave it out; a quad that asks
// draws with the full pipeline.
layout(constant_id = 1) const uint kHudDefocus = 1u;

// Of the widget families only the item slot reads the atlas.
const bool kHudSkipsAtlas = kHudLook == 18u && kHudKind != 0xFFFFFFFFu && kHudKind != 8u;

void main() {
    // The atlas and the blurred scene are read once, in uniform control flow.
    vec4 atlas = vec4(0.0);
    if (!kHudSkipsAtlas) atlas = texture(sampler2D(atlas_tex, ui_sampler), v_uv);
    vec3 scene = texture(sampler2D(backdrop_blur_tex, ui_sampler), v_screen_uv).rgb;
    if (kHudDefocus != 0u && v_geom_params.z < -0.5) atlas = defocused_atlas(v_uv);
    int id = kHudLook == 0xFFFFFFFFu ? int(round(v_geom_params.w)) : int(kHudLook);
    vec4 c;  // straight linear colour and alpha
    float cutoff = 0.004;
    switch (id) {
        case 0: c = v_shader_params.x > 0.5 ? look_sprite(atlas) : look_solid_box(cutoff); break;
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
    if (c.a < cutoff) discard;
    out_color = vec4(c.rgb * c.a, c.a);
}
