// Lengths past which texts from the server are cut where they enter the world: a name or label
// shows in one line, a longer text in a few; nothing the UI draws each frame may grow unbounded.
#pragma once

#include <cstddef>
#include <string>

namespace zo {

struct ChatMessageRecord;
struct GuildState;
struct ItemRecord;
struct MarketListing;
struct PartyState;
struct PlayerRecord;
struct PlayerSyncPayload;
struct RemoteStoreView;
struct S6SocialSync;
struct ServerAnnouncement;

inline constexpr size_t kWireNameCap = 64;   // names, keys and one-line labels
inline constexpr size_t kWireTextCap = 256;  // descriptions, mail and announcements

// Cuts `text` to at most `max_bytes`, never inside a UTF-8 sequence.
inline void ws_cap_wire_text(std::string& text, size_t max_bytes) {
    if (text.size() <= max_bytes) return;
    size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

// Drops, in place, the C0 and C1 controls (NUL included) and the bidirectional controls, which no
// one-line text may draw or let reorder what follows it. Bytes that are not UTF-8 stay (they are
// drawn as U+FFFD).
void ws_drop_hidden_controls(std::string& text);
// The chat's cleaning: the hidden controls dropped, then the cap.
inline void ws_clean_wire_text(std::string& text, size_t max_bytes) {
    ws_drop_hidden_controls(text);
    ws_cap_wire_text(text, max_bytes);
}

// The shown texts of one record each, cut by the caps above; names also lose their hidden
// controls. Codes, uids and asset paths are keys,
// not texts, and are left whole.
void ws_cap_player_texts(PlayerRecord& record);
void ws_cap_item_texts(ItemRecord& item);
void ws_cap_player_sync_texts(PlayerSyncPayload& payload);
void ws_cap_guild_texts(GuildState& guild);  // the crest text is the emblem's data and stays whole
void ws_cap_party_texts(PartyState& party);
void ws_cap_chat_texts(ChatMessageRecord& message);  // the message to the chat log's line limit
void ws_cap_announcement_texts(ServerAnnouncement& announcement);  // its kind is a key
void ws_cap_social_texts(S6SocialSync& social);  // friends, requests, notices and both mail boxes
void ws_cap_market_texts(MarketListing& listing);
void ws_cap_remote_store_texts(RemoteStoreView& store);

}  // namespace zo
