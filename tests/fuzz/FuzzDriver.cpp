// A small stand-in for libFuzzer, so that every fuzz target also runs in the ordinary
// build under AddressSanitizer and UndefinedBehaviorSanitizer: it feeds the target
// every file of the seed folders, then a bounded number of random mutations of them
// (byte flips, insertions, deletions, splices, interesting values), deterministic per
// seed. A crash or sanitizer report fails the test; the input that caused it is
// written to ./fuzz-crash-input first.
//
//   zr_fuzz_X [--runs=N] [--seconds=S] [--seed=K] [DIR_OR_FILE ...]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

void RunOne(const Bytes& input) {
    {
        std::ofstream crash("fuzz-crash-input", std::ios::binary | std::ios::trunc);
        crash.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    }
    // Copy to an exact-size heap block so that reads past the end are caught.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[input.size() ? input.size() : 1]);
    if (!input.empty()) std::memcpy(exact.get(), input.data(), input.size());
    LLVMFuzzerTestOneInput(exact.get(), input.size());
}

Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Mutate(const std::vector<Bytes>& pool, std::mt19937_64& rng) {
    Bytes b = pool.empty() ? Bytes{} : pool[rng() % pool.size()];
    const int steps = 1 + static_cast<int>(rng() % 8);
    static const std::uint8_t interesting[] = {0, 1, 0x7F, 0x80, 0xFF, ' ', '\r', '\n', '-', '9', '0', '.', 'E', '?'};
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 7) {
        case 0: // flip a bit
            if (!b.empty()) b[rng() % b.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            break;
        case 1: // random byte
            if (!b.empty()) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
            break;
        case 2: // interesting byte
            if (!b.empty()) b[rng() % b.size()] = interesting[rng() % sizeof interesting];
            break;
        case 3: { // insert bytes
            const std::size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
            const std::size_t n = 1 + rng() % 16;
            for (std::size_t i = 0; i < n; ++i)
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), interesting[rng() % sizeof interesting]);
            break;
        }
        case 4: // delete a range
            if (!b.empty()) {
                const std::size_t at = rng() % b.size();
                const std::size_t n = std::min<std::size_t>(b.size() - at, 1 + rng() % 32);
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
            break;
        case 5: // splice with another input
            if (!pool.empty()) {
                const Bytes& o = pool[rng() % pool.size()];
                if (!o.empty()) {
                    const std::size_t from = rng() % o.size();
                    const std::size_t n = std::min<std::size_t>(o.size() - from, 1 + rng() % 64);
                    const std::size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), o.begin() + static_cast<std::ptrdiff_t>(from),
                             o.begin() + static_cast<std::ptrdiff_t>(from + n));
                }
            }
            break;
        default: // truncate
            if (!b.empty()) b.resize(rng() % b.size());
            break;
        }
    }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    long runs = 10000;
    double seconds = 10;
    std::uint64_t seed = 12345;
    std::vector<Bytes> pool;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) runs = std::strtol(a.c_str() + 7, nullptr, 10);
        else if (a.rfind("--seconds=", 0) == 0) seconds = std::strtod(a.c_str() + 10, nullptr);
        else if (a.rfind("--seed=", 0) == 0) seed = std::strtoull(a.c_str() + 7, nullptr, 10);
        else if (std::filesystem::is_directory(a)) {
            for (const auto& e : std::filesystem::directory_iterator(a))
                if (e.is_regular_file()) pool.push_back(ReadFile(e.path()));
        } else if (std::filesystem::is_regular_file(a)) {
            pool.push_back(ReadFile(a));
        }
    }
    RunOne({});
    for (const Bytes& b : pool) RunOne(b);
    std::mt19937_64 rng(seed);
    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    for (; done < runs; ++done) {
        if (done % 256 == 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
            break;
        RunOne(Mutate(pool, rng));
    }
    std::remove("fuzz-crash-input");
    std::cout << "fuzz: " << pool.size() << " seeds, " << done << " mutated inputs, no failure\n";
    return 0;
}
