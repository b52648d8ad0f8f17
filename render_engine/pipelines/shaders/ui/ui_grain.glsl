// The frosted panels' grain: value noise on a lattice hash of arithmetic only, as a sine costs a
// software rasteriser several times more and the panels cover much of the screen.
#ifndef ZO_UI_GRAIN_GLSL
#define ZO_UI_GRAIN_GLSL
float lattice_hash(vec2 p) {
    vec3 q = fract(p.xyx * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float grain_noise(vec2 p) {
    vec2 i = floor(p), f = p - i;
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(lattice_hash(i), lattice_hash(i + vec2(1, 0)), f.x),
               mix(lattice_hash(i + vec2(0, 1)), lattice_hash(i + vec2(1, 1)), f.x), f.y);
}
#endif
