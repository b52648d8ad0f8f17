// Seeds for character_catalog_fuzz: a catalog with one record of every kind in object form, the
// same in array form, and one leaning on defaults, nulls and unknown keys.
#include "fuzz/seed_files.h"
#include "ox_formats/character_catalog.h"

namespace character_catalog_fuzz_seeds {

zo::OxCharacterCatalog sample() {
    zo::OxCharacterCatalog c;
    zo::OxClassDef k;
    k.class_id = 1;
    k.code = "Knight";
    k.tier1_name = "Knight";
    k.tier2_name = "Blade Knight";
    k.tier3_name = "Blade Master";
    k.model_scale = 1.0f;
    k.tier1_base = {"b/helm", "b/armor", "b/pants", "b/gloves", "b/boots"};
    k.tier2_base = k.tier1_base;
    k.tier3_base = k.tier1_base;
    k.default_armor_code = "Leather";
    k.default_wing_code = "Cape";
    k.default_weapon_code = "Sword";
    k.default_offhand_code = "Shield";
    c.classes = {k};
    zo::OxArmorSetDef a;
    a.code = "Leather";
    a.display_name = "Leather Set";
    a.allowed_classes = {"Knight"};
    a.helm_mesh = "sets/leather/helm.oxmesh";
    a.glow_rgb = {0.5f, 0.25f, 1.0f};
    c.armor_sets = {a};
    zo::OxCapeStripDef s;
    s.label = "left";
    s.albedo_path = "capes/cape.png";
    s.mask_path = "capes/mask.png";
    s.anchor_offset = {0.1f, -0.2f, 0.0f};
    s.cols = 6;
    s.rows = 10;
    s.width_m = 0.5f;
    s.height_m = 1.25f;
    s.damping = 0.98f;
    s.wind_scale = 1.0f;
    s.curved_shoulders = true;
    zo::OxWingDef w;
    w.code = "Cape";
    w.display_name = "Cape";
    w.tier = 1;
    w.allowed_classes = {"Knight"};
    w.is_cape = true;
    w.link_bone = 7;
    w.local_euler_deg = {90.0f, 0.0f, 0.0f};
    w.effect_kind = "Cloth";
    w.cape_strips = {s};
    c.wings = {w};
    zo::OxWeaponDef x;
    x.code = "Sword";
    x.display_name = "Short Sword";
    x.category = "Sword";
    x.allowed_classes = {"Knight"};
    x.stance = 1;
    x.right_hand_mesh = "weapons/sword.oxmesh";
    x.skill_id = 21;
    c.weapons = {x};
    zo::OxOffhandDef o;
    o.code = "Shield";
    o.display_name = "Small Shield";
    o.category = "Shield";
    o.allowed_classes = {"Knight"};
    o.mesh_path = "offhands/shield.oxmesh";
    c.offhands = {o};
    c.emotes = {{"Wave", "Wave", "wave", false}};
    return c;
}

constexpr std::string_view kArrayForm =
    R"([[[1,"Knight","Knight","Blade Knight","Blade Master",false,1.0,["h","a","p","g","b"],["h","a","p","g","b"],)"
    R"(["h","a","p","g","b"],"Leather","Cape","Sword"]],[["Leather","Leather Set",["Knight"],false,null,null,null,)"
    R"(null,null,[1,1,1]]],[["Cape","Cape",1,[],true,7,[0,0,0],[90,0,0],null,null,"Cloth",[["l","c.png",null,null,)"
    R"([0,0,0],6,10,0.5,1.25,0.98,1,true,false,true]]]],[["Sword","Sword","Sword",[],1,false,true,"r.oxmesh",null,)"
    R"([0,0,0]]],[],[["Wave","Wave","wave",true]]])";

constexpr std::string_view kSparse =
    "{\"emotes\":[],\"note\":{\"any\":[1,2.5e3,null,\"\\u00e9\"]},\"weapons\":[{\"code\":\"S\",\"display_name\":\"s\","
    "\"category\":\"Sword\",\"allowed_classes\":[],\"stance\":1,\"is_skinned_to_rig\":false,\"glow_rgb\":[0,0,0],"
    "\"left_hand_mesh\":null}],\"classes\":[],\"armor_sets\":[],\"wings\":[]}\n";

bool write_all(const std::filesystem::path& dir) {
    bool ok = zo::fuzz::write_seed(dir, "object_form.json", zo::ox_json_write_document(sample()));
    ok &= zo::fuzz::write_seed(dir, "array_form.json", kArrayForm);
    ok &= zo::fuzz::write_seed(dir, "sparse.json", kSparse);
    // Every seed must be a catalog the reader accepts, or the fuzzer starts from refusals only.
    for (std::string_view text : {kArrayForm, kSparse}) {
        auto parsed = zo::parse_character_catalog({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        if (!parsed) {
            std::fprintf(stderr, "seed does not read: %s\n", zo::error_text(parsed.error()).c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace character_catalog_fuzz_seeds

ZO_FUZZ_SEEDS(character_catalog_fuzz, character_catalog_fuzz_seeds::write_all)
