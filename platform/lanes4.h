// Four-lane float and int vectors (GCC and Clang vector extensions) for the CPU passes written four
// elements at a time, where the build's vectoriser leaves loops of unknown length scalar. Loads and
// stores go through memcpy, so any alignment will do.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace zo {

using F32x4 = float __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));

inline F32x4 lanes_load(const float* p) {
    F32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline I32x4 lanes_load(const int32_t* p) {
    I32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void lanes_store(float* p, F32x4 v) { std::memcpy(p, &v, sizeof v); }
inline F32x4 lanes_splat(float v) { return F32x4{v, v, v, v}; }
// std::max(a, b) and std::min(a, b) lane by lane, with their tests, so NaN and equal values give
// what the scalar calls give. maxps(x, y) is x > y ? x : y and minps(x, y) x < y ? x : y, the same
// tests with the operands swapped; the compiler does not always see that itself.
#if defined(__SSE__)
inline F32x4 lanes_max(F32x4 a, F32x4 b) { return _mm_max_ps(b, a); }
inline F32x4 lanes_min(F32x4 a, F32x4 b) { return _mm_min_ps(b, a); }
#else
inline F32x4 lanes_max(F32x4 a, F32x4 b) { return a < b ? b : a; }
inline F32x4 lanes_min(F32x4 a, F32x4 b) { return b < a ? b : a; }
#endif
// v where keep is all ones, +0 where it is zero.
inline F32x4 lanes_masked(F32x4 v, I32x4 keep) { return reinterpret_cast<F32x4>(reinterpret_cast<I32x4>(v) & keep); }

}  // namespace zo
