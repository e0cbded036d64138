// Replays inputs of a fuzz target without libFuzzer: each file named on the
// command line goes once through the target's LLVMFuzzerTestOneInput, so
// that the seed corpora and the inputs fuzzing found run in the normal test
// run with the normal compiler. A target that finds a fault aborts, which
// fails the test; the input being replayed is named first. The replay runs
// in a home of its own: settings of the program's real use are never read
// or written.
#include "support/ScratchHome.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    const ScratchHome home;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s input...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::printf("%s\n", argv[i]);
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("%d inputs replayed\n", argc - 1);
    return 0;
}
