// A mesh stream fed by the test instead of the streamer threads, so that a test can see how many
// finished meshes the frame took from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channel.h"
#include "render_engine/assets/boot_assets.h"
#include "render_engine/assets/mesh_streaming.h"

namespace zo::test {

struct HandFedMeshStream {
    Sender<StreamedMesh> tx;

    // Stops the assets' own stream and gives them one holding `count` (at most the channel's 16)
    // finished copies of `path`.
    void start(LoadedAssets& assets, std::string_view path, size_t count) {
        stop_mesh_stream(assets);
        auto [sender, receiver] = make_bounded_channel<StreamedMesh>(kMeshStreamCapacity);
        tx = std::move(sender);
        assets.mesh_stream_rx = std::move(receiver);
        for (size_t i = 0; i < count; ++i) {
            StreamedMesh m;
            m.path = std::string(path);
            tx.send(std::move(m));
        }
    }
    // How many are still queued (taken out and put back in order).
    size_t queued(LoadedAssets& assets) {
        std::vector<StreamedMesh> held;
        StreamedMesh m;
        while (assets.mesh_stream_rx && assets.mesh_stream_rx->try_recv(m) == RecvStatus::Value) held.push_back(std::move(m));
        for (StreamedMesh& h : held) tx.send(std::move(h));
        return held.size();
    }
};

}  // namespace zo::test
