// Seeds for skills_catalog_fuzz: the embedded catalog and a two-skill, one-buff cut of it.
#include "fuzz/seed_files.h"
#include "ox_formats/skills_catalog.h"

namespace skills_catalog_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    const auto catalog = zo::embedded_skills_catalog();
    bool ok = zo::fuzz::write_seed(dir, "catalog.json", catalog);
    auto parsed = zo::parse_skills_catalog(catalog);
    if (!parsed) return false;
    parsed->skills.resize(2);
    parsed->buffs.resize(1);
    ok &= zo::fuzz::write_seed(dir, "small.json", zo::ox_json_write_document(*parsed));
    return ok;
}

}  // namespace skills_catalog_fuzz_seeds

ZO_FUZZ_SEEDS(skills_catalog_fuzz, skills_catalog_fuzz_seeds::write_all)
