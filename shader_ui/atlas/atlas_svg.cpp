// SVG documents into the atlas, through librsvg and cairo.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "shader_ui/atlas/ui_atlas.h"

namespace zo {
namespace {

constexpr double kDefaultDocumentSide = 100.0;

struct HandleUnref {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The document's own size in pixels: width and height when absolute, else its view box.
void document_size(RsvgHandle* handle, double& width, double& height) {
    width = kDefaultDocumentSide;
    height = kDefaultDocumentSide;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return;
    gboolean has_w = FALSE, has_h = FALSE, has_viewbox = FALSE;
    RsvgLength lw{}, lh{};
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &has_w, &lw, &has_h, &lh, &has_viewbox, &viewbox);
    if (has_viewbox) {
        width = viewbox.width;
        height = viewbox.height;
    } else {
        width = kDefaultDocumentSide;
        height = kDefaultDocumentSide;
    }
}

double at_least_one(double v) { return std::isnan(v) || v < 1.0 ? 1.0 : v; }

}  // namespace

std::optional<AtlasRegion> ui_atlas_insert_svg(TextAtlas& atlas, std::string_view key, std::span<const uint8_t> svg,
                                               uint32_t w, uint32_t h) {
    std::string k = ui_atlas_key(key);
    if (auto it = atlas.regions.find(k); it != atlas.regions.end()) return it->second;
    if (atlas.pixels.empty()) return std::nullopt;
    // Refuse before rasterising what the atlas could not take anyway: this also caps the raster
    // memory an outside document can ask for.
    {
        auto probe = atlas.skyline;
        if (!ui_atlas_skyline_alloc(probe, w, h)) return std::nullopt;
    }

    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleUnref> handle(rsvg_handle_new_from_data(svg.data(), svg.size(), &error));
    if (error) g_error_free(error);
    if (!handle) return std::nullopt;

    const uint32_t pw = std::max(w, 1u);
    const uint32_t ph = std::max(h, 1u);
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pw), static_cast<int>(ph)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    // A zero-sized target draws nothing (the scale would be singular); it still takes its place.
    if (w != 0 && h != 0) {
        std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
        double doc_w = 0.0, doc_h = 0.0;
        document_size(handle.get(), doc_w, doc_h);
        doc_w = at_least_one(doc_w);
        doc_h = at_least_one(doc_h);
        // Stretched to the target size; the aspect ratio is not kept.
        cairo_scale(cr.get(), w / doc_w, h / doc_h);
        const RsvgRectangle viewport{0.0, 0.0, doc_w, doc_h};
        const gboolean rendered = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error);
        if (error) g_error_free(error);
        if (!rendered) return std::nullopt;
    }
    cairo_surface_flush(surface.get());

    // Premultiplied native-endian ARGB to straight RGBA.
    RgbaImage image{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    const uint8_t* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t argb;
            std::memcpy(&argb, data + size_t{y} * static_cast<size_t>(stride) + size_t{x} * 4, 4);
            const uint32_t a = argb >> 24;
            uint8_t* out = &image.pixels[(size_t{y} * w + x) * 4];
            if (a == 0) continue;
            const auto straight = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(c * 255 / a, 255)); };
            out[0] = straight((argb >> 16) & 0xFF);
            out[1] = straight((argb >> 8) & 0xFF);
            out[2] = straight(argb & 0xFF);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return ui_atlas_insert_image(atlas, k, image);
}

}  // namespace zo
