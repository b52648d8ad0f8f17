#include "zo_vfx/vfx_volumes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include <xmmintrin.h>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ZO_VFX_WIDE_LANES 1
#else
#define ZO_VFX_WIDE_LANES 0
#endif

#include <glm/geometric.hpp>

#include "zo_vfx/vfx_prim_common.h"

namespace zo {

using vfxp::kPi;
using vfxp::kTau;
using vfxp::normalize_or;
using vfxp::push_vertex;

namespace {

const glm::vec3 kVolX(1.0f, 0.0f, 0.0f);
const glm::vec3 kVolY(0.0f, 1.0f, 0.0f);
const glm::vec3 kVolZ(0.0f, 0.0f, 1.0f);

struct VolumeFrame {
    glm::vec3 reference, s1, s2;
};

VolumeFrame volume_frame(const glm::vec3& d) {
    VolumeFrame f;
    f.reference = std::abs(d.y) < 0.92f ? kVolY : kVolX;
    f.s1 = normalize_or(glm::cross(d, f.reference), kVolX);
    f.s2 = normalize_or(glm::cross(f.s1, d), glm::vec3(0.0f));
    return f;
}

glm::vec3 volume_ring_dir(const glm::vec3& a, const glm::vec3& b, float phi) {
    return normalize_or(std::cos(phi) * a + std::sin(phi) * b, glm::vec3(0.0f));
}

// cos/sin of φ, 3φ and 5φ for the points around a ring (φ = 2πk/K, the seam point repeating
// point 0 exactly). The ripple terms expand by angle addition against these, so the inner loops
// evaluate no trigonometry of their own.
struct VolumeAround {
    float c1, s1, c3, s3, c5, s5;
    float fraction;  // k / K, the around coordinate
};

template <size_t K>
std::array<VolumeAround, K + 1> volume_around_table() {
    std::array<VolumeAround, K + 1> table{};
    for (size_t k = 0; k <= K; ++k) {
        const float phi = kTau * static_cast<float>(k % K) / static_cast<float>(K);
        table[k] = {std::cos(phi),       std::sin(phi),       std::cos(3.0f * phi),
                    std::sin(3.0f * phi), std::cos(5.0f * phi), std::sin(5.0f * phi),
                    static_cast<float>(k) / static_cast<float>(K)};
    }
    return table;
}

// Four floats in one SSE register. Each lane operation below is the IEEE operation the scalar
// formula makes, in the same order, so every lane's result is the scalar result bit for bit.
using F32x4 = vfxp::Word4;
using I32x4 = int32_t __attribute__((vector_size(16)));

inline F32x4 splat(float v) { return F32x4{v, v, v, v}; }

// The ring table in lanes of four; the lanes past the seam repeat point 0 and are never written.
template <size_t K>
struct AroundLanes {
    static constexpr size_t kGroups = (K + 1 + 3) / 4;  // groups of four holding the ring's points
    static constexpr size_t kWideGroups = (K + 1 + 7) / 8;  // groups of eight
    static constexpr size_t kLanes = 8 * kWideGroups;       // stored lanes: whole groups of either width
    F32x4 c1[kLanes / 4], s1[kLanes / 4], c3[kLanes / 4], s3[kLanes / 4], c5[kLanes / 4], s5[kLanes / 4],
        fraction[kLanes / 4];
    // Point k's around coordinate alone in the first (u_word) or second (v_word) lane, zeros beside
    // it: OR-ed with a word holding the rest, it is the point's uv word without a shuffle.
    F32x4 u_word[kLanes], v_word[kLanes];
};

template <size_t K>
AroundLanes<K> around_lanes(const std::array<VolumeAround, K + 1>& table) {
    AroundLanes<K> lanes{};
    for (size_t g = 0; g < AroundLanes<K>::kLanes / 4; ++g) {
        for (size_t j = 0; j < 4; ++j) {
            const size_t k = 4 * g + j;
            const VolumeAround& a = table[k <= K ? k : 0];
            lanes.c1[g][j] = a.c1;
            lanes.s1[g][j] = a.s1;
            lanes.c3[g][j] = a.c3;
            lanes.s3[g][j] = a.s3;
            lanes.c5[g][j] = a.c5;
            lanes.s5[g][j] = a.s5;
            lanes.fraction[g][j] = a.fraction;
            lanes.u_word[k] = F32x4{a.fraction, 0.0f, 0.0f, 0.0f};
            lanes.v_word[k] = F32x4{0.0f, a.fraction, 0.0f, 0.0f};
        }
    }
    return lanes;
}

// normalize_or for four vectors: (x, y, z) scaled by 1/sqrt(x*x + y*y + z*z), or the fallback
// lane where that reciprocal is not a finite positive number.
struct Lanes3 {
    F32x4 x, y, z;
};

inline Lanes3 normalize_or_lanes(const Lanes3& v, const Lanes3& fallback) {
    const F32x4 inv = F32x4{1.0f, 1.0f, 1.0f, 1.0f} / _mm_sqrt_ps((v.x * v.x + v.y * v.y) + v.z * v.z);
    const F32x4 zero{};
    const F32x4 infinity = zero + std::numeric_limits<float>::infinity();
    const I32x4 ok = (inv > zero) & (inv < infinity);
    // Almost every ring has all four lengths usable: then the fallback lanes need no picking.
    if (_mm_movemask_ps(reinterpret_cast<__m128>(ok)) == 0xF) return {v.x * inv, v.y * inv, v.z * inv};
    auto pick = [&](F32x4 a, F32x4 b) {
        return reinterpret_cast<F32x4>((reinterpret_cast<I32x4>(a) & ok) | (reinterpret_cast<I32x4>(b) & ~ok));
    };
    return {pick(v.x * inv, fallback.x), pick(v.y * inv, fallback.y), pick(v.z * inv, fallback.z)};
}

// A ring's vertex records written in place: the lanes below store whole records into raw
// storage (where the records come to exist implicitly), and the ring is appended with one copy.
// Growing the list for it instead would first construct every record with its default values.
template <size_t N>
struct RingRecords {
    alignas(16) unsigned char bytes[N * sizeof(VfxVertex)];
    float* words(size_t k) { return reinterpret_cast<float*>(bytes + k * sizeof(VfxVertex)); }
    void append_to(std::vector<VfxVertex>& list) const {
        const auto* first = std::launder(reinterpret_cast<const VfxVertex*>(bytes));
        list.insert(list.end(), first, first + N);
    }
};

// The bits of a | b: a word whose lanes are each zero in one of the two takes the other's value.
inline F32x4 or_words(F32x4 a, F32x4 b) {
    return reinterpret_cast<F32x4>(reinterpret_cast<I32x4>(a) | reinterpret_cast<I32x4>(b));
}

// Writes the first `n` (at most four) of four vertex records given word by word in lanes: turned
// into records in registers and stored whole. Record j's uv word is uv_lane[j] | uv_rest, the
// around coordinate from the ring table with the words the ring shares.
inline void store_vertex_lanes(float* out, size_t n, Lanes3 pos, F32x4 sub_mode, Lanes3 normal, F32x4 phase,
                               const F32x4* uv_lane, F32x4 uv_rest, F32x4 colour) {
    __m128 p0 = pos.x, p1 = pos.y, p2 = pos.z, p3 = sub_mode;
    __m128 n0 = normal.x, n1 = normal.y, n2 = normal.z, n3 = phase;
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    _MM_TRANSPOSE4_PS(n0, n1, n2, n3);
    const __m128 words[4][2] = {{p0, n0}, {p1, n1}, {p2, n2}, {p3, n3}};
    for (size_t j = 0; j < n; ++j) {
        float* w = out + 16 * j;
        _mm_storeu_ps(w, words[j][0]);
        _mm_storeu_ps(w + 4, words[j][1]);
        _mm_storeu_ps(w + 8, or_words(uv_lane[j], uv_rest));
        _mm_storeu_ps(w + 12, colour);
    }
}

// The ring tables depend on K only: made once, on first use.
template <size_t K>
const std::array<VolumeAround, K + 1>& kept_around_table() {
    static const std::array<VolumeAround, K + 1> table = volume_around_table<K>();
    return table;
}

template <size_t K>
const AroundLanes<K>& kept_around_lanes() {
    static const AroundLanes<K> lanes = around_lanes<K>(kept_around_table<K>());
    return lanes;
}

// What one tornado ring shares between its points.
struct TornadoRing {
    glm::vec3 centre, T, N1, N2;
    float rb, cos_x, sin_x, cos_y, sin_y, swell, lean;
    F32x4 sub_mode, phase, uv_rest, colour;
};

// What one torrent ring shares between its points.
struct TorrentRing {
    glm::vec3 along, d, s1, s2;
    float M, n, damp, cos_a, sin_a, cos_b, sin_b;
    bool inner;
    F32x4 sub_mode, shell_phase, add_phase, veil_uv, add_uv, veil_colour, add_colour;
};

// Processors with AVX2 work the storm rings eight points at a time; the records are the same.
std::atomic<bool> g_wide_lanes_allowed{true};

bool use_wide_lanes() {
#if ZO_VFX_WIDE_LANES
    static const bool has_avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has_avx2 && g_wide_lanes_allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

#if ZO_VFX_WIDE_LANES
using F32x8 = float __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));

struct Lanes3x8 {
    F32x8 x, y, z;
};

// Eight lanes of a ring table from lane 8 g on.
[[gnu::always_inline, gnu::target("avx2")]] inline F32x8 load8(const F32x4* table, size_t g) {
    return _mm256_loadu_ps(reinterpret_cast<const float*>(table + 2 * g));
}

// Lane by lane, a where `ok` is set, else b.
[[gnu::always_inline, gnu::target("avx2")]] inline F32x8 pick8(I32x8 ok, F32x8 a, F32x8 b) {
    return reinterpret_cast<F32x8>((reinterpret_cast<I32x8>(a) & ok) | (reinterpret_cast<I32x8>(b) & ~ok));
}

// _MM_TRANSPOSE4_PS within each 128-bit half.
[[gnu::always_inline, gnu::target("avx2")]] inline void transpose4x2(__m256 r0, __m256 r1, __m256 r2, __m256 r3,
                                                                     __m256 out[4]) {
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    out[0] = _mm256_shuffle_ps(t0, t2, 0x44);
    out[1] = _mm256_shuffle_ps(t0, t2, 0xEE);
    out[2] = _mm256_shuffle_ps(t1, t3, 0x44);
    out[3] = _mm256_shuffle_ps(t1, t3, 0xEE);
}

// normalize_or_lanes, eight lanes at a time.
[[gnu::always_inline, gnu::target("avx2")]] inline Lanes3x8 normalize_or_lanes8(const Lanes3x8& v,
                                                                                const Lanes3x8& fallback) {
    const F32x8 one{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const F32x8 inv = one / _mm256_sqrt_ps((v.x * v.x + v.y * v.y) + v.z * v.z);
    const F32x8 zero{};
    const F32x8 infinity = zero + std::numeric_limits<float>::infinity();
    const I32x8 ok = (inv > zero) & (inv < infinity);
    if (_mm256_movemask_ps(reinterpret_cast<__m256>(ok)) == 0xFF) return {v.x * inv, v.y * inv, v.z * inv};
    return {pick8(ok, v.x * inv, fallback.x), pick8(ok, v.y * inv, fallback.y), pick8(ok, v.z * inv, fallback.z)};
}

// One record's four words.
[[gnu::always_inline, gnu::target("avx2")]] inline void store_record(float* w, __m128 pos, __m128 normal, __m128 uv,
                                                                     __m128 colour) {
    _mm_storeu_ps(w, pos);
    _mm_storeu_ps(w + 4, normal);
    _mm_storeu_ps(w + 8, uv);
    _mm_storeu_ps(w + 12, colour);
}

// store_vertex_lanes for eight records: each 128-bit half is transposed as the four-lane store does.
[[gnu::always_inline, gnu::target("avx2")]] inline void store_vertex_lanes8(float* out, size_t n, const Lanes3x8& pos,
                                                                            F32x8 sub_mode, const Lanes3x8& normal,
                                                                            F32x8 phase, const F32x4* uv_lane,
                                                                            F32x4 uv_rest, F32x4 colour) {
    __m256 p[4], q[4];
    transpose4x2(pos.x, pos.y, pos.z, sub_mode, p);
    transpose4x2(normal.x, normal.y, normal.z, phase, q);
    for (size_t j = 0; j < 4 && j < n; ++j)
        store_record(out + 16 * j, _mm256_castps256_ps128(p[j]), _mm256_castps256_ps128(q[j]),
                     or_words(uv_lane[j], uv_rest), colour);
    for (size_t j = 4; j < n; ++j)
        store_record(out + 16 * j, _mm256_extractf128_ps(p[j - 4], 1), _mm256_extractf128_ps(q[j - 4], 1),
                     or_words(uv_lane[j], uv_rest), colour);
}

// The tornado's ring loop below, eight points at a time: the same operations in the same order.
[[gnu::target("avx2")]] void tornado_ring8(float* out, const AroundLanes<56>& lanes, const TornadoRing& q) {
    const F32x8 sub_mode = _mm256_set_m128(q.sub_mode, q.sub_mode);
    const F32x8 phase = _mm256_set_m128(q.phase, q.phase);
    // Held in locals: the records' stores could otherwise alias them and force a reload each group.
    const glm::vec3 centre = q.centre, N1 = q.N1, N2 = q.N2;
    const glm::vec3 lean_t(q.lean * q.T.x, q.lean * q.T.y, q.lean * q.T.z);
    const float rb = q.rb, cos_x = q.cos_x, sin_x = q.sin_x, cos_y = q.cos_y, sin_y = q.sin_y, swell = q.swell;
    const F32x4 uv_rest = q.uv_rest, colour = q.colour;
    for (size_t g = 0; g < AroundLanes<56>::kWideGroups; ++g) {
        const F32x8 cp = load8(lanes.c1, g);
        const F32x8 sp = load8(lanes.s1, g);
        const Lanes3x8 r{cp * N1.x + sp * N2.x, cp * N1.y + sp * N2.y, cp * N1.z + sp * N2.z};
        const F32x8 w = load8(lanes.s3, g) * cos_x + load8(lanes.c3, g) * sin_x;
        const F32x8 c = load8(lanes.c5, g) * cos_y - load8(lanes.s5, g) * sin_y;
        const F32x8 radius = rb * (1.0f + (0.095f * w + 0.055f * c) * swell);
        const F32x8 twist = 0.22f * w;
        const Lanes3x8 normal = normalize_or_lanes8({(r.x - lean_t.x) + twist * (cp * N2.x - sp * N1.x),
                                                     (r.y - lean_t.y) + twist * (cp * N2.y - sp * N1.y),
                                                     (r.z - lean_t.z) + twist * (cp * N2.z - sp * N1.z)},
                                                    r);
        const Lanes3x8 pos{centre.x + r.x * radius, centre.y + r.y * radius, centre.z + r.z * radius};
        store_vertex_lanes8(out + 128 * g, std::min<size_t>(8, 57 - 8 * g), pos, sub_mode, normal, phase,
                            lanes.u_word + 8 * g, uv_rest, colour);
    }
}

// The torrent's ring loop below, eight points at a time: the same operations in the same order. The
// inner shell keeps each point's normal and ripple factor in `shared` (lanes in order) for the outer.
[[gnu::target("avx2")]] void torrent_ring8(float* veil_out, float* add_out, const AroundLanes<28>& lanes,
                                           const TorrentRing& q, float* shared) {
    const F32x8 sub_mode = _mm256_set_m128(q.sub_mode, q.sub_mode);
    const F32x8 shell_phase = _mm256_set_m128(q.shell_phase, q.shell_phase);
    const F32x8 add_phase = _mm256_set_m128(q.add_phase, q.add_phase);
    const glm::vec3 along = q.along, d = q.d, s1 = q.s1, s2 = q.s2;
    const float M = q.M, n = q.n, damp = q.damp, cos_a = q.cos_a, sin_a = q.sin_a, cos_b = q.cos_b, sin_b = q.sin_b;
    const F32x4 veil_uv = q.veil_uv, add_uv = q.add_uv, veil_colour = q.veil_colour, add_colour = q.add_colour;
    constexpr size_t kLanes = AroundLanes<28>::kLanes;
    for (size_t g = 0; g < AroundLanes<28>::kWideGroups; ++g) {
        const F32x8 c1 = load8(lanes.c1, g), sn1 = load8(lanes.s1, g);
        const Lanes3x8 r{c1 * s1.x + sn1 * s2.x, c1 * s1.y + sn1 * s2.y, c1 * s1.z + sn1 * s2.z};
        float* kept = shared + 8 * g;
        Lanes3x8 normal;
        F32x8 ripple;
        if (q.inner) {
            const F32x8 dx = _mm256_set1_ps(d.x), dy = _mm256_set1_ps(d.y), dz = _mm256_set1_ps(d.z);
            normal = normalize_or_lanes8({n * d.x + r.x, n * d.y + r.y, n * d.z + r.z}, {dx, dy, dz});
            ripple = 1.0f + (0.045f * (cos_a * load8(lanes.c5, g) + sin_a * load8(lanes.s5, g)) +
                             0.075f * (sin_b * load8(lanes.c3, g) + cos_b * load8(lanes.s3, g))) *
                                damp;
            _mm256_storeu_ps(kept, normal.x);
            _mm256_storeu_ps(kept + kLanes, normal.y);
            _mm256_storeu_ps(kept + 2 * kLanes, normal.z);
            _mm256_storeu_ps(kept + 3 * kLanes, ripple);
        } else {
            normal = {_mm256_loadu_ps(kept), _mm256_loadu_ps(kept + kLanes), _mm256_loadu_ps(kept + 2 * kLanes)};
            ripple = _mm256_loadu_ps(kept + 3 * kLanes);
        }
        const F32x8 offset = M * ripple;
        const Lanes3x8 pos{along.x + r.x * offset, along.y + r.y * offset, along.z + r.z * offset};
        const size_t count = std::min<size_t>(8, 29 - 8 * g);
        store_vertex_lanes8(veil_out + 128 * g, count, pos, sub_mode, normal, shell_phase, lanes.v_word + 8 * g,
                            veil_uv, veil_colour);
        if (add_out)
            store_vertex_lanes8(add_out + 128 * g, count, pos, sub_mode, normal, add_phase, lanes.v_word + 8 * g,
                                add_uv, add_colour);
    }
}
#endif

// Quads of a tube of stations+1 rings of around+1 points from `base`.
void volume_tube_indices(VfxLayer& layer, uint32_t base, uint32_t stations, uint32_t around) {
    vfx_layer_push_grid_indices(layer, base, around + 1, stations + 1);
}

}  // namespace

void vfx_volumes_allow_wide_lanes(bool allowed) { g_wide_lanes_allowed.store(allowed, std::memory_order_relaxed); }

void push_3d_plume_puffs(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis_a, const glm::vec3& axis_b,
                         float size, float angle_offset, float style_id, float phase, const glm::vec4& colour) {
    if (!(size > 0.005f) || !(colour.a > 0.004f) || !vfxp::layer_within(layer, 131033, 393072)) return;
    struct Ring { float radius, height, u, z, pole; };
    constexpr Ring kRings[3] = {{0.02f, 0.3f, 0.16f, 0.18f, 0.99f}, {0.56f, 0.18f, 0.52f, 0.42f, 0.72f},
                                {1.0f, 0.0f, 0.98f, 0.85f, 0.06f}};
    const glm::vec3 e1 = normalize_or(axis_a, kVolX);
    const glm::vec3 e2 = normalize_or(axis_b, kVolY);
    const glm::vec3 c = normalize_or(glm::cross(e1, e2), kVolZ);
    const uint32_t base = vfxp::layer_base(layer);
    for (const Ring& ring : kRings) {
        const float side = std::sqrt(std::max(1.0f - ring.pole * ring.pole, 0.0f));
        for (int k = 0; k <= 12; ++k) {
            const float theta = kTau * static_cast<float>(k) / 12.0f + angle_offset;
            const glm::vec3 r = std::cos(theta) * e1 + std::sin(theta) * e2;
            push_vertex(layer, centre + ring.radius * size * r + ring.height * size * c, 28,
                        normalize_or(side * r + ring.pole * c, c), phase, ring.u, static_cast<float>(k) / 12.0f, ring.z,
                        style_id, colour);
        }
    }
    volume_tube_indices(layer, base, 2, 12);
}

void push_3d_lance_cone(VfxLayer& veil, VfxLayer& add, const glm::vec3& base_point, const glm::vec3& tip_point,
                        float base_width, float max_radius, float flare_fraction, float style_id, float phase,
                        const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    const float length = glm::length(tip_point - base_point);
    if (!(length >= 0.15f) || !vfxp::layer_within(veil, 130445, 389760)) return;
    const bool with_add = add_colour.a > 0.004f && vfxp::layer_within(add, 130445, 389760);
    const glm::vec3 d = (tip_point - base_point) / length;
    const VolumeFrame f = volume_frame(d);
    const float A = std::clamp(0.18f * base_width, 0.025f, 0.1f);
    const float B = std::clamp(flare_fraction, 0.06f, 0.18f);
    const uint32_t veil_base = vfxp::layer_base(veil);
    const uint32_t add_base = vfxp::layer_base(add);
    // The ring directions and normals depend on the column only: worked out once, not once a row.
    std::array<float, 33> ring_phi{};
    std::array<glm::vec3, 33> ring_r{}, ring_normal{};
    for (int k = 0; k <= 32; ++k) {
        ring_phi[k] = kTau * static_cast<float>(k) / 32.0f;
        ring_r[k] = volume_ring_dir(f.s1, f.s2, ring_phi[k]);
        ring_normal[k] = normalize_or(0.88f * ring_r[k] + 0.36f * d, d);
    }
    for (int i = 0; i <= 18; ++i) {
        const float t = static_cast<float>(i) / 18.0f;
        float rho;
        if (t <= B) {
            const float x = std::min(t / B, 1.0f);
            rho = A + (max_radius - A) * std::pow(x * x * (3.0f - 2.0f * x), 0.68f);
        } else {
            const float w = 1.0f - std::clamp((t - B) / (1.0f - B), 0.0f, 1.0f);
            rho = max_radius * std::pow(w, 1.26f) + 0.005f * w;
        }
        const glm::vec3 C = base_point + d * length * t;
        for (int k = 0; k <= 32; ++k) {
            const float phi = ring_phi[k];
            const glm::vec3 r = ring_r[k];
            const float q = 0.72f + 0.28f * std::cos(8.0f * phi + 5.2f * t - 1.4f * phase);
            const glm::vec3& normal = ring_normal[k];
            const float v = static_cast<float>(k) / 32.0f;
            push_vertex(veil, C + r * q * rho, 20, normal, phase, t, v, 0.0f, style_id, veil_colour);
            // The add part is an inner sheath at 56 % of the radius.
            if (with_add) push_vertex(add, C + r * 0.56f * q * rho, 20, normal, phase + 0.8f, t, v, 0.0f, style_id, add_colour);
        }
    }
    volume_tube_indices(veil, veil_base, 18, 32);
    if (with_add) volume_tube_indices(add, add_base, 18, 32);
}

void push_3d_water_torrent(VfxLayer& veil, VfxLayer& add, const glm::vec3& start_point, const glm::vec3& end_point,
                           float radius, float time, float phase, const glm::vec4& core_colour,
                           const glm::vec4& add_colour) {
    const float L = glm::length(end_point - start_point);
    if (!(L >= 0.25f) || !vfxp::layer_within(veil, 127766, 374400)) return;
    const bool with_add = add_colour.a > 0.004f && vfxp::layer_within(add, 129419, 383808);
    const glm::vec3 d = (end_point - start_point) / L;
    const VolumeFrame f = volume_frame(d);
    struct Shell { float J, style, alpha, phase; bool outer; };
    const Shell shells[2] = {{1.0f, 0.0f, core_colour.a, phase, false},
                             {1.28f, 1.0f, 0.84f * core_colour.a, phase + 0.9f, true}};
    const AroundLanes<28>& lanes = kept_around_lanes<28>();
    constexpr size_t kGroups = AroundLanes<28>::kGroups;
    // What a row shares between the two shells: its ripple angles' sines and the middle's swell.
    struct Row {
        float s, cos_a, sin_a, cos_b, sin_b, swell;
        glm::vec3 along;
    };
    std::array<Row, 57> rows;
    for (int i = 0; i <= 56; ++i) {
        Row& row = rows[i];
        row.s = static_cast<float>(i) / 56.0f;
        const float s = row.s;
        row.swell = s < 0.08f || s > 0.84f ? 0.0f
                                           : 1.0f + 0.068f * std::sin(22.0f * s - 19.0f * time + phase) +
                                                 0.038f * std::cos(37.0f * s - 27.0f * time);
        // cos(A - 5φ) and sin(B + 3φ) by angle addition.
        const float A = 48.0f * s - 33.0f * time;
        const float B = 30.0f * s - 24.0f * time + phase;
        row.cos_a = std::cos(A);
        row.sin_a = std::sin(A);
        row.cos_b = std::cos(B);
        row.sin_b = std::sin(B);
        row.along = start_point + d * L * s;
    }
    // The two shells differ only in their radius: each point's normal and ripple factor are worked
    // out for the inner shell and read back for the outer one.
    struct RowLanes {
        F32x4 normal_x[AroundLanes<28>::kLanes / 4], normal_y[AroundLanes<28>::kLanes / 4],
            normal_z[AroundLanes<28>::kLanes / 4], ripple[AroundLanes<28>::kLanes / 4];
    };
    static_assert(sizeof(RowLanes) == 4 * AroundLanes<28>::kLanes * sizeof(float));
    std::array<RowLanes, 57> shared;
    const bool wide = use_wide_lanes();
    for (const Shell& shell : shells) {
        const bool copy = with_add && !shell.outer;
        const uint32_t veil_base = vfxp::layer_base(veil);
        const uint32_t add_base = vfxp::layer_base(add);
        const F32x4 colour_word{core_colour.r, core_colour.g, core_colour.b, shell.alpha};
        const F32x4 add_word{add_colour.r, add_colour.g, add_colour.b, add_colour.a};
        const F32x4 sub_mode = splat(vfxp::sub_mode_word(27));
        const F32x4 shell_phase = splat(shell.phase);
        const F32x4 phase_word = splat(phase);
        // Room was tested on entry: reserved once, each record written once.
        vfxp::reserve_more(veil.vertices, 57 * 29);
        if (copy) vfxp::reserve_more(add.vertices, 57 * 29);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            RowLanes& row_lanes = shared[i];
            const float s = row.s;
            float M, n;
            if (s < 0.08f) {
                const float o = 1.0f - std::min(s / 0.08f, 1.0f);
                M = std::max(shell.J * radius * std::sqrt(std::max(1.0f - o * o, 0.0f)) * (shell.outer ? 1.0f + 0.52f * o : 1.0f),
                             0.02f);
                n = -0.85f * o;
            } else if (s > 0.84f) {
                const float o = std::clamp((s - 0.84f) / 0.16f, 0.0f, 1.0f);
                M = shell.outer ? shell.J * radius * (1.0f + 1.15f * std::sin(0.86f * kPi * o))
                                : shell.J * radius * (1.0f + 0.34f * std::sin(kPi * o)) * std::sqrt(std::max(1.0f - o * o * o, 0.06f));
                n = 0.85f * o;
            } else {
                M = shell.J * radius * row.swell;
                n = 0.0f;
            }
            const float cos_a = row.cos_a, sin_a = row.sin_a;
            const float cos_b = row.cos_b, sin_b = row.sin_b;
            const float damp = 1.0f - 0.35f * std::abs(n);
            const glm::vec3& along = row.along;
            const F32x4 veil_uv{s, 0.0f, L, shell.style};
            const F32x4 add_uv{s, 0.0f, L, 0.0f};
            vfxp::prefetch_tail(veil.vertices, 0, 29);
            if (i < 56) vfxp::prefetch_tail(veil.indices, i * 168, 168);
            if (copy) {
                vfxp::prefetch_tail(add.vertices, 0, 29);
                if (i < 56) vfxp::prefetch_tail(add.indices, i * 168, 168);
            }
            RingRecords<29> veil_ring, add_ring;
#if ZO_VFX_WIDE_LANES
            if (wide) {
                torrent_ring8(veil_ring.words(0), copy ? add_ring.words(0) : nullptr, lanes,
                              {along, d, f.s1, f.s2, M, n, damp, cos_a, sin_a, cos_b, sin_b, !shell.outer, sub_mode,
                               shell_phase, phase_word, veil_uv, add_uv, colour_word, add_word},
                              reinterpret_cast<float*>(&row_lanes));
                veil_ring.append_to(veil.vertices);
                if (copy) add_ring.append_to(add.vertices);
                continue;
            }
#endif
            // The ring, four points at a time (s1, s2 are orthonormal, so r is already unit).
            for (size_t g = 0; g < kGroups; ++g) {
                const Lanes3 r{lanes.c1[g] * f.s1.x + lanes.s1[g] * f.s2.x, lanes.c1[g] * f.s1.y + lanes.s1[g] * f.s2.y,
                               lanes.c1[g] * f.s1.z + lanes.s1[g] * f.s2.z};
                Lanes3 normal;
                F32x4 ripple;
                if (!shell.outer) {
                    normal = normalize_or_lanes({n * d.x + r.x, n * d.y + r.y, n * d.z + r.z},
                                                {splat(d.x), splat(d.y), splat(d.z)});
                    ripple = 1.0f + (0.045f * (cos_a * lanes.c5[g] + sin_a * lanes.s5[g]) +
                                     0.075f * (sin_b * lanes.c3[g] + cos_b * lanes.s3[g])) * damp;
                    row_lanes.normal_x[g] = normal.x;
                    row_lanes.normal_y[g] = normal.y;
                    row_lanes.normal_z[g] = normal.z;
                    row_lanes.ripple[g] = ripple;
                } else {
                    normal = {row_lanes.normal_x[g], row_lanes.normal_y[g], row_lanes.normal_z[g]};
                    ripple = row_lanes.ripple[g];
                }
                const F32x4 offset = M * ripple;
                const Lanes3 pos{along.x + r.x * offset, along.y + r.y * offset, along.z + r.z * offset};
                const size_t count = std::min<size_t>(4, 29 - 4 * g);
                store_vertex_lanes(veil_ring.words(4 * g), count, pos, sub_mode, normal, shell_phase, lanes.v_word + 4 * g,
                                   veil_uv, colour_word);
                if (copy)
                    store_vertex_lanes(add_ring.words(4 * g), count, pos, sub_mode, normal, phase_word, lanes.v_word + 4 * g,
                                       add_uv, add_word);
            }
            veil_ring.append_to(veil.vertices);
            if (copy) add_ring.append_to(add.vertices);
        }
        volume_tube_indices(veil, veil_base, 56, 28);
        if (copy) volume_tube_indices(add, add_base, 56, 28);
    }
}

