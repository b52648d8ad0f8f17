// Included by tint.frag.
vec4 scaled_tint(vec4 c) { return vec4(c.rgb * 0.5, 1.0); }
