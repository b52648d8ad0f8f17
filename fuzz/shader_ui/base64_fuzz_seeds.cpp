// Writes seed texts for the Base64 fuzz target into the folder given as the first argument.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const char* seeds[] = {"Zm9vYmFy", "Zg==", "Zm8=", "QQ=Q", "Zg==Zm8=", " Zm9v\r\nYmFy ", "Zm9vY", "****"};
    int n = 0;
    for (const char* s : seeds) {
        std::ofstream out(dir / ("seed_" + std::to_string(n++)), std::ios::binary);
        out << s;
        if (!out) {
            std::fprintf(stderr, "cannot write a seed in %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
