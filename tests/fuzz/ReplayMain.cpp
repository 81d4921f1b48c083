// Runs the fuzz target without libFuzzer: every corpus file as it is, then a fixed number of
// deterministic mutations of each (byte flips, cuts, splices of JSON tokens). For compilers
// without libFuzzer and as a fast regression check in ctest.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The length travels with the pointer, so zero bytes inside a corpus file or a mutation reach the
// target instead of ending the input.
void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// The string is taken by value, so the caller's seed stays as it was, while the generator is taken
// by reference, so each call continues its sequence and makes a different mutation.
std::string Mutate(std::string s, std::mt19937& rng) {
    static const char* tokens[] = {"{",    "}",       "[",           "]",
                                   ",",    ":",       "\"",          "null",
                                   "true", "1e999",   "-0",          "\"zorv\"",
                                   "[[[[", "\\u0000", "\"\\ud800\"", "18446744073709551616"};
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size, which lets a token be appended: 5 bytes give 0 to 5.
        // The flip and the erase have no byte at 5 and skip it.
        std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 4) {
            case 0:
                if (!s.empty() && at < s.size()) s[at] = char(rng());
                break;
            case 1:
                // erase stops at the end of the string: at 3 of 5 bytes, a count of 8 removes 2.
                if (at < s.size()) s.erase(at, 1 + rng() % 8);
                break;
            case 2:
                s.insert(at, tokens[rng() % std::size(tokens)]);
                break;
            default:
                s = s.substr(0, at);
                break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int mutations = 200;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The option may stand anywhere among the paths, because nothing runs until all arguments
        // are read.
        if (arg.rfind("-mutations=", 0) == 0) {
            mutations = std::stoi(arg.substr(11));
            continue;
        }
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg)) {
            for (auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.push_back(arg);
        }
        for (auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
    }
    // The fixed seed makes a run repeatable for the same files in the same order. All seeds share
    // this generator, so adding a file changes the mutations of those after it.
    std::mt19937 rng(12345);
    for (const auto& seed : seeds) {
        Run(seed);
        for (int m = 0; m < mutations; ++m)
            Run(Mutate(seed, rng));
    }
    std::printf("replayed %zu inputs with %d mutations each\n", seeds.size(), mutations);
    return 0;
}
