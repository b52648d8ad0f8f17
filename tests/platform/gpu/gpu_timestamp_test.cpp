// Timestamp query sets: passes write them at their beginning and end, a resolve turns them into
// u64 ticks in a buffer. The null back end's log and checks, then the same on lavapipe.
#include <gmock/gmock.h>

#include <cstring>

#include "platform/gpu/gpu_test_support.h"

ZO_DECLARE_EMBEDDED(zo_spv_triangle_vert)
ZO_DECLARE_EMBEDDED(zo_spv_color_frag)

namespace zo::gpu::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr uint32_t kQueries = 8;

std::vector<uint64_t> as_ticks(const std::vector<uint8_t>& bytes) {
    std::vector<uint64_t> out(bytes.size() / 8);
    std::memcpy(out.data(), bytes.data(), out.size() * 8);
    return out;
}

RenderPassDescriptor cleared_pass(std::string label, TextureView view, std::optional<PassTimestampWrites> writes) {
    RenderPassDescriptor d;
    d.label = std::move(label);
    d.color_attachments = {{view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 1}}};
    d.timestamp_writes = writes;
    return d;
}

// What a frame with timed passes needs: a target, a query set, a resolve buffer and a read-back one.
struct TimedTargets {
    Texture texture;
    TextureView view;
    QuerySet queries;
    Buffer resolved;
    Buffer readback;
};

TimedTargets make_timed_targets(const Device& device) {
    TimedTargets t;
    auto tex = create_texture(device, texture_2d("timed_target", 64, 64, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment));
    EXPECT_TRUE(tex) << error_text(tex.error());
    if (!tex) return t;
    t.texture = *tex;
    t.view = *create_texture_view(device, t.texture);
    auto q = create_query_set(device, {"pass_times", QueryType::Timestamp, kQueries});
    EXPECT_TRUE(q) << error_text(q.error());
    if (q) t.queries = *q;
    t.resolved = *create_buffer(device, {"times_resolved", kQueries * 8, BufferUsageQueryResolve | BufferUsageCopySrc});
    t.readback = *create_buffer(device, {"times_readback", kQueries * 8, BufferUsageMapRead | BufferUsageCopyDst});
    return t;
}

void resolve_all(CommandEncoder& enc, const TimedTargets& t) {
    resolve_query_set(enc, t.queries, 0, kQueries, t.resolved, 0);
    copy_buffer_to_buffer(enc, t.resolved, 0, t.readback, 0, kQueries * 8);
}

// Resolves the queries, submits the frame and reads the ticks back (empty, with a failure, when a
// step fails).
std::vector<uint64_t> submit_and_read_ticks(const Device& device, const Queue& queue, CommandEncoder enc,
                                            const TimedTargets& t) {
    resolve_all(enc, t);
    auto cb = finish(std::move(enc));
    EXPECT_TRUE(cb) << error_text(cb.error());
    if (!cb || !queue_submit(queue, {*cb})) {
        ADD_FAILURE() << "the timed frame was not submitted";
        return {};
    }
    auto bytes = read_mapped_buffer(device, t.readback, 0, kQueries * 8);
    EXPECT_TRUE(bytes) << error_text(bytes.error());
    return bytes ? as_ticks(*bytes) : std::vector<uint64_t>{};
}

struct GpuTimestampNull : ::testing::Test {
    Instance instance;
    Device device;
    Queue queue;
    void SetUp() override {
        NullAdapterDesc fake = null_test_adapter();
        fake.features = FeatureTimestampQuery;
        instance = null_test_instance(fake);
        auto adapter = enumerate_adapters(instance, backend_bit(Backend::Null)).front();
        auto d = request_device(adapter, {"null_device", FeatureTimestampQuery, Limits{}, MemoryHints::Performance});
        ASSERT_TRUE(d) << error_text(d.error());
        device = d->first;
        queue = d->second;
    }
};

