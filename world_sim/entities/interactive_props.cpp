#include "world_sim/entities/interactive_props.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

constexpr size_t kPropRoom = 144;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

constexpr std::string_view kVarneth = "varneth";
constexpr std::string_view kIthmar = "ithmar";
constexpr std::string_view kSelvak = "selvak";

constexpr std::string_view kLotus = "ShimmeringFairyLotus";
constexpr std::string_view kPoseBox = "Trigger_IthmarPoseBox";
constexpr std::string_view kHealingOrb = "Trigger_SelvakHealingOrb";
constexpr std::string_view kMossyAsh = "MossyForestAsh";

constexpr uint8_t kBlockedBit = 0x08;  // props only avoid this one of the two blocking bits

// The bar counter at this spot on Varneth is scenery, not a seat.
constexpr float kCounterX = 125.5f;
constexpr float kCounterZ = 123.5f;
constexpr float kCounterTolerance = 0.38f;

constexpr float kLotusReachSq = 3.4225f;  // 1.85 tiles
constexpr float kLotusMargin = 0.45f;
constexpr float kOrbHalf = 0.5f;
constexpr float kOrbHeight = 2.25f;

struct BoxSize {
    float half;
    float height;
};
constexpr BoxSize kSeatHigh{0.44f, 1.15f};
constexpr BoxSize kSeatLow{0.44f, 0.85f};
constexpr BoxSize kPose{0.42f, 1.65f};
constexpr BoxSize kBuiltInPose{0.4f, 1.6f};

struct PoseSpot {
    float x, z, degrees;
};
constexpr PoseSpot kVarnethPoseSpots[] = {
    {7.5f, 37.5f, 90},     {6.5f, 41.5f, 0},      {75.5f, 152.5f, 90},   {75.5f, 151.5f, 90},
    {75.5f, 150.5f, 90},   {76.5f, 156.5f, 0},    {122.5f, 111.5f, 90},  {122.5f, 109.5f, 90},
    {122.5f, 110.5f, 90},  {122.5f, 108.5f, 90},  {121.48f, 123.51f, 90}, {113.5f, 124.5f, 90},
    {113.5f, 123.5f, 90},  {113.5f, 120.5f, 90},  {113.5f, 117.5f, 90},  {122.5f, 114.5f, 90},
    {122.5f, 115.5f, 90},  {113.5f, 121.5f, 90},  {121.46f, 132.48f, 90}, {113.5f, 138.5f, 90},
    {113.5f, 137.5f, 90},  {113.5f, 131.5f, 90},  {113.5f, 132.5f, 90},  {113.5f, 133.5f, 90},
    {113.5f, 134.5f, 90},  {113.5f, 129.5f, 0},   {115.5f, 141.5f, 90},  {115.5f, 140.5f, 90},
    {122.5f, 143.5f, 0},   {127.5f, 148.5f, 0},   {126.5f, 148.5f, 0},   {125.5f, 148.5f, 0},
    {132.5f, 106.5f, 90},  {141.5f, 140.5f, 0},   {140.5f, 140.5f, 0},   {139.5f, 140.5f, 0},
    {138.5f, 140.5f, 0},   {143.5f, 144.5f, 0},   {130.5f, 148.5f, 0},   {128.5f, 148.5f, 0},
    {129.5f, 148.5f, 0},   {132.5f, 149.5f, 90},  {137.5f, 148.5f, 0},   {155.5f, 129.5f, 0},
    {146.5f, 141.5f, 90},  {145.5f, 140.5f, 0},   {144.5f, 140.5f, 0},   {153.5f, 140.5f, 0},
    {150.5f, 140.5f, 0},   {145.5f, 144.5f, 0},   {172.5f, 129.5f, 0},   {219.5f, 136.5f, 0},
    {210.5f, 142.5f, 90},
};
static_assert(std::size(kVarnethPoseSpots) == 53);

enum class Place { Other, Varneth, Ithmar, Selvak };

Place place_of(const OxMap& map) {
    if (ascii_iequals(map.map_name, kVarneth)) return Place::Varneth;
    if (ascii_iequals(map.map_name, kIthmar)) return Place::Ithmar;
    if (ascii_iequals(map.map_name, kSelvak)) return Place::Selvak;
    return Place::Other;
}

bool named_any(std::string_view code, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), code) != names.end();
}

