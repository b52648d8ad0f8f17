#include "shader_ui/panels/emotes_ui/emote_catalog.h"

#include <bit>

namespace zo {
namespace {

constexpr std::array<std::string_view, kFreeEmoteCount> kFreeEmotes = {
    "Greeting Bow", "Victory", "Salute", "Cheer", "Applause", "Tavern Dance", "Heroic Pose",
};

// Prices by category: GROOVE 900, VIRAL 1,500, HYPE 2,200, ICONIC 3,000.
constexpr std::array<DanceDef, kDanceDefCount> kDances = {{
    {"DANCE 01", "Running Man", "GROOVE", "danceRunningMan",
     "Classic 90s hip-hop Running Man slide-and-pump step.", 900, 4.0f, 0},
    {"DANCE 02", "Brooklyn Uprock", "GROOVE", "danceBrooklynUprock",
     "Old-school B-Boy top-rock footwork with chest checks.", 900, 4.0f, 1},
    {"DANCE 03", "Raise The Roof", "GROOVE", "danceRaiseTheRoof",
     "Upbeat double-palm skyward party pumps on the beat.", 900, 3.6f, 2},
    {"DANCE 04", "Shopping Cart", "GROOVE", "danceShoppingCart",
     "Playful supermarket aisle push-and-grab groove.", 900, 4.0f, 3},
    {"DANCE 05", "YMCA Anthem", "GROOVE", "danceYmcaAnthem",
     "Full overhead stadium arms celebration routine.", 900, 4.0f, 4},
    {"DANCE 06", "Wiggle Bounce", "GROOVE", "danceWiggleBounce",
     "Loose full-body shoulder shimmy and hip wiggle.", 900, 4.0f, 5},
    {"DANCE 07", "Macarena", "VIRAL", "danceMacarena",
     "Authentic full-bar Macarena arm-fold and hip-sway.", 1500, 4.8f, 6},
    {"DANCE 08", "Robot Pop", "VIRAL", "danceRobotPop",
     "Crisp mechanical isolation locks and hydraulic pops.", 1500, 4.0f, 7},
    {"DANCE 09", "King Tut Wave", "VIRAL", "danceKingTutWave",
     "Sharp geometric Egyptian forearm & wrist tutting.", 1500, 4.0f, 8},
    {"DANCE 10", "Single Ladies", "VIRAL", "danceSingleLadies",
     "Fierce pop-diva hip snap and hand-flick strut.", 1500, 4.0f, 9},
    {"DANCE 11", "Let's GO!", "VIRAL", "danceLetsGo",
     "Explosive victory hype bounce after a boss kill.", 1500, 4.0f, 10},
    {"DANCE 12", "Zombie Thriller", "VIRAL", "danceZombieThriller",
     "Iconic midnight undead claw-march choreography.", 1500, 4.8f, 11},
    {"DANCE 13", "Melbourne Shuffle", "HYPE", "danceMelbourneShuffle",
     "Rapid T-step club glides across the cobblestones.", 2200, 4.0f, 12},
    {"DANCE 14", "Electro Shuffle", "HYPE", "danceElectroShuffle",
     "High-voltage festival footwork with arm swings.", 2200, 4.0f, 13},
    {"DANCE 15", "Hype Shoot", "HYPE", "danceHypeShoot",
     "Heavy bounce with rhythmic one-leg kick-and-pump.", 2200, 4.0f, 14},
    {"DANCE 16", "Hit The Woah", "HYPE", "danceHitTheWoah",
     "Viral roll into a razor-sharp head-and-fist freeze.", 2200, 4.0f, 15},
    {"DANCE 17", "TikTok Fever", "HYPE", "danceTikTokFever",
     "Fast modern viral challenge combo at 60 FPS MoCap.", 2200, 4.4f, 16},
    {"DANCE 18", "Peacemaker", "HYPE", "dancePeacemaker",
     "Deadpan power-intro chest-thrust & overhead throws.", 2200, 4.4f, 17},
    {"DANCE 19", "Moonwalk", "ICONIC", "danceMoonwalk",
     "Weightless backward heel-to-toe illusion glide.", 3000, 4.4f, 18},
    {"DANCE 20", "Gangnam Ride", "ICONIC", "danceGangnamRide",
     "Legendary K-Pop horse-riding bounce & overhead lasso.", 3000, 4.4f, 19},
    {"DANCE 21", "Booty Twerk", "ICONIC", "danceBootyTwerk",
     "Unapologetic low-stance PvP dominance flex.", 3000, 4.0f, 20},
    {"DANCE 22", "The Floss", "ICONIC", "danceTheFloss",
     "Counter-swaying hips with rapid front/back arm sweeps.", 3000, 3.2f, 21},
    {"DANCE 23", "Orange Justice", "ICONIC", "danceOrangeJustice",
     "Frenzied knee-knock bounce & alternating overhead whips.", 3000, 3.6f, 22},
    {"DANCE 24", "Right Foot Griddy", "ICONIC", "danceRightFootGriddy",
     "Bouncy heel-tap skips into two-hand eye-goggles salute.", 3000, 3.6f, 23},
    {"DANCE 25", "Boogie Down", "GROOVE", "danceBoogieDown",
     "Saturday-night disco sky-point sweeping down to the hip.", 900, 4.0f, 24},
    {"DANCE 26", "Best Mates", "GROOVE", "danceBestMates",
     "Joyful side-to-side hops with wing-flap arms & kicks.", 900, 3.2f, 25},
    {"DANCE 27", "Shake It To The Max", "GROOVE", "danceShakeItToTheMax",
     "Rapid shoulder shimmy with fists up and deep bar duck.", 900, 3.6f, 26},
    {"DANCE 28", "Espresso", "GROOVE", "danceEspresso",
     "Sassy hip pops, shoulder flick, hair flip & coffee sip.", 900, 4.0f, 27},
    {"DANCE 29", "Jabba Switchway", "GROOVE", "danceJabbaSwitchway",
     "Skipping heel-tap switches with twisting shoulder swings.", 900, 3.6f, 28},
    {"DANCE 30", "Default Dance", "VIRAL", "danceDefaultDance",
     "Universal lobby classic: diagonal arm pumps & side kicks.", 1500, 3.6f, 29},
    {"DANCE 31", "Hot To Go!", "VIRAL", "danceHotToGo",
     "Full H-O-T-T-O-G-O stadium arm-letter spell-out & clap.", 1500, 4.8f, 30},
    {"DANCE 32", "Apple Dance", "VIRAL", "danceAppleDance",
     "Brat summer hip-hands shrugs, side steps & bouncy kick.", 1500, 4.0f, 31},
    {"DANCE 33", "Wednesday", "VIRAL", "danceWednesday",
     "Gothic stiff-arm pendulum jerks, claws & knee stomps.", 1500, 4.4f, 32},
    {"DANCE 34", "Toosie Slide", "VIRAL", "danceToosieSlide",
     "Right foot up, left foot slide & smooth criss-cross.", 1500, 4.0f, 33},
    {"DANCE 35", "Tshwala Bam", "HYPE", "danceTshwalaBam",
     "Low Amapiano groove with flexed-foot side kicks & sway.", 2200, 4.0f, 34},
    {"DANCE 36", "Billy Bounce", "HYPE", "danceBillyBounce",
     "Springy hops with wide-open arm swings & back kicks.", 2200, 3.2f, 35},
    {"DANCE 37", "Smooth Moves", "HYPE", "danceSmoothMoves",
     "Rolling chest-front arm circles with crisp low kicks.", 2200, 4.0f, 36},
    {"DANCE 38", "Scenario", "HYPE", "danceScenario",
     "Idol stadium crowd-wave arms into smooth chest sways.", 2200, 4.0f, 37},
    {"DANCE 39", "Anxiety", "HYPE", "danceAnxiety",
     "Restless face-swipe hands, rolling body wave & shrug.", 2200, 3.6f, 38},
    {"DANCE 40", "Soda Pop", "ICONIC", "danceSodaPop",
     "K-Pop fizzy chest shake, explosive V-jump & hip point.", 3000, 3.2f, 39},
    {"DANCE 41", "Golden", "ICONIC", "danceGolden",
     "Radiant anthem rise to the sky into power-squat pose.", 3000, 4.0f, 40},
    {"DANCE 42", "APT.", "ICONIC", "danceApt",
     "Hand-over-hand fist stacks, bouncy step-touch & hooks.", 3000, 3.2f, 41},
    {"DANCE 43", "Six Seven", "ICONIC", "danceSixSeven",
     "Viral 6-7 palms-up weighing scales with deadpan look.", 3000, 3.2f, 42},
    {"DANCE 44", "Take The L", "ICONIC", "danceTakeTheL",
     "Ultimate PvP taunt: forehead L-salute & high gallop.", 3000, 3.2f, 43},
}};

constexpr std::array<std::string_view, kDanceDefCount> kClipKeys = {
    "danceRunningMan",
    "danceBrooklynUprock",
    "danceRaiseTheRoof",
    "danceShoppingCart",
    "danceYmcaAnthem",
    "danceWiggleBounce",
    "danceMacarena",
    "danceRobotPop",
    "danceKingTutWave",
    "danceSingleLadies",
    "danceLetsGo",
    "danceZombieThriller",
    "danceMelbourneShuffle",
    "danceElectroShuffle",
    "danceHypeShoot",
    "danceHitTheWoah",
    "danceTikTokFever",
    "dancePeacemaker",
    "danceMoonwalk",
    "danceGangnamRide",
    "danceBootyTwerk",
    "danceTheFloss",
    "danceOrangeJustice",
    "danceRightFootGriddy",
    "danceBoogieDown",
    "danceBestMates",
    "danceShakeItToTheMax",
    "danceEspresso",
    "danceJabbaSwitchway",
    "danceDefaultDance",
    "danceHotToGo",
    "danceAppleDance",
    "danceWednesday",
    "danceToosieSlide",
    "danceTshwalaBam",
    "danceBillyBounce",
    "danceSmoothMoves",
    "danceScenario",
    "danceAnxiety",
    "danceSodaPop",
    "danceGolden",
    "danceApt",
    "danceSixSeven",
    "danceTakeTheL",
};

constexpr std::array<DanceSection, 4> kSections = {{
    {"ICONIC MYTHIC HYPE", "3,000 VC", {43, 41, 39, 40, 42, 21, 22, 23, 19, 18, 20}},
    {"TIKTOK & CLUB HYPE", "2,200 VC", {34, 35, 38, 36, 37, 15, 16, 17, 14, 13, 12}},
    {"VIRAL HITS", "1,500 VC", {29, 30, 32, 31, 33, 6, 11, 9, 10, 7, 8}},
    {"STREET GROOVE", "900 VC", {24, 25, 27, 26, 28, 0, 1, 2, 3, 4, 5}},
}};

constexpr std::array<uint8_t, kDanceDefCount> make_display_order() {
    std::array<uint8_t, kDanceDefCount> order{};
    size_t n = 0;
    for (const DanceSection& s : kSections)
        for (uint8_t d : s.dances) order[n++] = d;
    return order;
}
constexpr std::array<uint8_t, kDanceDefCount> kDisplayOrder = make_display_order();

constexpr bool clips_match() {
    for (size_t i = 0; i < kDanceDefCount; ++i)
        if (kDances[i].clip != kClipKeys[i] || kDances[i].index != i) return false;
    return true;
}
static_assert(clips_match());

constexpr uint64_t kOwnedMask = (uint64_t{1} << kDanceDefCount) - 1;

}  // namespace

const DanceDef* dance_def(uint8_t index) { return index < kDances.size() ? &kDances[index] : nullptr; }
std::span<const DanceDef, kDanceDefCount> dance_defs() { return kDances; }
std::string_view free_emote_name(uint8_t id) { return id < kFreeEmotes.size() ? kFreeEmotes[id] : std::string_view{}; }
std::span<const DanceSection, 4> dance_sections() { return kSections; }
std::span<const uint8_t, kDanceDefCount> dance_display_order() { return kDisplayOrder; }
std::span<const std::string_view, kDanceDefCount> dance_clip_keys() { return kClipKeys; }

std::optional<EmoteLabel> emote_label(uint8_t id) {
    if (id < kFreeEmoteCount) return EmoteLabel{kFreeEmotes[id], kFreeEmoteKind};
    if (id <= kLastEmoteId) {
        const DanceDef& d = kDances[id - kFirstDanceEmote];
        return EmoteLabel{d.name, d.category};
    }
    return std::nullopt;
}

bool dance_owned(uint8_t index, uint64_t owned_dances) {
    return index < kDanceDefCount && ((owned_dances >> index) & 1u) != 0;
}

bool emote_available(uint8_t id, uint64_t owned_dances) {
    if (id < kFreeEmoteCount) return true;
    if (id > kLastEmoteId) return false;
    return dance_owned(static_cast<uint8_t>(id - kFirstDanceEmote), owned_dances);
}

uint8_t owned_dance_count(uint64_t owned_dances) {
    return static_cast<uint8_t>(std::popcount(owned_dances & kOwnedMask));
}

glm::vec3 dance_category_colour(std::string_view category) {
    if (category == "HYPE") return {0.76f, 0.54f, 1.0f};
    if (category == "VIRAL") return {0.44f, 0.88f, 0.96f};
    if (category == "ICONIC") return {1.0f, 0.44f, 0.36f};
    return {0.88f, 0.76f, 0.54f};
}

glm::vec3 emote_colour(uint8_t id) {
    if (id >= kFirstDanceEmote && id <= kLastEmoteId) return dance_category_colour(kDances[id - kFirstDanceEmote].category);
    return kFreeEmoteColour;
}

}  // namespace zo
