// What the server says about the account, turned into the account screens' state once a frame and
// right after every account request: sign-in, characters, entering the world, refusals, notices,
// the lost-connection lines and the silent re-login.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace zo {

struct UiState;
struct WorldState;
struct AuthScreenState;
struct NetClient;

inline constexpr std::string_view kConnectionInterrupted = "Connection interrupted \u2014 reconnecting to VardoZo...";
inline constexpr std::string_view kConnectionRestored = "Connection restored \u2014 syncing your hero...";
inline constexpr std::string_view kNoHeroesYet = "No heroes yet \u2014 click any camp slot or CREATE CHARACTER.";
inline constexpr std::string_view kSelectHero = "Select a hero to enter Varneth.";
inline constexpr std::string_view kEnteringVarneth = "Entering Varneth...";
inline constexpr uint64_t kDoubleClickNs = 480'000'000;
inline constexpr float kZoneBannerSeconds = 4.2f;

// The per-frame step; also run after each account request so offline answers show at once.
void ui_process_session_events(UiState& ui, WorldState& world);

// A failed request whose message mentions "sign in": sends one silent AUTH_LOGIN with the entered
// login when none is outstanding and returns true; otherwise, when the words are there, ends the
// session back to the login form. False when the message does not mention signing in.
bool auth_relogin_on_sign_in_message(AuthScreenState& auth, std::string_view kind, std::string_view message,
                                     NetClient& net);

// Sends CHAR_ENTER_GAME for the slot and notes that its answer is awaited (and in which session).
void auth_send_enter_game(AuthScreenState& auth, NetClient& net, uint8_t slot);
// The player left the screen its requests were made on (log-out, a character switch): no enter
// answer is awaited any longer, a request held through an outage is dropped and the world session
// ends.
void auth_forget_requests(AuthScreenState& auth, NetClient& net);

// Online, the map the realm moved the hero to is not in the game files: the client cannot stay in
// a world the realm does not have it in, so it leaves the world for the character screen, telling
// the realm, with a status naming the missing map.
void auth_leave_world_for_missing_map(UiState& ui, WorldState& world, std::string_view map_name, uint32_t map_id);

// A second click on the same occupied slot within 0.48 s (monotonic nanoseconds).
bool ui_is_double_click(uint8_t slot, const std::optional<std::pair<uint8_t, uint64_t>>& last, uint64_t now_ns);

// A wire time (u64 ms) as the i64 the notices keep, saturated.
int64_t saturating_until(uint64_t until_ms);

// The zone banner of a map: title and subtitle; none for the maps that show no banner.
struct ZoneBanner {
    std::string_view title;
    std::string_view subtitle;
};
std::optional<ZoneBanner> auth_zone_banner(int32_t map, uint32_t map_flag);

}  // namespace zo
