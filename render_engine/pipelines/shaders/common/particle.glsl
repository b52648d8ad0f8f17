// The 48-byte particle instance (VfxInstance, WorldFireIn, SwimWakeInst, AtmosInstance) drawn as
// six vertices of a camera-facing quad.
#ifndef ZO_PARTICLE_GLSL
#define ZO_PARTICLE_GLSL
const vec2 kQuadCorners[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));

// Right and up axes of a billboard facing the camera; fixed axes where a cross product vanishes.
void billboard_axes(vec3 center, out vec3 right, out vec3 up) {
    vec3 to_cam = frame.camera_pos_time.xyz - center;
    to_cam = dot(to_cam, to_cam) < 1e-10 ? vec3(0.0, 0.0, 1.0) : normalize(to_cam);
    vec3 r = cross(vec3(0.0, 1.0, 0.0), to_cam);
    right = dot(r, r) < 1e-10 ? vec3(1.0, 0.0, 0.0) : normalize(r);
    vec3 u = cross(to_cam, right);
    up = dot(u, u) < 1e-10 ? vec3(0.0, 1.0, 0.0) : normalize(u);
}
#endif