TEST_F(GpuTimestampNull, PassesLogTheirTimestampWritesAndAResolveCopiesThem) {
    const TimedTargets t = make_timed_targets(device);
    auto enc = create_command_encoder(device, "timed");
    auto a = begin_render_pass(enc, cleared_pass("first", t.view, PassTimestampWrites{t.queries, 0, 1}));
    end_render_pass(a);
    auto b = begin_render_pass(enc, cleared_pass("second", t.view, PassTimestampWrites{t.queries, std::nullopt, 3}));
    end_render_pass(b);
    auto c = begin_compute_pass(enc, ComputePassDescriptor{"third", PassTimestampWrites{t.queries, 4, std::nullopt}});
    end_compute_pass(c);
    resolve_all(enc, t);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    clear_null_backend_record(device);
    const size_t before = null_backend_log(device).size();
    ASSERT_TRUE(queue_submit(queue, {*cb}));

    const auto all = null_backend_log(device);
    const std::vector<std::string> log(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_THAT(log, ElementsAre("submit timed", "begin_render_pass first 64x64", "write_timestamp pass_times 0",
                                 "end_render_pass", "write_timestamp pass_times 1", "begin_render_pass second 64x64",
                                 "end_render_pass", "write_timestamp pass_times 3", "begin_compute_pass third",
                                 "write_timestamp pass_times 4", "end_compute_pass",
                                 "resolve_query_set pass_times 0 8 times_resolved 0", "copy_buffer_to_buffer 64"));
    std::vector<uint64_t> written;
    for (const auto& rc : null_backend_commands(device))
        if (const auto* w = std::get_if<CmdWriteTimestamp>(&rc)) written.push_back(w->index);
    EXPECT_THAT(written, ElementsAre(0u, 1u, 3u, 4u));

    // Each write reads 1 us after the one before; queries 2, 5, 6 and 7 were never written.
    auto bytes = read_mapped_buffer(device, t.readback, 0, kQueries * 8);
    ASSERT_TRUE(bytes) << error_text(bytes.error());
    EXPECT_THAT(as_ticks(*bytes), ElementsAre(1000u, 2000u, 0u, 3000u, 4000u, 0u, 0u, 0u));
    EXPECT_EQ(queue_timestamp_period(queue), 1.0);
}

TEST_F(GpuTimestampNull, QuerySetsAndTheirUsesAreChecked) {
    // Creation: the feature, and a count of 1 .. 4096.
    EXPECT_THAT(create_query_set(device, {"none", QueryType::Timestamp, 0}).error().message, HasSubstr("count 0 outside"));
    EXPECT_THAT(create_query_set(device, {"huge", QueryType::Timestamp, 4097}).error().message,
                HasSubstr("count 4097 outside"));
    EXPECT_TRUE(create_query_set(device, {"largest", QueryType::Timestamp, 4096}));
    {
        NullAdapterDesc plain;
        plain.info = {"Plain", 1, 1, DeviceType::DiscreteGpu, "null", "", Backend::Null};
        InstanceDescriptor desc;
        desc.backends = backend_bit(Backend::Null);
        desc.null_adapters = {plain};
        auto inst = *create_instance(desc);
        auto adapter = enumerate_adapters(inst, backend_bit(Backend::Null)).front();
        auto d = request_device(adapter, {"plain", 0, Limits{}, MemoryHints::Performance});
        ASSERT_TRUE(d);
        EXPECT_THAT(create_query_set(d->first, {"q", QueryType::Timestamp, 2}).error().message,
                    HasSubstr("the device has no timestamp queries"));
    }

    const TimedTargets t = make_timed_targets(device);
    auto plain_buffer = *create_buffer(device, {"plain_buffer", 4096, BufferUsageCopySrc | BufferUsageCopyDst});
    struct Case {
        const char* name;
        std::function<void(CommandEncoder&)> record;
        const char* message;
    };
    const auto pass_with = [&](PassTimestampWrites w) {
        return [&t, w](CommandEncoder& enc) {
            auto p = begin_render_pass(enc, cleared_pass("p", t.view, w));
            end_render_pass(p);
        };
    };
    const Case cases[] = {
        {"no index", pass_with({t.queries, std::nullopt, std::nullopt}), "timestamp writes without an index"},
        {"index past the set", pass_with({t.queries, 0, kQueries}), "timestamp index 8 past the end of query set 'pass_times'"},
        {"one index twice", pass_with({t.queries, 2, 2}), "share one index"},
        {"unknown set", pass_with({QuerySet{9999}, 0, 1}), "unknown query set"},
        {"compute pass too",
         [&](CommandEncoder& enc) {
             auto p = begin_compute_pass(enc, ComputePassDescriptor{"c", PassTimestampWrites{t.queries, kQueries, 0}});
             end_compute_pass(p);
         },
         "compute pass 'c': timestamp index 8 past the end"},
        {"resolve past the set", [&](CommandEncoder& enc) { resolve_query_set(enc, t.queries, 4, 5, t.resolved, 0); },
         "queries 4+5 outside query set 'pass_times'"},
        {"resolve of no query", [&](CommandEncoder& enc) { resolve_query_set(enc, t.queries, 0, 0, t.resolved, 0); },
         "queries 0+0 outside"},
        {"resolve without the usage", [&](CommandEncoder& enc) { resolve_query_set(enc, t.queries, 0, 2, plain_buffer, 0); },
         "lacks QueryResolve usage"},
        {"resolve at an unaligned offset",
         [&](CommandEncoder& enc) { resolve_query_set(enc, t.queries, 0, 2, t.resolved, 8); }, "multiple of 256"},
        {"resolve past the buffer",
         [&](CommandEncoder& enc) {
             auto small = *create_buffer(device, {"small_resolve", 300, BufferUsageQueryResolve});
             resolve_query_set(enc, t.queries, 0, 6, small, 256);
         },
         "48 bytes at 256 past the end of 'small_resolve'"},
        {"resolve inside a pass",
         [&](CommandEncoder& enc) {
             auto p = begin_render_pass(enc, cleared_pass("p", t.view, std::nullopt));
             resolve_query_set(enc, t.queries, 0, 2, t.resolved, 0);
             end_render_pass(p);
         },
         "command recorded inside a pass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto enc = create_command_encoder(device, "bad");
        c.record(enc);
        auto cb = finish(std::move(enc));
        ASSERT_FALSE(cb);
        EXPECT_THAT(cb.error().message, HasSubstr(c.message));
    }

    // A query set released after recording is refused at submit, as any released object.
    auto doomed = *create_query_set(device, {"doomed", QueryType::Timestamp, 2});
    auto enc = create_command_encoder(device, "late");
    auto p = begin_render_pass(enc, cleared_pass("p", t.view, PassTimestampWrites{doomed, 0, 1}));
    end_render_pass(p);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb);
    const size_t live = live_object_count(device);
    release(device, doomed);
    EXPECT_EQ(live_object_count(device), live - 1);
    auto st = queue_submit(queue, {*cb});
    ASSERT_FALSE(st);
    EXPECT_THAT(st.error().message, HasSubstr("uses a timestamp query set that was released"));
}

using GpuTimestamps = VulkanFixture;

TEST_F(GpuTimestamps, TwoTimedPassesReadNonDecreasingTimestamps) {
    ASSERT_TRUE(adapter_features(adapter) & FeatureTimestampQuery) << "lavapipe has timestamps";
    EXPECT_GT(queue_timestamp_period(queue), 0.0);
    const TimedTargets t = make_timed_targets(device);
    auto vs = shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    auto fs = shader(device, "sh_color_fs", zo_spv_color_frag, zo_spv_color_frag_size);
    ASSERT_TRUE(vs && fs);
    RenderPipelineDescriptor rp;
    rp.label = "timed_triangle";
    rp.layout = *create_pipeline_layout(device, {"timed_pl", {}});
    rp.vertex.module = *vs;
    rp.fragment = FragmentState{*fs, "main", {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    auto pipeline = create_render_pipeline(device, rp);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    // Two frames on the same queries: the second resets and writes them again. Queries 4 .. 7 are
    // never written: resolving them gives 0 rather than waiting on them for ever.
    std::vector<uint64_t> frames[2];
    for (auto& ticks : frames) {
        auto enc = create_command_encoder(device, "timed_frame");
        for (uint32_t pass = 0; pass < 2; ++pass) {
            auto p = begin_render_pass(enc, cleared_pass(pass == 0 ? "timed_a" : "timed_b", t.view,
                                                         PassTimestampWrites{t.queries, pass * 2, pass * 2 + 1}));
            set_pipeline(p, *pipeline);
            draw(p, 3);
            end_render_pass(p);
        }
        ticks = submit_and_read_ticks(device, queue, std::move(enc), t);
        ASSERT_EQ(ticks.size(), size_t{kQueries});
    }
    for (const auto& ticks : frames) {
        EXPECT_GT(ticks[0], 0u);
        EXPECT_LE(ticks[0], ticks[1]);
        EXPECT_LE(ticks[1], ticks[2]);
        EXPECT_LE(ticks[2], ticks[3]);
        EXPECT_THAT(std::vector<uint64_t>(ticks.begin() + 4, ticks.end()), ElementsAre(0u, 0u, 0u, 0u));
    }
    EXPECT_LE(frames[0][3], frames[1][0]) << "the second frame's writes come after the first's";
}

// A software device bins a frame into tiles and draws a pass's tiles after its draws are recorded;
// a pass that draws into the targets of the one before must still be timed for its own work, not
// for the time its last tile took (which read as nearly nothing and left its cost between passes).
TEST_F(GpuTimestamps, APassThatDrawsOnThePassBeforesTargetIsTimedForItsOwnWork) {
    auto tex = create_texture(device, texture_2d("timed_big", 1024, 1024, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment));
    ASSERT_TRUE(tex) << error_text(tex.error());
    const TextureView view = *create_texture_view(device, *tex);
    TimedTargets t = make_timed_targets(device);
    auto vs = shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    auto fs = shader(device, "sh_color_fs", zo_spv_color_frag, zo_spv_color_frag_size);
    ASSERT_TRUE(vs && fs);
    RenderPipelineDescriptor rp;
    rp.label = "timed_blend";
    rp.layout = *create_pipeline_layout(device, {"timed_pl", {}});
    rp.vertex.module = *vs;
    rp.fragment = FragmentState{*fs, "main", {ColorTargetState{TextureFormat::Rgba8Unorm, blend_alpha(), ColorWriteAll}}};
    auto pipeline = create_render_pipeline(device, rp);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    // The same draws twice: first on a cleared target, then loading what the first left.
    constexpr int kDraws = 60;
    std::vector<uint64_t> ticks;
    for (int frame = 0; frame < 2; ++frame) {  // the first compiles the shaders' machine code
        auto enc = create_command_encoder(device, "timed_frame");
        for (uint32_t pass = 0; pass < 2; ++pass) {
            RenderPassDescriptor d = cleared_pass(pass == 0 ? "cleared" : "loaded", view,
                                                  PassTimestampWrites{t.queries, pass * 2, pass * 2 + 1});
            if (pass == 1) d.color_attachments[0].load_op = LoadOp::Load;
            auto p = begin_render_pass(enc, d);
            set_pipeline(p, *pipeline);
            for (int i = 0; i < kDraws; ++i) draw(p, 3);
            end_render_pass(p);
        }
        ticks = submit_and_read_ticks(device, queue, std::move(enc), t);
        ASSERT_EQ(ticks.size(), size_t{kQueries});
    }
    const double cleared = static_cast<double>(ticks[1] - ticks[0]);
    const double loaded = static_cast<double>(ticks[3] - ticks[2]);
    ASSERT_GT(cleared, 0.0);
    EXPECT_GT(loaded, 0.5 * cleared) << "the loading pass took " << loaded << " ticks, the clearing one " << cleared;
}

}  // namespace
}  // namespace zo::gpu::test
