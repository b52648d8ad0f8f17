// Varyings are declared once per module and read by both stages: `VARYING` is `out` in a vertex
// stage and `in` in a fragment stage.
#ifndef ZO_STAGE_GLSL
#define ZO_STAGE_GLSL
#ifdef ZO_VERTEX_STAGE
#define VARYING out
#else
#define VARYING in
#endif
#endif
