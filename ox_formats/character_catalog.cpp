// Character catalog: the field tables of its nine records and the document reader.
#include "ox_formats/character_catalog.h"

#include <cmath>

#include <fmt/format.h>

#include "vfs_pack/pack_set.h"

namespace zo {
namespace {

using R = OxJsonRule;

// Catalog numbers feed scales, offsets and the cloth solver: one that overflows a 32-bit float
// (1e39, 1e999) would become an infinity there, so it is refused where it stands.
bool read_finite(OxJsonReader& r, float& out) {
    ox_json_skip_ws(r);
    const char* at = r.p;
    if (!ox_json_read(r, out)) return false;
    if (std::isfinite(out)) return true;
    const std::string text(at, r.p);
    return ox_json_fail(r, fmt::format("number {} is out of range for f32", text));
}

bool read_finite(OxJsonReader& r, glm::vec3& out) {
    if (!ox_json_array_begin(r, "an array of length 3")) return false;
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        bool has = false;
        if (!ox_json_array_next(r, first, has)) return false;
        if (!has) return ox_json_fail_invalid_length(r, static_cast<size_t>(i), "an array of length 3");
        if (!read_finite(r, out[i])) return false;
    }
    return ox_json_array_end(r);
}

// A float or three-float field: as ox_json_field, refusing numbers beyond the 32-bit range.
template <auto Member>
constexpr auto finite_field(std::string_view key, OxJsonRule rule = OxJsonRule::Required) {
    using C = typename OxJsonMemberOf<decltype(Member)>::Class;
    OxJsonField<C> f = ox_json_field<Member>(key, rule);
    f.read = [](OxJsonReader& r, C& out) { return read_finite(r, out.*Member); };
    return f;
}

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
    finite_field<&OxClassDef::model_scale>("model_scale"),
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
    finite_field<&OxArmorSetDef::glow_rgb>("glow_rgb"),
    finite_field<&OxArmorSetDef::part_color1>("part_color1", R::Default),
    finite_field<&OxArmorSetDef::part_color2>("part_color2", R::Default),
    finite_field<&OxArmorSetDef::ancient_color>("ancient_color", R::Default),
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
    finite_field<&OxWeaponDef::glow_rgb>("glow_rgb"),
    finite_field<&OxWeaponDef::part_color1>("part_color1", R::Default),
    finite_field<&OxWeaponDef::part_color2>("part_color2", R::Default),
    finite_field<&OxWeaponDef::ancient_color>("ancient_color", R::Default),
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
    finite_field<&OxOffhandDef::glow_rgb>("glow_rgb"),
    finite_field<&OxOffhandDef::part_color1>("part_color1", R::Default),
    finite_field<&OxOffhandDef::part_color2>("part_color2", R::Default),
    finite_field<&OxOffhandDef::ancient_color>("ancient_color", R::Default),
    ox_json_field<&OxOffhandDef::suppress_level_fx>("suppress_level_fx", R::Default),
    ox_json_field<&OxOffhandDef::skill_id>("skill_id", R::Default),
};
constexpr OxJsonRecordDesc<OxOffhandDef> kOffhandDesc{"OxOffhandDef", kOffhandFields};

constexpr OxJsonField<OxCapeStripDef> kCapeStripFields[] = {
    ox_json_field<&OxCapeStripDef::label>("label"),
    ox_json_field<&OxCapeStripDef::albedo_path>("albedo_path"),
    ox_json_field<&OxCapeStripDef::normal_path>("normal_path", R::Optional),
    ox_json_field<&OxCapeStripDef::mask_path>("mask_path", R::Optional),
    finite_field<&OxCapeStripDef::anchor_offset>("anchor_offset"),
    ox_json_field<&OxCapeStripDef::cols>("cols"),
    ox_json_field<&OxCapeStripDef::rows>("rows"),
    finite_field<&OxCapeStripDef::width_m>("width_m"),
    finite_field<&OxCapeStripDef::height_m>("height_m"),
    finite_field<&OxCapeStripDef::damping>("damping"),
    finite_field<&OxCapeStripDef::wind_scale>("wind_scale"),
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
    finite_field<&OxWingDef::local_offset>("local_offset"),
    finite_field<&OxWingDef::local_euler_deg>("local_euler_deg"),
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

Result<OxCharacterCatalog> load_character_catalog(const PackSet& packs) {
    auto bytes = read_asset(packs, kCharacterCatalogPath);
    if (!bytes) return forward_error(std::move(bytes.error()));
    auto catalog = parse_character_catalog(*bytes);
    if (!catalog) return std::unexpected(error_with_context("Failed to parse characters/catalog.json", std::move(catalog.error())));
    return catalog;
}

}  // namespace zo
