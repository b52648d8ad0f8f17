// A world, a UI input and a driver whose channel the test reads (the commands sent, in order), on a
// manual clock, for the per-frame controller and the world sound events.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channel.h"
#include "platform/clock.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"
#include "zo_audio/audio_controller.h"
#include "zo_audio/world_sound_events.h"

namespace zo::test {

using Kind = AudioCommand::Kind;

// A stand-in dance catalog: every entry "danceApt" except entry 21, "danceGolden".
inline const std::array<std::string_view, 44> kTestDanceIds = [] {
    std::array<std::string_view, 44> ids{};
    ids.fill("danceApt");
    ids[21] = "danceGolden";
    return ids;
}();

struct ControllerFixture {
    ManualClock clock;
    WorldState world;
    Receiver<AudioCommand> rx;
    AudioDriver driver;
    AudioUiInput ui;

    ControllerFixture() {
        clock.now_ns = 100'000'000'000ull;  // well past the driver's two-second start gap
        world.clock = manual_clock(clock);
        auto [tx, receiver] = make_channel<AudioCommand>();
        rx = std::move(receiver);
        driver = audio_driver_on_channel(ClientSettingsConfig{}, std::move(tx));
        // The driver takes its start instant from the system clock; put it on the manual one.
        driver.last_monster_sound_at = audio_instant(clock.now_ns) - std::chrono::seconds(2);
        ui.dance_ids = kTestDanceIds;
        place(0, 140.0f, 100.0f);
    }
    ControllerFixture(const ControllerFixture&) = delete;  // the clock functions point into it

    void place(uint32_t map, float x, float y) {
        world.hero.map_id = map;
        world.hero.position = {x, 0.0f, y};
    }
    void advance_ms(uint64_t ms) { clock.now_ns += ms * 1'000'000ull; }

    std::vector<AudioCommand> sent() {
        std::vector<AudioCommand> out;
        while (auto c = rx.try_recv()) out.push_back(*c);
        return out;
    }
    std::vector<AudioCommand> frame(float dt = 1.0f / 60.0f) {
        update_audio_for_frame(driver, dt, world, ui);
        return sent();
    }
    std::vector<AudioCommand> events() {
        play_world_sound_events(driver, world);
        return sent();
    }

    void push(UiEvent e) { ws_push_ui_event(world, std::move(e)); }
    void push_kind(uint8_t kind) {
        UiEvent e;
        e.kind = kind;
        push(std::move(e));
    }
    void push_monster(uint8_t kind, std::string name, glm::vec3 at, uint8_t variant = 0) {
        UiEvent e;
        e.kind = kind;
        e.flag = variant;
        e.position = at;
        e.text = std::move(name);
        push(std::move(e));
    }
    void push_attack(uint16_t skill, int32_t code) {
        UiEvent e;
        e.kind = kSoundEventAttack;
        e.value = static_cast<int16_t>(skill);
        e.position.x = std::bit_cast<float>(code);
        push(std::move(e));
    }
};

inline std::vector<AudioCommand> of_kind(const std::vector<AudioCommand>& commands, Kind kind) {
    std::vector<AudioCommand> out;
    for (const auto& c : commands)
        if (c.kind == kind) out.push_back(c);
    return out;
}

// No command carries a gain or speed that is not a finite number.
inline void expect_finite(const std::vector<AudioCommand>& commands) {
    for (const auto& c : commands) {
        EXPECT_TRUE(std::isfinite(c.gain) && std::isfinite(c.speed));
        if (c.dance) {
            EXPECT_TRUE(std::isfinite(c.dance->gain) && std::isfinite(c.dance->pan));
        }
    }
}

}  // namespace zo::test
