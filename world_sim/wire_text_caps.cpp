#include "world_sim/wire_text_caps.h"

#include <initializer_list>

#include "net_protocol/wire/guild_record.h"
#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "net_protocol/wire/message_records.h"
#include "net_protocol/wire/party_records.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/player_sync.h"
#include "net_protocol/wire/s6_records.h"
#include "world_sim/chat_and_events.h"

namespace zo {
namespace {

void names(std::initializer_list<std::string*> texts) {
    for (std::string* t : texts) ws_cap_wire_text(*t, kWireNameCap);
}
void texts(std::initializer_list<std::string*> list) {
    for (std::string* t : list) ws_cap_wire_text(*t, kWireTextCap);
}

}  // namespace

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
