// update_publish: makes the publisher's update key and signs an update site's manifest.
//   update_publish keygen --secret-key FILE
//   update_publish public-key --secret-key FILE
//   update_publish sign --secret-key FILE --site DIR [--client-version TEXT]
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>

#include "platform/clock.h"
#include "tools/update_publish/update_publish.h"

int main(int argc, char** argv) {
    CLI::App app{"Makes the update key pair and signs an update site's manifest.json"};
    app.require_subcommand(1);
    std::string secret_key_file;
    std::string site;
    std::string client_version;

    auto* keygen = app.add_subcommand("keygen", "Make a key pair: the secret key goes to a new file (mode 0600), "
                                                "the public key (64 hex digits) to standard output");
    keygen->add_option("--secret-key", secret_key_file, "File to create; never replaced")->required();
    auto* show = app.add_subcommand("public-key", "Print the public key of a secret key file");
    show->add_option("--secret-key", secret_key_file, "The secret key file")->required();
    auto* sign = app.add_subcommand("sign", "Write manifest.json and manifest.json.sig for every file below "
                                            "<site>/files");
    sign->add_option("--secret-key", secret_key_file, "The secret key file")->required();
    sign->add_option("--site", site, "The folder the update server serves")->required();
    sign->add_option("--client-version", client_version, "The manifest's clientVersion");
    CLI11_PARSE(app, argc, argv);

    if (keygen->parsed()) {
        auto public_key = zo::make_publisher_key(secret_key_file);
        if (!public_key) {
            fmt::print(stderr, "update_publish: {}\n", zo::error_text(public_key.error()));
            return 1;
        }
        fmt::print("{}\n", *public_key);
        return 0;
    }
    auto key = zo::load_publisher_key(secret_key_file);
    if (!key) {
        fmt::print(stderr, "update_publish: {}\n", zo::error_text(key.error()));
        return 1;
    }
    if (show->parsed()) {
        fmt::print("{}\n", zo::public_key_hex(*key));
        return 0;
    }
    const int64_t now_ms = zo::system_clock_source().unix_ms();
    auto count = zo::sign_update_site(*key, site, {client_version, now_ms > 0 ? static_cast<uint64_t>(now_ms) : 0});
    if (!count) {
        fmt::print(stderr, "update_publish: {}\n", zo::error_text(count.error()));
        return 1;
    }
    fmt::print("Signed manifest.json for {} file(s) in {}\n", *count, site);
    return 0;
}
