// What only the world draws with is made when the world is entered (a painted skill layer while a
// drawn effect reads it) and given back when the account screens return: the login and character
// screens do not hold it. Beside it, the world's pipeline sets through the account screens.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EngineState;  // engine_state.h

inline constexpr std::string_view kSkillTexturesLoadingText = "skill effect textures loading";

// Makes the world's own resources when the world is on screen and releases them on the account
// screens; nothing is done while they already follow the screen. `packs` is the set the engine
// state was loaded from (may be null: the fallback images then stand in).
Status follow_world_residency(EngineState& engine, const PackSet* packs);

// Frames from the one that joins the world's pipeline build to the heap's give-back: the first
// frames drawn with the pipelines it adopted have been run by the device by then.
inline constexpr uint32_t kHeapGiveBackAfterJoinFrames = 8;

// The world's pipeline sets through the screens, once a frame: released at the login form, begun
// as the sign-in is sent, hurried by the world's entry, taken as they are made and the build
// joined as it ends; the heap goes back after the release and `heap_give_back_in` frames after
// the join. An error is the build's fault.
Status follow_world_sets(EngineState& engine, uint32_t& heap_give_back_in);

}  // namespace zo
