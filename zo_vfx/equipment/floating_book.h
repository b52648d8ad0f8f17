// The summoner's floating spell book: it flies around its owner in three behaviours, faces its
// flight, banks, and trails a ribbon, halos, motes and two lights tinted by the book's look.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

// A point light handed back to the scene, which turns it into its GPU light record; a negative
// radius marks a soft-edged effect light.
struct BookLight {
    glm::vec3 position{0.0f};
    float radius = 0.0f;
    glm::vec3 color{0.0f};
    float intensity = 0.0f;
};

struct BookPathPoint {
    glm::vec3 position{0.0f};
    float age = 0.0f;
};

struct BookMote {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 colour{0.0f};
    float alpha = 0.0f;
    float size = 0.0f;
    float age = 0.0f;
    float life = 0.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
    float kind = 58.0f;
    float aspect = 1.0f;
    float seed = 0.0f;
};

struct FloatingBookStyle {
    glm::vec3 ribbon_new{0.0f};
    glm::vec3 ribbon_old{0.0f};
    glm::vec3 mote_1{0.0f};
    glm::vec3 mote_2{0.0f};
    glm::vec3 mote_3{0.0f};
    glm::vec3 halo{0.0f};
    glm::vec3 glow{0.0f};
};

enum class FloatingBookKind : uint8_t { Orrindel, Tarrow, Vesk, Tinted };

inline constexpr size_t kBookPathMax = 32;
inline constexpr size_t kBookPathStorage = 34;
inline constexpr size_t kBookMoteMax = 104;

struct FloatingBook {
    std::string bound_item;
    std::vector<BookPathPoint> path_points;  // oldest first
    std::vector<BookMote> motes;
    uint32_t glow_light_on = 0;
    BookLight glow_light;
    uint32_t trail_light_on = 0;
    BookLight trail_light;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
    float roll = 0.0f;
    float behaviour_timer = 0.85f;
    float orbit_angle = -1.15f;
    float orbit_radius = 0.84f;
    float orbit_height = 1.48f;
    float orbit_speed = 1.15f;
    float orbit_sign = 1.0f;
    float path_timer = 0.0f;
    float mote_budget = 0.0f;
    uint32_t rng = 0;  // xorshift state, never 0
    float phase = 0.0f;
    float last_time = 0.0f;
    bool active = false;
    uint8_t mode = 0;  // 0 circling, 1 hovering beside, 2 wide sweep
};

struct FloatingBookFrame {
    glm::mat4 model{1.0f};
    glm::vec3 position{0.0f};
    uint32_t glow_light_on = 0;
    BookLight glow_light;
};

struct FloatingBookPose {
    std::array<glm::vec3, 12> points{};
    glm::vec3 velocity{0.0f};
};

FloatingBook floating_book_new(uint64_t owner_key);

FloatingBookKind floating_book_kind(std::string_view name_a, std::string_view name_b);
FloatingBookStyle floating_book_style(std::string_view name_a, std::string_view name_b, glm::vec3 tint);

FloatingBookFrame floating_book_update(FloatingBook& book, std::string_view item_name, std::string_view item_model_path,
                                       glm::vec3 tint, glm::vec3 owner_position, float heading, float scale,
                                       float body_radius, float frame_time, float clock, bool engaged, bool preview,
                                       std::vector<VfxInstance>& particles, size_t list_limit);

FloatingBookPose floating_book_pose(const FloatingBook& book);

}  // namespace zo
