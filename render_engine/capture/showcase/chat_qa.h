// The chat review series: an elf with her companions, loot on the ground, a clean own bubble and
// the chat panel at rest; then a dark lord with horse and raven before two invasion monsters, the
// chat panel lifted, pinned and open on a longer log. The world is never ticked.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace zo {

struct EngineState;
struct CaptureObjects;

inline constexpr uint32_t kChatQaShotCount = 2;
inline constexpr std::string_view kChatQaFiles[kChatQaShotCount] = {
    "01_Elf_TopLeft_Panel_Companions_CleanBubble_And_SymmetricalChat.png",
    "02_DarkLord_TopLeft_HorseRaven_LiftedChat_ResizeGrip_And_Invasion.png"};
inline constexpr float kChatQaFrameRate = 240.0f;
// The frames drawn before shot 2, each 0.016 s of world clock later, so the cape has settled.
inline constexpr uint32_t kChatQaWarmUpFrames = 10;
inline constexpr float kChatQaWarmUpStep = 0.016f;
inline constexpr std::string_view kChatQaWarmUpLabel = "DL_CapeWarmup";
// The elf's name: hero, world character, her chat line, her bubble, and the party line of shot 2.
inline constexpr std::string_view kChatQaElfName = "Nyla";

// Everything shot 1 or 2 writes before its capture (the warm-up of shot 2 excepted): the scene
// reset, class and gear, placement and camera, items, summon, loot, monsters, the world's log
// through the log writer, one own bubble, and the chat view brought up to date once.
void stage_chat_qa_shot(EngineState& engine, uint32_t shot);

// The frames before shot 2: the world clock moves 0.016 s a frame; nothing ticks.
Status chat_qa_warm_up(EngineState& engine, const CaptureObjects& objects);

// capture_chat_qa is declared with the other tool scripts.

}  // namespace zo
