// What the audio sources share: the combo's skill number and the driver's command queue.
#pragma once

#include <cstdint>

#include "zo_audio/audio_driver.h"

namespace zo {

// The number a combo finisher is reported with in place of a skill.
inline constexpr uint16_t kComboSkill = 9999;

// Fire and forget: a closed channel drops the command.
inline void send(AudioDriver& driver, AudioCommand command) { (void)driver.sender.send(command); }

}  // namespace zo
