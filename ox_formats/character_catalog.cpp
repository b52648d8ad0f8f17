// Character catalog: the field tables of its nine records and the document reader.
#include "ox_formats/character_catalog.h"

namespace zo {
namespace {

using R = OxJsonRule;

constexpr OxJsonField<OxBaseBodySlots> kBaseBodyFields[] = {
    ox_json_field<&OxBaseBodySlots::helm_mesh>("helm_mesh"),
    ox_json_field<&OxBaseBodySlots::armor_mesh>("armor_mesh"),
    ox_json_field<&OxBaseBodySlots::pants_mesh>("pants_mesh"),
    ox_json_field<&OxBaseBodySlots::gloves_mesh>("gloves_mesh"),
    ox_json_field<&OxBaseBodySlots::boots_mesh>("boots_mesh"),
};
constexpr OxJsonRecordDesc<OxBaseBodySlots> kBaseBodyDesc{"OxBaseBodySlots", kBaseBodyFields};

// The off-hand code is the one optional text that a short array form may leave out.
constexpr OxJsonField<OxClassDef> kClassFields[] = {
    ox_json_field<&OxClassDef::class_id>("class_id"),
    ox_json_field<&OxClassDef::code>("code"),
    ox_json_field<&OxClassDef::tier1_name>("tier1_name"),
    ox_json_field<&OxClassDef::tier2_name>("tier2_name"),
    ox_json_field<&OxClassDef::tier3_name>("tier3_name"),
    ox_json_field<&OxClassDef::is_female>("is_female"),
    ox_json_field<&OxClassDef::model_scale>("model_scale"),
    ox_json_field<&OxClassDef::tier1_base>("tier1_base"),
    ox_json_field<&OxClassDef::tier2_base>("tier2_base"),
    ox_json_field<&OxClassDef::tier3_base>("tier3_base"),
    ox_json_field<&OxClassDef::default_armor_code>("default_armor_code"),
    ox_json_field<&OxClassDef::default_wing_code>("default_wing_code"),
    ox_json_field<&OxClassDef::default_weapon_code>("default_weapon_code"),
    ox_json_field<&OxClassDef::default_offhand_code>("default_offhand_code", R::Default),
};
constexpr OxJsonRecordDesc<OxClassDef> kClassDesc{"OxClassDef", kClassFields};

constexpr OxJsonField<OxArmorSetDef> kArmorSetFields[] = {
    ox_json_field<&OxArmorSetDef::code>("code"),
    ox_json_field<&OxArmorSetDef::display_name>("display_name"),
    ox_json_field<&OxArmorSetDef::allowed_classes>("allowed_classes"),
    ox_json_field<&OxArmorSetDef::keep_base_head_visible>("keep_base_head_visible"),
    ox_json_field<&OxArmorSetDef::helm_mesh>("helm_mesh", R::Optional),
    ox_json_field<&OxArmorSetDef::armor_mesh>("armor_mesh", R::Optional),
    ox_json_field<&OxArmorSetDef::pants_mesh>("pants_mesh", R::Optional),
    ox_json_field<&OxArmorSetDef::gloves_mesh>("gloves_mesh", R::Optional),
    ox_json_field<&OxArmorSetDef::boots_mesh>("boots_mesh", R::Optional),
    ox_json_field<&OxArmorSetDef::glow_rgb>("glow_rgb"),
    ox_json_field<&OxArmorSetDef::part_color1>("part_color1", R::Default),
    ox_json_field<&OxArmorSetDef::part_color2>("part_color2", R::Default),
    ox_json_field<&OxArmorSetDef::ancient_color>("ancient_color", R::Default),
    ox_json_field<&OxArmorSetDef::suppress_level_fx>("suppress_level_fx", R::Default),
};
constexpr OxJsonRecordDesc<OxArmorSetDef> kArmorSetDesc{"OxArmorSetDef", kArmorSetFields};

constexpr OxJsonField<OxWeaponDef> kWeaponFields[] = {
    ox_json_field<&OxWeaponDef::code>("code"),
    ox_json_field<&OxWeaponDef::display_name>("display_name"),
    ox_json_field<&OxWeaponDef::category>("category"),
    ox_json_field<&OxWeaponDef::allowed_classes>("allowed_classes"),
    ox_json_field<&OxWeaponDef::stance>("stance"),
    ox_json_field<&OxWeaponDef::is_two_handed>("is_two_handed", R::Default),
    ox_json_field<&OxWeaponDef::is_skinned_to_rig>("is_skinned_to_rig"),
    ox_json_field<&OxWeaponDef::right_hand_mesh>("right_hand_mesh", R::Optional),
    ox_json_field<&OxWeaponDef::left_hand_mesh>("left_hand_mesh", R::Optional),
    ox_json_field<&OxWeaponDef::glow_rgb>("glow_rgb"),
    ox_json_field<&OxWeaponDef::part_color1>("part_color1", R::Default),
    ox_json_field<&OxWeaponDef::part_color2>("part_color2", R::Default),
    ox_json_field<&OxWeaponDef::ancient_color>("ancient_color", R::Default),
    ox_json_field<&OxWeaponDef::suppress_level_fx>("suppress_level_fx", R::Default),
    ox_json_field<&OxWeaponDef::skill_id>("skill_id", R::Default),
};
constexpr OxJsonRecordDesc<OxWeaponDef> kWeaponDesc{"OxWeaponDef", kWeaponFields};

constexpr OxJsonField<OxOffhandDef> kOffhandFields[] = {
    ox_json_field<&OxOffhandDef::code>("code"),
    ox_json_field<&OxOffhandDef::display_name>("display_name"),
    ox_json_field<&OxOffhandDef::category>("category"),
    ox_json_field<&OxOffhandDef::allowed_classes>("allowed_classes"),
    ox_json_field<&OxOffhandDef::mesh_path>("mesh_path"),
    ox_json_field<&OxOffhandDef::glow_rgb>("glow_rgb"),
    ox_json_field<&OxOffhandDef::part_color1>("part_color1", R::Default),
    ox_json_field<&OxOffhandDef::part_color2>("part_color2", R::Default),
    ox_json_field<&OxOffhandDef::ancient_color>("ancient_color", R::Default),
    ox_json_field<&OxOffhandDef::suppress_level_fx>("suppress_level_fx", R::Default),
    ox_json_field<&OxOffhandDef::skill_id>("skill_id", R::Default),
};
constexpr OxJsonRecordDesc<OxOffhandDef> kOffhandDesc{"OxOffhandDef", kOffhandFields};

constexpr OxJsonField<OxCapeStripDef> kCapeStripFields[] = {
    ox_json_field<&OxCapeStripDef::label>("label"),
    ox_json_field<&OxCapeStripDef::albedo_path>("albedo_path"),
    ox_json_field<&OxCapeStripDef::normal_path>("normal_path", R::Optional),
    ox_json_field<&OxCapeStripDef::mask_path>("mask_path", R::Optional),
    ox_json_field<&OxCapeStripDef::anchor_offset>("anchor_offset"),
    ox_json_field<&OxCapeStripDef::cols>("cols"),
    ox_json_field<&OxCapeStripDef::rows>("rows"),
    ox_json_field<&OxCapeStripDef::width_m>("width_m"),
    ox_json_field<&OxCapeStripDef::height_m>("height_m"),
    ox_json_field<&OxCapeStripDef::damping>("damping"),
    ox_json_field<&OxCapeStripDef::wind_scale>("wind_scale"),
    ox_json_field<&OxCapeStripDef::curved_shoulders>("curved_shoulders"),
    ox_json_field<&OxCapeStripDef::short_shoulder>("short_shoulder"),
    ox_json_field<&OxCapeStripDef::alpha_cutout>("alpha_cutout"),
};
constexpr OxJsonRecordDesc<OxCapeStripDef> kCapeStripDesc{"OxCapeStripDef", kCapeStripFields};

constexpr OxJsonField<OxWingDef> kWingFields[] = {
    ox_json_field<&OxWingDef::code>("code"),
    ox_json_field<&OxWingDef::display_name>("display_name"),
    ox_json_field<&OxWingDef::tier>("tier"),
    ox_json_field<&OxWingDef::allowed_classes>("allowed_classes"),
    ox_json_field<&OxWingDef::is_cape>("is_cape"),
    ox_json_field<&OxWingDef::link_bone>("link_bone"),
    ox_json_field<&OxWingDef::local_offset>("local_offset"),
    ox_json_field<&OxWingDef::local_euler_deg>("local_euler_deg"),
    ox_json_field<&OxWingDef::mesh_path>("mesh_path", R::Optional),
    ox_json_field<&OxWingDef::rig_path>("rig_path", R::Optional),
    ox_json_field<&OxWingDef::effect_kind>("effect_kind"),
    ox_json_field<&OxWingDef::cape_strips>("cape_strips"),
};
constexpr OxJsonRecordDesc<OxWingDef> kWingDesc{"OxWingDef", kWingFields};

constexpr OxJsonField<OxEmoteDef> kEmoteFields[] = {
    ox_json_field<&OxEmoteDef::code>("code"),
    ox_json_field<&OxEmoteDef::display_name>("display_name"),
    ox_json_field<&OxEmoteDef::clip_name>("clip_name"),
    ox_json_field<&OxEmoteDef::looping>("looping"),
};
constexpr OxJsonRecordDesc<OxEmoteDef> kEmoteDesc{"OxEmoteDef", kEmoteFields};

constexpr OxJsonField<OxCharacterCatalog> kCatalogFields[] = {
    ox_json_field<&OxCharacterCatalog::classes>("classes"),
    ox_json_field<&OxCharacterCatalog::armor_sets>("armor_sets"),
    ox_json_field<&OxCharacterCatalog::wings>("wings"),
    ox_json_field<&OxCharacterCatalog::weapons>("weapons"),
    ox_json_field<&OxCharacterCatalog::offhands>("offhands", R::Default),
    ox_json_field<&OxCharacterCatalog::emotes>("emotes"),
};
constexpr OxJsonRecordDesc<OxCharacterCatalog> kCatalogDesc{"OxCharacterCatalog", kCatalogFields};

}  // namespace

bool ox_json_read(OxJsonReader& r, OxBaseBodySlots& out) { return ox_json_read_record(r, kBaseBodyDesc, out); }
bool ox_json_read(OxJsonReader& r, OxClassDef& out) { return ox_json_read_record(r, kClassDesc, out); }
bool ox_json_read(OxJsonReader& r, OxArmorSetDef& out) { return ox_json_read_record(r, kArmorSetDesc, out); }
bool ox_json_read(OxJsonReader& r, OxWeaponDef& out) { return ox_json_read_record(r, kWeaponDesc, out); }
bool ox_json_read(OxJsonReader& r, OxOffhandDef& out) { return ox_json_read_record(r, kOffhandDesc, out); }
bool ox_json_read(OxJsonReader& r, OxCapeStripDef& out) { return ox_json_read_record(r, kCapeStripDesc, out); }
bool ox_json_read(OxJsonReader& r, OxWingDef& out) { return ox_json_read_record(r, kWingDesc, out); }
bool ox_json_read(OxJsonReader& r, OxEmoteDef& out) { return ox_json_read_record(r, kEmoteDesc, out); }
bool ox_json_read(OxJsonReader& r, OxCharacterCatalog& out) { return ox_json_read_record(r, kCatalogDesc, out); }
void ox_json_write(OxJsonWriter& w, const OxBaseBodySlots& v) { ox_json_write_record(w, kBaseBodyDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxClassDef& v) { ox_json_write_record(w, kClassDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxArmorSetDef& v) { ox_json_write_record(w, kArmorSetDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxWeaponDef& v) { ox_json_write_record(w, kWeaponDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxOffhandDef& v) { ox_json_write_record(w, kOffhandDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxCapeStripDef& v) { ox_json_write_record(w, kCapeStripDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxWingDef& v) { ox_json_write_record(w, kWingDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxEmoteDef& v) { ox_json_write_record(w, kEmoteDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxCharacterCatalog& v) { ox_json_write_record(w, kCatalogDesc, v); }

Result<OxCharacterCatalog> parse_character_catalog(std::span<const uint8_t> bytes) {
    return ox_json_read_document<OxCharacterCatalog>(bytes);
}

}  // namespace zo
