// A fixed piece of work of the kind a client's shutdown does (many small allocations freed in
// another order than made, maps built and torn down, text formatted, memory walked), timed. The
// end-to-end tests run it built as the tree builds the client and built without the sanitizers:
// the ratio of the two times is how much slower this build runs such work on this machine, which
// scales the client's time targets. Prints the work's wall time and processor time in microseconds
// and a checksum: their ratio says how much other work on the machine held this one back.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

int main() {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    uint64_t sum = 0;
    for (int round = 0; round < 12; ++round) {
        std::vector<std::unique_ptr<std::string>> texts;
        std::unordered_map<std::string, uint64_t> index;
        for (uint64_t i = 0; i < 20'000; ++i) {
            texts.push_back(std::make_unique<std::string>("entry " + std::to_string(i * 7919 + round)));
            index.emplace(*texts.back(), i);
        }
        std::vector<uint32_t> block(64 * 1024);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint32_t>(i * 2654435761u);
        for (uint32_t v : block) sum += v >> 7;
        // Freed from the middle outwards, then the rest.
        for (size_t i = texts.size() / 2; i < texts.size(); i += 2) {
            sum += index[*texts[i]];
            texts[i].reset();
        }
        sum += index.size();
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const auto cpu_us = static_cast<long long>(static_cast<double>(std::clock() - cpu_start) * 1e6 / CLOCKS_PER_SEC);
    std::printf("%lld %lld %llu\n", static_cast<long long>(us.count()), cpu_us, static_cast<unsigned long long>(sum));
    return 0;
}