// A clamp that takes NaN to the low bound.
float clamp_sat(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// Wraps a heading into [0, 2pi), then turns it around: the user faces away from the object.
float yaw_from(float heading) {
    float w = std::fmod(heading + kTwoPi, kTwoPi);
    if (w < 0.0f) w += kTwoPi;
    return w - kPi;
}

// The heading of the object's +z axis after its rotation.
float heading_of(const OxPlacedObject& o) {
    const float x = o.rot.x, y = o.rot.y, z = o.rot.z, w = o.rot.w;
    const float rx = 2.0f * (x * z + w * y);
    const float rz = 1.0f - 2.0f * (x * x + y * y);
    return std::atan2(rx, rz);
}

void box(InteractiveProp& p, BoxSize size) {
    p.box_min = p.position - glm::vec3(size.half, 0.0f, size.half);
    p.box_max = p.position + glm::vec3(size.half, size.height, size.half);
}

enum class CellTest { Skip, Inside, Outside };

// Cells at 256 or beyond, or negative, are off the map; a short grid leaves some cells "outside".
CellTest test_cell(const OxMap& map, float x, float z, bool& safe) {
    const int32_t cx = saturating_cast<int32_t>(std::floor(x));
    const int32_t cz = saturating_cast<int32_t>(std::floor(z));
    if (cx < 0 || cx >= kOxMapSide || cz < 0 || cz >= kOxMapSide) return CellTest::Skip;
    const size_t index = static_cast<size_t>(cz) * kOxMapSide + static_cast<size_t>(cx);
    if (index >= map.attributes.size()) return CellTest::Outside;
    const uint8_t a = map.attributes[index];
    safe = (a & kOxMapSafeZoneBit) != 0;
    return (a & kBlockedBit) != 0 ? CellTest::Skip : CellTest::Inside;
}

// Classifies one placed object; false when it is not a prop here.
bool classify(InteractiveProp& p, const OxPlacedObject& o, Place place, const std::vector<glm::vec2>& lotus) {
    const std::string_view code = o.object_code;
    const float x = p.position.x;
    const float z = p.position.z;
    const float y = p.position.y;
    if (code == kPoseBox) {
        p.kind = kPropPoseSpot;
        box(p, kPose);
        return true;
    }
    if (code == kHealingOrb) {
        glm::vec2 lo(x - kOrbHalf, z - kOrbHalf);
        glm::vec2 hi(x + kOrbHalf, z + kOrbHalf);
        for (const glm::vec2& l : lotus) {
            const float dx = l.x - x;
            const float dz = l.y - z;
            if (!(dx * dx + dz * dz <= kLotusReachSq)) continue;
            lo = glm::min(lo, l - kLotusMargin);
            hi = glm::max(hi, l + kLotusMargin);
        }
        p.kind = kPropHealingOrb;
        p.box_min = glm::vec3(lo.x, y, lo.y);
        p.box_max = glm::vec3(hi.x, y + kOrbHeight, hi.y);
        return true;
    }
    if (place == Place::Varneth && named_any(code, {"Furniture06", "TavernBarCounter"})) {
        if (std::fabs(x - kCounterX) < kCounterTolerance && std::fabs(z - kCounterZ) < kCounterTolerance) return false;
        p.kind = kPropSeatTurning;
        box(p, kSeatHigh);
        return true;
    }
    if (place == Place::Ithmar && named_any(code, {"TavernBarCounter", "TavernWoodenTable", "TavernWoodenChair",
                                                   "ChurchWoodenPewLeft", "SanctuaryAltarBench"})) {
        p.kind = kPropSeatTurning;
        box(p, kSeatHigh);
        return true;
    }
    const bool low_seat = (place == Place::Varneth && named_any(code, {"Furniture07", "WoodenStorageRack"})) ||
                          (place == Place::Ithmar && named_any(code, {"TavernWoodenStool", "ChurchWoodenPewRight"})) ||
                          (place == Place::Selvak && code == "CarvedElvenStoneBench");
    if (low_seat) {
        p.kind = kPropSeat;
        box(p, kSeatLow);
        return true;
    }
    if (place == Place::Varneth && code == kMossyAsh) {
        // A tree trunk to lean on, boxed by the tree's size.
        const float s = clamp_sat(o.scale.x, 0.42f, 1.0f);
        const float e = std::max(0.64f * s, 0.36f);
        const float h = std::max(0.72f * s, 0.52f);
        p.kind = kPropSeat;
        p.yaw = 0.0f;
        p.box_min = glm::vec3(x - e, y, z - e);
        p.box_max = glm::vec3(x + e, y + h, z + e);
        return true;
    }
    return false;
}

}  // namespace

std::vector<InteractiveProp> ws_build_interactive_props(const OxMap& map) {
    std::vector<InteractiveProp> props;
    props.reserve(kPropRoom);
    const Place place = place_of(map);
    const bool varneth = place == Place::Varneth;

    std::vector<glm::vec2> lotus;
    if (place == Place::Selvak) {
        for (const OxPlacedObject& o : map.placed_objects) {
            if (o.object_code == kLotus) lotus.emplace_back(o.pos.x, o.pos.z);
        }
    }

    uint32_t next_id = 1;
    for (const OxPlacedObject& o : map.placed_objects) {
        const float x = o.pos.x;
        const float z = o.pos.z;
        bool safe = false;
        const CellTest cell = test_cell(map, x, z, safe);
        if (cell == CellTest::Skip) continue;
        if (varneth && (cell == CellTest::Outside || !safe)) continue;  // Varneth's props are all in town

        InteractiveProp p;
        p.position = glm::vec3(x, ox_map_height_at(map, x, z), z);
        p.yaw = yaw_from(heading_of(o));
        if (!classify(p, o, place, lotus)) continue;
        p.prop_id = next_id++;
        props.push_back(p);
    }

    if (varneth) {
        for (const PoseSpot& s : kVarnethPoseSpots) {
            bool safe = false;
            if (test_cell(map, s.x, s.z, safe) == CellTest::Skip) continue;
            InteractiveProp p;
            p.position = glm::vec3(s.x, ox_map_height_at(map, s.x, s.z), s.z);
            p.yaw = yaw_from(-s.degrees * kPi / 180.0f);
            p.kind = kPropPoseSpot;
            box(p, kBuiltInPose);
            p.prop_id = next_id++;
            props.push_back(p);
        }
    }
    return props;
}

}  // namespace zo
