#include "world_sim/wire_text_caps.h"

#include <algorithm>
#include <initializer_list>

#include "net_protocol/wire/guild_record.h"
#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "net_protocol/wire/message_records.h"
#include "net_protocol/wire/party_records.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/player_sync.h"
#include "net_protocol/wire/s6_records.h"
#include "platform/utf8.h"
#include "world_sim/chat_and_events.h"

namespace zo {
namespace {

bool hidden_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

void names(std::initializer_list<std::string*> texts) {
    for (std::string* t : texts) ws_clean_wire_text(*t, kWireNameCap);
}
void texts(std::initializer_list<std::string*> list) {
    for (std::string* t : list) ws_cap_wire_text(*t, kWireTextCap);
}

}  // namespace

void ws_drop_hidden_controls(std::string& text) {
    size_t out = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t len = 0;
        if (!utf8_decode_at(text, i, cp, len)) {
            cp = 0xFFFD;
            len = 1;
        }
        if (!hidden_control(cp)) {
            if (out != i) std::copy(text.begin() + static_cast<std::ptrdiff_t>(i),
                                    text.begin() + static_cast<std::ptrdiff_t>(i + len),
                                    text.begin() + static_cast<std::ptrdiff_t>(out));
            out += len;
        }
        i += len;
    }
    text.resize(out);
}

void ws_cap_player_texts(PlayerRecord& r) {
    names({&r.name, &r.class_name, &r.guild_name, &r.title, &r.action_name});
    texts({&r.aux_text_1, &r.aux_text_2, &r.aux_text_3, &r.aux_text_4, &r.aux_text_5});
}

void ws_cap_item_texts(ItemRecord& i) {
    names({&i.display_name, &i.equip_slot_name, &i.skill_name});
    texts({&i.prestige_text});
}

void ws_cap_player_sync_texts(PlayerSyncPayload& p) {
    texts({&p.message});
    ws_cap_player_texts(p.player);
    for (ItemRecord& i : p.items) ws_cap_item_texts(i);
    for (ItemRecord& i : p.vault_items) ws_cap_item_texts(i);
}

void ws_cap_guild_texts(GuildState& g) {
    names({&g.guild_name, &g.master_name, &g.own_role});
    texts({&g.notice, &g.ally_text, &g.hostile_text});
    for (GuildMember& m : g.members) names({&m.name, &m.class_title, &m.role, &m.location});
}

void ws_cap_party_texts(PartyState& party) {
    for (PartyMember& m : party.members) {
        names({&m.name, &m.class_title, &m.map_name});
        texts({&m.member_text});
    }
}

void ws_cap_chat_texts(ChatMessageRecord& m) {
    names({&m.channel, &m.sender, &m.peer});
    ws_cap_wire_text(m.message, kChatLineTextLimit);
}

void ws_cap_announcement_texts(ServerAnnouncement& a) {
    names({&a.title});
    texts({&a.message});
}

void ws_cap_social_texts(S6SocialSync& s) {
    for (S6Friend& f : s.friends) {
        names({&f.name});
        texts({&f.friend_text_a, &f.friend_text_b});
    }
    for (S6FriendRequest& r : s.friend_requests) {
        names({&r.name});
        texts({&r.request_text});
    }
    for (std::string& t : s.social_texts) texts({&t});
    for (auto* box : {&s.inbox, &s.sent_mail}) {
        for (S6MailMessage& m : *box) {
            names({&m.sender, &m.recipient, &m.subject, &m.sent_text, &m.item_name});
            texts({&m.body});
        }
    }
}

void ws_cap_market_texts(MarketListing& l) {
    names({&l.seller_name});
    ws_cap_item_texts(l.item);
}

void ws_cap_remote_store_texts(RemoteStoreView& s) {
    names({&s.primary_text});
    texts({&s.secondary_text});
    for (RemoteStoreRow& r : s.rows) ws_cap_item_texts(r.item);
}

}  // namespace zo
