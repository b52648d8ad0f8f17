// What the GPU benchmarks share: byte views for uploads, stopping on a failed call, a device with
// timestamp queries on the first Vulkan adapter, and one on the null back end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/gpu.h"

namespace zo::bench {

template <typename T>
std::span<const uint8_t> bytes(const T& v) {
    return {reinterpret_cast<const uint8_t*>(&v), sizeof(T)};
}
template <typename T>
std::span<const uint8_t> bytes(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

[[noreturn]] inline void die(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}
template <typename T>
T must(Result<T> r, const char* what) {
    if (!r) die(std::string(what) + ": " + error_text(r.error()));
    return std::move(*r);
}
inline void must_ok(Status s, const char* what) {
    if (!s) die(std::string(what) + ": " + error_text(s.error()));
}

struct NullDevice {
    gpu::Instance instance;
    gpu::Adapter adapter;
    gpu::Device device;
    gpu::Queue queue;
};

// A device on the GPU layer's null back end (calls are recorded, nothing is drawn); stops the
// program when it cannot be made.
inline NullDevice open_null_device() {
    gpu::InstanceDescriptor desc;
    desc.backends = gpu::backend_bit(gpu::Backend::Null);
    gpu::NullAdapterDesc fake;
    fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
    desc.null_adapters = {fake};
    NullDevice g;
    g.instance = must(gpu::create_instance(desc), "null instance");
    auto adapters = gpu::enumerate_adapters(g.instance, gpu::backend_bit(gpu::Backend::Null));
    if (adapters.empty()) die("no null adapter");
    g.adapter = adapters.front();
    auto d = must(gpu::request_device(g.adapter, {"null_device", 0, gpu::adapter_limits(g.adapter),
                                                  gpu::MemoryHints::Performance}),
                  "null device");
    g.device = d.first;
    g.queue = d.second;
    return g;
}

struct TimestampDevice {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    double tick_ns = 1.0;  // nanoseconds a timestamp tick
};

// The first Vulkan adapter's device with timestamp queries; stops the program without one.
inline TimestampDevice open_timestamp_device(const char* label) {
    TimestampDevice t;
    gpu::InstanceDescriptor desc;
    desc.backends = gpu::backend_bit(gpu::Backend::Vulkan);
    t.instance = must(gpu::create_instance(desc), "instance");
    auto adapters = gpu::enumerate_adapters(t.instance, gpu::backend_bit(gpu::Backend::Vulkan));
    if (adapters.empty()) die("no Vulkan adapter");
    if (!(gpu::adapter_features(adapters.front()) & gpu::FeatureTimestampQuery))
        die("the adapter has no timestamp queries");
    gpu::DeviceDescriptor dd;
    dd.label = label;
    dd.required_features = gpu::FeatureTimestampQuery;
    dd.required_limits = gpu::adapter_limits(adapters.front());
    auto d = must(gpu::request_device(adapters.front(), dd), "device");
    t.device = d.first;
    t.queue = d.second;
    t.tick_ns = gpu::queue_timestamp_period(t.queue);
    return t;
}

// Ends `enc` with the read-back of a pass's two timestamps (queries 0 and 1 of `queries`, through
// `resolved` and the mappable `readback`), submits it and returns the pass's GPU time in ms.
inline double submit_timed_pass(const gpu::Device& device, const gpu::Queue& queue, gpu::CommandEncoder enc,
                                gpu::QuerySet queries, gpu::Buffer resolved, gpu::Buffer readback, double tick_ns) {
    gpu::resolve_query_set(enc, queries, 0, 2, resolved, 0);
    gpu::copy_buffer_to_buffer(enc, resolved, 0, readback, 0, 16);
    must_ok(gpu::queue_submit(queue, {must(gpu::finish(std::move(enc)), "finish")}), "submit");
    auto ticks = must(gpu::read_mapped_buffer(device, readback, 0, 16), "timestamps");
    uint64_t t[2];
    std::memcpy(t, ticks.data(), 16);
    return static_cast<double>(t[1] - t[0]) * tick_ns * 1e-6;
}

}  // namespace zo::bench
