// The sRGB transfer curve the UI colours arrive in, undone.
#ifndef ZO_UI_SRGB_GLSL
#define ZO_UI_SRGB_GLSL
vec3 srgb_to_linear(vec3 c) {
    c = max(c, vec3(0.0));
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
#endif
