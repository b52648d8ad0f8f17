// Helpers shared by the loading-screen and backdrop shaders.

const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);

// A constant sRGB colour in linear light.
vec3 srgb3(float r, float g, float b) {
    vec3 c = max(vec3(r, g, b), vec3(0.0));
    return mix(pow((c + 0.055) / 1.055, vec3(2.4)), c / 12.92, lessThanEqual(c, vec3(0.04045)));
}

vec3 srgb_to_linear(vec3 c) {
    c = max(c, vec3(0.0));
    return mix(pow((c + 0.055) / 1.055, vec3(2.4)), c / 12.92, lessThanEqual(c, vec3(0.04045)));
}

// The cubic smooth step, also for falling edges (e0 > e1), which GLSL's own leaves undefined.
float ss(float e0, float e1, float x) {
    float k = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return k * k * (3.0 - 2.0 * k);
}

// A straight colour composed over a premultiplied accumulator.
vec4 over_premult(vec4 dst, vec3 rgb, float a) {
    float ac = clamp(a, 0.0, 1.0);
    return vec4(rgb * ac + dst.rgb * (1.0 - ac), ac + dst.a * (1.0 - ac));
}

// Pixel hash in 0..1.
float hash12(vec2 p, vec2 k, float m) { return fract(sin(dot(p, k)) * m); }

// Cover framing: the art fills the window without bars, cropped around `pivot`.
vec2 cover_uv(vec2 uv, float art_aspect, float win_aspect, vec2 pivot) {
    vec2 a = uv - pivot;
    if (win_aspect > art_aspect) {
        a.y *= art_aspect / win_aspect;
    } else {
        a.x *= win_aspect / art_aspect;
    }
    return a + pivot;
}
