#include "shader_ui/panels/emotes_ui/dance_catalog.h"

#include <array>

namespace zo {
namespace {

constexpr std::array<DanceDef, kDanceDefCount> kDances = {{
    {"Running Man", "GROOVE"},
    {"Brooklyn Uprock", "GROOVE"},
    {"Raise The Roof", "GROOVE"},
    {"Shopping Cart", "GROOVE"},
    {"YMCA Anthem", "GROOVE"},
    {"Wiggle Bounce", "GROOVE"},
    {"Macarena", "VIRAL"},
    {"Robot Pop", "VIRAL"},
    {"King Tut Wave", "VIRAL"},
    {"Single Ladies", "VIRAL"},
    {"Let's GO!", "VIRAL"},
    {"Zombie Thriller", "VIRAL"},
    {"Melbourne Shuffle", "HYPE"},
    {"Electro Shuffle", "HYPE"},
    {"Hype Shoot", "HYPE"},
    {"Hit The Woah", "HYPE"},
    {"TikTok Fever", "HYPE"},
    {"Peacemaker", "HYPE"},
    {"Moonwalk", "ICONIC"},
    {"Gangnam Ride", "ICONIC"},
    {"Booty Twerk", "ICONIC"},
    {"The Floss", "ICONIC"},
    {"Orange Justice", "ICONIC"},
    {"Right Foot Griddy", "ICONIC"},
    {"Boogie Down", "GROOVE"},
    {"Best Mates", "GROOVE"},
    {"Shake It To The Max", "GROOVE"},
    {"Espresso", "GROOVE"},
    {"Jabba Switchway", "GROOVE"},
    {"Default Dance", "VIRAL"},
    {"Hot To Go!", "VIRAL"},
    {"Apple Dance", "VIRAL"},
    {"Wednesday", "VIRAL"},
    {"Toosie Slide", "VIRAL"},
    {"Tshwala Bam", "HYPE"},
    {"Billy Bounce", "HYPE"},
    {"Smooth Moves", "HYPE"},
    {"Scenario", "HYPE"},
    {"Anxiety", "HYPE"},
    {"Soda Pop", "ICONIC"},
    {"Golden", "ICONIC"},
    {"APT.", "ICONIC"},
    {"Six Seven", "ICONIC"},
    {"Take The L", "ICONIC"},
}};

}  // namespace

const DanceDef* dance_def(uint8_t index) { return index < kDances.size() ? &kDances[index] : nullptr; }

}  // namespace zo
