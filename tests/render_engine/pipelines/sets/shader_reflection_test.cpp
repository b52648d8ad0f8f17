// The shaders' own declarations against the bind group layouts: every uniform or storage block a
// shader entry point uses has exactly the layout's minimum binding size. Read from the embedded
// SPIR-V with SPIRV-Cross, independently of the GPU layer's own check.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>
#include <spirv_cross_c.h>

#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/pipelines/hud_look_pipelines.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "shader_ui/ui_draw_list.h"
#include "zo_vfx/vfx_records.h"

namespace zo {
namespace {

struct BlockUse {
    uint32_t set = 0, binding = 0;
    size_t size = 0;
    std::string name;
};

// A reflection compiler over one entry point of a module; `ctx` owns it.
spvc_compiler reflect_entry(spvc_context ctx, std::span<const uint8_t> spirv, std::string_view entry, bool vertex) {
    spvc_parsed_ir ir = nullptr;
    spvc_compiler comp = nullptr;
    EXPECT_EQ(spvc_context_parse_spirv(ctx, reinterpret_cast<const SpvId*>(spirv.data()), spirv.size() / 4, &ir),
              SPVC_SUCCESS);
    EXPECT_EQ(spvc_context_create_compiler(ctx, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &comp),
              SPVC_SUCCESS);
    EXPECT_EQ(spvc_compiler_set_entry_point(comp, std::string(entry).c_str(),
                                            vertex ? SpvExecutionModelVertex : SpvExecutionModelFragment),
              SPVC_SUCCESS);
    return comp;
}

std::vector<BlockUse> used_blocks(std::span<const uint8_t> spirv, std::string_view entry, bool vertex) {
    std::vector<BlockUse> out;
    spvc_context ctx = nullptr;
    EXPECT_EQ(spvc_context_create(&ctx), SPVC_SUCCESS);
    spvc_compiler comp = reflect_entry(ctx, spirv, entry, vertex);
    spvc_set active = nullptr;
    spvc_resources res = nullptr;
    spvc_compiler_get_active_interface_variables(comp, &active);
    spvc_compiler_create_shader_resources_for_active_variables(comp, &res, active);
    for (auto kind : {SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, SPVC_RESOURCE_TYPE_STORAGE_BUFFER}) {
        const spvc_reflected_resource* list = nullptr;
        size_t n = 0;
        spvc_resources_get_resource_list_for_type(res, kind, &list, &n);
        for (size_t i = 0; i < n; ++i) {
            BlockUse u;
            u.set = spvc_compiler_get_decoration(comp, list[i].id, SpvDecorationDescriptorSet);
            u.binding = spvc_compiler_get_decoration(comp, list[i].id, SpvDecorationBinding);
            u.name = list[i].name;
            spvc_type type = spvc_compiler_get_type_handle(comp, list[i].base_type_id);
            // A runtime array counts one element: the size of one record.
            if (spvc_compiler_get_declared_struct_size_runtime_array(comp, type, 1, &u.size) != SPVC_SUCCESS) u.size = 0;
            out.push_back(u);
        }
    }
    spvc_context_destroy(ctx);
    return out;
}

// The bindings of the images a fragment entry point samples.
std::set<uint32_t> used_images(std::span<const uint8_t> spirv, std::string_view entry) {
    std::set<uint32_t> out;
    spvc_context ctx = nullptr;
    EXPECT_EQ(spvc_context_create(&ctx), SPVC_SUCCESS);
    spvc_compiler comp = reflect_entry(ctx, spirv, entry, false);
    spvc_set active = nullptr;
    spvc_resources res = nullptr;
    spvc_compiler_get_active_interface_variables(comp, &active);
    spvc_compiler_create_shader_resources_for_active_variables(comp, &res, active);
    const spvc_reflected_resource* list = nullptr;
    size_t n = 0;
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &list, &n);
    for (size_t i = 0; i < n; ++i) out.insert(spvc_compiler_get_decoration(comp, list[i].id, SpvDecorationBinding));
    spvc_context_destroy(ctx);
    return out;
}

// The UI layout's binding of the blurred backdrop.
constexpr uint32_t kUiBackdropBinding = 2;

// The pipeline layout each module is used with, as bind group labels by set.
const std::map<std::string_view, std::vector<std::string_view>> kGroupsOfModule = {
    {"sh_terrain_pbr", {"global_bgl", "terrain_layer_bgl", "terrain_lights_bgl"}},
    {"sh_model_pbr_excellent", {"global_bgl", "model_mat_bgl", "model_draw_bgl"}},
    {"sh_grass_3d", {"global_bgl", "grass_mat_bgl"}},
    {"sh_water_river", {"global_bgl", "water_bgl"}},
    {"sh_water_frozen_river", {"global_bgl", "water_bgl"}},
    {"sh_vfx_particles", {"global_bgl", "vfx_tex_bgl"}},
    {"sh_fire_particles", {"global_bgl", "vfx_tex_bgl"}},
    {"sh_move_target", {"global_bgl", "move_target_bgl"}},
    {"sh_post_aces_cas", {"post_bgl"}},
    {"sh_hud_ui", {"ui_bgl"}},
    {"sh_ui_item_3d", {"global_bgl", "model_mat_bgl", "ui_item_draw_bgl"}},
    {"sh_skill_seals_and_ribbons", {"global_bgl", "skill_tex_bgl"}},
    {"sh_skill_blades_and_relics", {"global_bgl", "skill_tex_bgl"}},
    {"sh_skill_cataclysms_and_volumes", {"global_bgl", "skill_tex_bgl"}},
    {"sh_atmos_sandstorm_3d", {"global_bgl", "atmos_depth_bgl"}},
    {"sh_atmos_blizzard_snow_3d", {"global_bgl", "atmos_depth_bgl"}},
    {"sh_atmos_clouds_3d", {"global_bgl", "atmos_depth_bgl"}},
    {"sh_atmos_ground_fog_3d", {"global_bgl", "atmos_depth_bgl"}},
};

TEST(ShaderReflection, EveryUsedBlockHasTheLayoutsMinimumSize) {
    std::map<std::string_view, const gpu::BindGroupLayoutDescriptor*> layouts;
    const auto descs = bind_group_layout_descriptors();
    for (const auto& d : descs) layouts[d.label] = &d;
    std::map<std::string, size_t> seen;  // "bgl binding" -> uses
    size_t entries = 0;
    for (size_t slot = 0; slot < kShaderModuleCount; ++slot) {
        const auto& info = kShaderModules[slot];
        const auto& groups = kGroupsOfModule.at(info.label);
        for (const auto& e : embedded_shader_entries(slot)) {
            ++entries;
            for (const auto& use : used_blocks(e.spirv, e.entry, e.entry.starts_with("vs_"))) {
                SCOPED_TRACE(fmt::format("{} {} set {} binding {} ({})", info.label, e.entry, use.set, use.binding, use.name));
                ASSERT_LT(use.set, groups.size());
                const auto* layout = layouts.at(groups[use.set]);
                const gpu::BindGroupLayoutEntry* le = nullptr;
                for (const auto& x : layout->entries)
                    if (x.binding == use.binding) le = &x;
                ASSERT_NE(le, nullptr);
                size_t want = le->buffer.min_binding_size;
                // Only the terrain shader declares the frame block's last field (royale_zone).
                if (groups[use.set] == "global_bgl" && use.binding == 0 && info.label != "sh_terrain_pbr") want -= 16;
                EXPECT_EQ(use.size, want);
                ++seen[fmt::format("{} {}", groups[use.set], use.binding)];
            }
        }
    }
    EXPECT_EQ(entries, 77u);
    // Every sized binding of the layouts is read by some shader.
    for (const auto& d : descs)
        for (const auto& e : d.entries)
            if (e.kind == gpu::BindingKind::Buffer) {
                EXPECT_GT(seen[fmt::format("{} {}", d.label, e.binding)], 0u) << d.label << " " << e.binding;
            }
}

// The specialisation constants a fragment entry point's module declares.
size_t spec_constant_count(std::span<const uint8_t> spirv, std::string_view entry) {
    spvc_context ctx = nullptr;
    EXPECT_EQ(spvc_context_create(&ctx), SPVC_SUCCESS);
    spvc_compiler comp = reflect_entry(ctx, spirv, entry, false);
    const spvc_specialization_constant* list = nullptr;
    size_t n = 0;
    EXPECT_EQ(spvc_compiler_get_specialization_constants(comp, &list, &n), SPVC_SUCCESS);
    spvc_context_destroy(ctx);
    return n;
}

// The UI stage once for each look id's case, the id frozen and the other looks stripped, and once
// for each widget family, the frosted window body and its interior, the plain button, the smoked
// glass, plain text and look 0's sprite, box and glow, and the backdrop's readers once more without the read: one
// entry for every pipeline the looks need (a look added to the shader's switch but not to the
// build's list shows here), none with a constant left, each a fraction of the whole stage and
// reading only blocks the whole stage reads.
TEST(ShaderReflection, EveryUiLookHasItsOwnFrozenStage) {
    const std::vector<EmbeddedShaderEntry> frozen = embedded_shader_entries_of("hud_ui_looks");
    std::set<std::string> wanted, have;
    for (uint32_t look = 0; look < kHudLookCount; ++look) wanted.insert(fmt::format("fs_look{}", hud_look_constant(look)));
    for (uint32_t family = 0; family < kHudWidgetFamilyCount; ++family)
        wanted.insert(fmt::format("fs_look{}_w{}", kHudWidgetLook, family));
    wanted.insert(fmt::format("fs_look{}_plain", kHudTextLook));
    wanted.insert(fmt::format("fs_look{}_window", kHudWidgetLook));
    wanted.insert(fmt::format("fs_look{}_window_interior", kHudWidgetLook));
    wanted.insert(fmt::format("fs_look{}_plain_button", kHudWidgetLook));
    wanted.insert(fmt::format("fs_look{}_smoked_glass", kHudWidgetLook));
    for (const char* kind : {"sprite", "box", "glow"}) wanted.insert(fmt::format("fs_look{}_{}", kHudSpriteLook, kind));
    // The stages whose looks read the blurred backdrop, once more without that read: the glass,
    // the item slot, the emote wheel, the widget look, its frosted family and the frosted window.
    const std::vector<std::string> unblurred = {"fs_look1", "fs_look4", "fs_look8", "fs_look22", "fs_look18",
                                                "fs_look18_w1", "fs_look18_window", "fs_look18_window_interior",
                                                "fs_look18_smoked_glass"};
    for (const auto& name : unblurred) wanted.insert(name + "_unblurred");
    for (const auto& e : frozen) have.insert(std::string(e.entry));
    EXPECT_EQ(have, wanted);

    std::span<const uint8_t> whole;
    for (const auto& e : embedded_shader_entries(kShHudUi))
        if (e.entry == "fs_main") whole = e.spirv;
    ASSERT_FALSE(whole.empty());
    // The look id, the defocus switch, the kind and the backdrop's read.
    EXPECT_EQ(spec_constant_count(whole, "fs_main"), 4u);
    const std::vector<BlockUse> whole_blocks = used_blocks(whole, "fs_main", false);
    for (const auto& e : frozen) {
        SCOPED_TRACE(std::string(e.entry));
        EXPECT_LT(e.spirv.size(), whole.size() / 2);
        EXPECT_EQ(spec_constant_count(e.spirv, e.entry), 0u);
        for (const auto& use : used_blocks(e.spirv, e.entry, false)) {
            const bool known = std::any_of(whole_blocks.begin(), whole_blocks.end(), [&](const BlockUse& w) {
                return w.set == use.set && w.binding == use.binding && w.size == use.size;
            });
            EXPECT_TRUE(known) << use.name;
        }
    }
    // Without the read the frame skips the blur, so such a stage must not sample the blurred
    // backdrop; its counterpart with the read does.
    const auto spirv_of = [&frozen](std::string_view entry) {
        for (const auto& e : frozen)
            if (e.entry == entry) return e.spirv;
        return std::span<const uint8_t>{};
    };
    for (const auto& name : unblurred) {
        SCOPED_TRACE(name);
        const std::span<const uint8_t> with = spirv_of(name), without = spirv_of(name + "_unblurred");
        ASSERT_FALSE(with.empty());
        ASSERT_FALSE(without.empty());
        EXPECT_TRUE(used_images(with, name).contains(kUiBackdropBinding));
        EXPECT_FALSE(used_images(without, name + "_unblurred").contains(kUiBackdropBinding));
    }
}

TEST(ShaderInterface, CpuRecordsHaveTheShadersSizes) {
    EXPECT_EQ(sizeof(GlobalFrameUniforms), 3760u);
    EXPECT_EQ(sizeof(ModelDrawSlot), 256u);
    EXPECT_EQ(sizeof(UiQuad), 96u);
    EXPECT_EQ(sizeof(PostUniforms), 512u);
    EXPECT_EQ(sizeof(VfxInstance), 48u);
    EXPECT_EQ(sizeof(VfxVertex), 64u);
    // 3 fish wakes, water quality 2, map 7, fast-low on.
    EXPECT_EQ(pack_frame_word(3, 2, 7, true), 3u + (2u << 6) + (7u << 8) + (1u << 16));
}

}  // namespace
}  // namespace zo
