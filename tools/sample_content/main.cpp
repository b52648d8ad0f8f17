// sample_content: writes the sample set the client starts on beneath the folder given first:
// <root>/packs/*.zpak and the offline server data in <root>/SERVER/data. The loading screen's
// pictures (the folder of the engine's own) and its clip (made by the build) are the second and
// third arguments, and the build makes the backdrop clips beside that clip; --seed picks another
// variant of the generated art.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sample_content/sample_content.h"

int main(int argc, char** argv) {
    zo::sample::Inputs inputs;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            const char* text = argv[++i];
            const char* end = text + std::strlen(text);
            auto [ptr, ec] = std::from_chars(text, end, inputs.seed);
            if (ec != std::errc() || ptr != end) {
                std::fprintf(stderr, "sample_content: --seed needs a whole number, not \"%s\"\n", text);
                return 2;
            }
        } else if (positional == 0) {
            inputs.out_root = argv[i], ++positional;
        } else if (positional == 1) {
            inputs.loading_images = argv[i], ++positional;
        } else if (positional == 2) {
            inputs.loading_clip = argv[i], ++positional;
        } else {
            positional = -1;
            break;
        }
    }
    if (positional != 3) {
        std::fprintf(stderr, "usage: sample_content <out-root> <loading-images-dir> <loading-clip> [--seed N]\n");
        return 2;
    }
    if (auto st = zo::sample::write_sample_content(inputs); !st) {
        std::fprintf(stderr, "sample_content: %s\n", zo::error_text(st.error()).c_str());
        return 1;
    }
    return 0;
}