void push_3d_twister_tornado(VfxLayer& layer, const glm::vec3& base_point, const glm::vec3& lean_direction,
                             float height, float bottom_radius, float top_radius, float time, float phase,
                             float alpha) {
    if (!vfxp::layer_within(layer, 125771, 362976)) return;
    const glm::vec3 D = normalize_or(glm::vec3(lean_direction.x, 0.0f, lean_direction.z), kVolZ);
    const glm::vec3 P(-D.z, 0.0f, D.x);
    // The spine's powers of t and the profile's bulge depend on the station only: made once.
    struct SpineAt {
        float t, pow136, pow082;
    };
    struct StationTerms {
        SpineAt at, ahead, behind;
        float bulge;
    };
    static const std::array<StationTerms, 31> kTerms = [] {
        std::array<StationTerms, 31> terms{};
        auto at = [](float t) { return SpineAt{t, std::pow(t, 1.36f), std::pow(t, 0.82f)}; };
        for (int i = 0; i <= 30; ++i) {
            const float t = static_cast<float>(i) / 30.0f;
            terms[i] = {at(t), at(std::min(t + 0.03f, 1.0f)), at(std::max(t - 0.03f, 0.0f)),
                        std::exp(-(t / 0.11f) * (t / 0.11f))};
        }
        return terms;
    }();
    auto spine = [&](const SpineAt& at) {
        const float t = at.t;
        const float a = 0.48f * at.pow136 + 0.34f * t * (1.18f - 0.35f * t) * std::sin(4.4f * t - 2.8f * time + phase);
        const float b = 0.34f * at.pow082 * std::cos(5.2f * t - 3.3f * time + 1.7f * phase + 1.1f);
        return base_point + glm::vec3(0.0f, height * t, 0.0f) + a * D + b * P;
    };
    // The spine and its frames are the same for all three shells.
    struct Station { glm::vec3 centre, T, N1, N2; float t, profile, cos_y, sin_y; };
    std::array<Station, 31> stations{};
    for (int i = 0; i <= 30; ++i) {
        Station& st = stations[i];
        const StationTerms& terms = kTerms[i];
        st.t = terms.at.t;
        st.centre = spine(terms.at);
        st.T = normalize_or(spine(terms.ahead) - spine(terms.behind), kVolY);
        st.N1 = normalize_or(glm::cross(st.T, D), kVolX);
        st.N2 = normalize_or(glm::cross(st.N1, st.T), kVolZ);
        const float flare = std::max(st.t - 0.7f, 0.0f) / 0.3f;
        const float Y = -9.0f * st.t - 6.2f * time + phase;
        st.cos_y = std::cos(Y);
        st.sin_y = std::sin(Y);
        st.profile = bottom_radius * (1.0f + 0.78f * terms.bulge) + (top_radius - bottom_radius) * terms.at.pow136 +
                     0.38f * top_radius * flare * flare;
    }
    const AroundLanes<56>& lanes = kept_around_lanes<56>();
    constexpr size_t kGroups = AroundLanes<56>::kGroups;
    const bool wide = use_wide_lanes();
    constexpr float kScale[3] = {0.54f, 0.8f, 1.04f};
    constexpr float kAlpha[3] = {0.96f, 0.88f, 0.72f};
    for (int s = 0; s < 3; ++s) {
        const float fs = static_cast<float>(s);
        const glm::vec4 colour(0.38f, 0.48f, 0.62f, std::clamp(kAlpha[s] * alpha, 0.0f, 1.15f));
        const F32x4 colour_word{colour.r, colour.g, colour.b, colour.a};
        const F32x4 sub_mode = splat(vfxp::sub_mode_word(26));
        const F32x4 phase_word = splat(phase);
        const uint32_t base = vfxp::layer_base(layer);
        vfxp::reserve_more(layer.vertices, 31 * 57);
        for (const Station& st : stations) {
            const float rb = kScale[s] * st.profile;
            // sin(3φ + X) and cos(5φ + Y) by angle addition.
            const float X = 15.0f * st.t - 9.5f * time + 1.05f * fs;
            const float cos_x = std::cos(X), sin_x = std::sin(X);
            const float swell = 0.35f + 0.65f * st.t;
            const float lean = 0.22f * st.t;
            const F32x4 uv_rest{0.0f, st.t, 0.5f * fs, fs};
            const size_t row = static_cast<size_t>(&st - stations.data());
            vfxp::prefetch_tail(layer.vertices, 0, 57);
            if (row < 30) vfxp::prefetch_tail(layer.indices, row * 336, 336);
            RingRecords<57> ring;
#if ZO_VFX_WIDE_LANES
            if (wide) {
                tornado_ring8(ring.words(0), lanes,
                              {st.centre, st.T, st.N1, st.N2, rb, cos_x, sin_x, st.cos_y, st.sin_y, swell, lean, sub_mode,
                               phase_word, uv_rest, colour_word});
                ring.append_to(layer.vertices);
                continue;
            }
#endif
            // The ring, four points at a time. N1 and N2 are orthonormal whichever fallbacks were
            // taken, so r is already unit.
            for (size_t g = 0; g < kGroups; ++g) {
                const F32x4 cp = lanes.c1[g];
                const F32x4 sp = lanes.s1[g];
                const Lanes3 r{cp * st.N1.x + sp * st.N2.x, cp * st.N1.y + sp * st.N2.y, cp * st.N1.z + sp * st.N2.z};
                const F32x4 w = lanes.s3[g] * cos_x + lanes.c3[g] * sin_x;
                const F32x4 c = lanes.c5[g] * st.cos_y - lanes.s5[g] * st.sin_y;
                const F32x4 radius = rb * (1.0f + (0.095f * w + 0.055f * c) * swell);
                const F32x4 twist = 0.22f * w;
                const Lanes3 normal = normalize_or_lanes({(r.x - lean * st.T.x) + twist * (cp * st.N2.x - sp * st.N1.x),
                                                          (r.y - lean * st.T.y) + twist * (cp * st.N2.y - sp * st.N1.y),
                                                          (r.z - lean * st.T.z) + twist * (cp * st.N2.z - sp * st.N1.z)},
                                                         r);
                const Lanes3 pos{st.centre.x + r.x * radius, st.centre.y + r.y * radius, st.centre.z + r.z * radius};
                store_vertex_lanes(ring.words(4 * g), std::min<size_t>(4, 57 - 4 * g), pos, sub_mode, normal, phase_word,
                                   lanes.u_word + 4 * g, uv_rest, colour_word);
            }
            ring.append_to(layer.vertices);
        }
        volume_tube_indices(layer, base, 30, 56);
    }
}

