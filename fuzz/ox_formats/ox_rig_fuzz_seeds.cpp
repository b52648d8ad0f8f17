// Seeds for ox_rig_fuzz: an empty rig in array form and a three-bone rig with two clips.
#include "fuzz/seed_files.h"
#include "ox_formats/ox_rig.h"

namespace ox_rig_fuzz_seeds {

zo::OxRig small_rig() {
    zo::OxRig rig;
    rig.name = "Seed";
    for (int i = 0; i < 3; ++i) {
        zo::OxBone b;
        b.name = i == 2 ? "Head" : "Bone" + std::to_string(i);
        b.parent = i - 1;
        b.rest_pos = {0, 0.5f, 0};
        rig.bones.push_back(b);
    }
    for (const char* name : {"Walk", "Fly_01"}) {
        zo::OxAnimClip clip;
        clip.name = name;
        clip.duration = 1.0f;
        clip.looping = true;
        zo::OxBoneTrack t;
        t.bone_index = 1;
        t.pos_keys = {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}};
        t.rot_keys = {{0.0f, {0, 0, 0, 1}}, {0.5f, {0, 1, 0, 0}}};
        clip.tracks.push_back(t);
        rig.clips.push_back(clip);
    }
    return rig;
}

bool write_all(const std::filesystem::path& dir) {
    bool ok = zo::fuzz::write_seed(dir, "small.oxrig", zo::write_ox_rig(small_rig()));
    ok &= zo::fuzz::write_seed(dir, "empty.oxrig", zo::ox_rig_file_from_json(R"(["n",[],[]])"));
    return ok;
}

}  // namespace ox_rig_fuzz_seeds

ZO_FUZZ_SEEDS(ox_rig_fuzz, ox_rig_fuzz_seeds::write_all)
