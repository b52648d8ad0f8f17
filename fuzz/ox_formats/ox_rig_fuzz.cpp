// Feeds arbitrary bytes to the .oxrig reader and evaluates every clip of a rig it accepts.
#include <cstddef>
#include <cstdint>

#include "ox_formats/pose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto rig = zo::read_ox_rig({data, size});
    if (!rig) return 0;
    for (const auto& clip : rig->clips) {
        auto pose = zo::ox_rig_evaluate_actor_pose(*rig, clip.name, 0.7f, zo::TimeMode::ClipDefault);
        auto palette = zo::ox_rig_skin_matrices(pose, {}, 8);
        (void)palette;
    }
    auto mount = zo::ox_rig_evaluate_mount_pose(*rig, 1.3f, 0.5f);
    (void)mount;
    return 0;
}
