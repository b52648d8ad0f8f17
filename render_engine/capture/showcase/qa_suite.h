// The QA suite: twelve review shots of the loading screen, the town, the TAB map with a route, a
// wounded monster pack, blood drips, gear tiers and a river shore, written into one folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/qa_shore_search.h"

namespace zo {

struct EngineState;
struct HeroState;
struct MinimapState;
struct WorldEntity;

inline constexpr std::string_view kQaCaptureName = "QA";
inline constexpr std::string_view kQaWrittenPrefix = "Wygenerowano: ";
inline constexpr std::string_view kQaSplashBufferError = "Invalid pixel buffer size in BootSplash QA capture";
inline constexpr std::string_view kQaSplashEncoderLabel = "QA_BootSplash_Encoder";
inline constexpr float kQaFrameRateFigure = 120.0f;
inline constexpr float kQaTick = 0.016f;
// A route point every two tiles at most; far more than the map's diagonal needs.
inline constexpr uint32_t kQaRouteMostPoints = 1024;

// The auto-navigation route the TAB map shows toward cell (tx, ty): a straight line from the hero
// in steps of at most two tiles (at least one point), replaced by the hero's walk path when it has
// one, whose last point (rounded) becomes the target.
void qa_stage_route(MinimapState& minimap, const HeroState& hero, int32_t tx, int32_t ty);

// The pack around the potion seller: of the monsters less than 6 tiles from (183, 128) on both
// axes, the first is left at 70 % life and the second at 47 %; any others keep theirs.
void qa_wound_pack(std::span<WorldEntity> entities);
void qa_wound_pack(std::span<WorldEntity> entities, glm::vec2 centre);

// QA_04 on the sample town's map, where the potion seller stands inland and the liches far away:
// the hero on the river shore `shore` faces the water as in QA_11, Potion Girl Vov beside him on
// the bank and the first three liches just inland of them, the first two wounded as above. An
// entity the world lacks is left out; the camera looks across the water at them. The pack's centre.
glm::vec2 qa_stage_potion_seller(EngineState& e, const ShoreChoice& shore);
inline constexpr std::string_view kQaPotionSellerName = "Potion Girl Vov";
inline constexpr std::string_view kQaLichName = "Lich";

// The whole script; its error is the first failing step's.
Status capture_qa_with(EngineState& engine, const std::string& out_dir, const FrameCaptureHooks& hooks);

}  // namespace zo
