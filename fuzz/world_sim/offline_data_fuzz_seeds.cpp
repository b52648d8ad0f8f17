// Seeds for offline_data_fuzz: each of the six files of a small valid folder, in object and in
// array form, behind the byte that selects it.
#include <string>

#include "fuzz/seed_files.h"
#include "fuzz/world_sim/offline_data_fuzz_input.h"

namespace offline_data_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    bool ok = true;
    const zo::OfflineServerData base = zo::fuzz::offline_data_base();
    for (zo::OfflineJsonForm form : {zo::OfflineJsonForm::Object, zo::OfflineJsonForm::Array}) {
        const std::vector<std::string> texts = zo::write_offline_texts(base, form);
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string input = std::string(1, static_cast<char>(i)) + texts[i];
            const std::string name =
                std::string(form == zo::OfflineJsonForm::Object ? "object_" : "array_") + std::to_string(i) + ".bin";
            ok &= zo::fuzz::write_seed(dir, name, input);
        }
    }
    return ok;
}

}  // namespace offline_data_fuzz_seeds

ZO_FUZZ_SEEDS(offline_data_fuzz, offline_data_fuzz_seeds::write_all)