void push_3d_streaming_plume(VfxLayer& layer, const glm::vec3& origin, const glm::vec3& direction, float start_radius,
                             float end_radius, float length, float wobble, float lift, float time, float style_id,
                             float phase, const glm::vec4& colour) {
    if (!(length >= 0.12f) || !vfxp::layer_within(layer, 130022, 387456)) return;
    const glm::vec3 d = normalize_or(direction, glm::vec3(0.0f, -1.0f, 0.0f));
    const VolumeFrame f = volume_frame(d);
    const glm::vec3 nose = origin + 0.42f * start_radius * d;
    auto spine = [&](float t) {
        const float A = wobble * std::pow(t, 0.85f) * std::sin(5.4f * t - 7.8f * time + phase);
        const float B = 0.75f * wobble * std::pow(t, 0.9f) * std::cos(6.8f * t - 6.4f * time + 1.7f * phase + 1.2f);
        return nose - d * length * t + glm::vec3(0.0f, lift * t * t, 0.0f) + A * f.s1 + B * f.s2;
    };
    struct Station { glm::vec3 centre, T, F1, F2; float t, g; };
    std::array<Station, 25> stations{};
    for (int i = 0; i <= 24; ++i) {
        Station& st = stations[i];
        st.t = static_cast<float>(i) / 24.0f;
        st.centre = spine(st.t);
        st.T = normalize_or(spine(std::min(st.t + 0.04f, 1.0f)) - spine(std::max(st.t - 0.04f, 0.0f)), -d);
        st.F1 = normalize_or(glm::cross(st.T, f.reference), f.s1);
        st.F2 = normalize_or(glm::cross(st.F1, st.T), f.s2);
        st.g = st.t < 0.09f ? std::sqrt(std::min(1.0f, std::max(0.04f, st.t / 0.09f))) : 1.0f;
    }
    struct Shell { float scale, z; };
    constexpr Shell kShells[2] = {{0.58f, 0.0f}, {1.0f, 1.0f}};
    for (int shell = 0; shell < 2; ++shell) {
        const uint32_t base = vfxp::layer_base(layer);
        for (const Station& st : stations) {
            const float rb = (start_radius + (end_radius - start_radius) * std::pow(st.t, 0.76f)) * st.g * kShells[shell].scale;
            for (int k = 0; k <= 20; ++k) {
                const float phi = kTau * static_cast<float>(k) / 20.0f;
                const glm::vec3 r = normalize_or(std::cos(phi) * st.F1 + std::sin(phi) * st.F2, glm::vec3(0.0f));
                const float radius =
                    rb * (1.0f + (0.08f * std::cos(5.0f * phi - 8.0f * st.t - 7.2f * time - 0.6f * phase) +
                                  0.14f * std::sin(3.0f * phi + 11.0f * st.t - 9.6f * time + phase + 1.9f * float(shell))) *
                                     (0.25f + 0.75f * st.t));
                const glm::vec3 normal = normalize_or(r - 0.18f * (1.0f - st.t) * st.T, r);
                push_vertex(layer, st.centre + r * radius, 28, normal, phase, st.t, static_cast<float>(k) / 20.0f,
                            kShells[shell].z, style_id, colour);
            }
        }
        volume_tube_indices(layer, base, 24, 20);
    }
}

}  // namespace zo
