// Replays a seed corpus through a fuzz target, so the target also runs without libFuzzer (gcc,
// the sanitizer builds). Besides every seed it tries every prefix and single-byte changes of it,
// which reach most of the parser's rejection paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
void runOne (const std::vector<std::uint8_t>& bytes)
{
    // A copy of exactly the right size, so a sanitizer sees any read past the end.
    std::vector<std::uint8_t> exact (bytes);
    LLVMFuzzerTestOneInput (exact.empty() ? nullptr : exact.data(), exact.size());
}

void runVariants (const std::vector<std::uint8_t>& seed)
{
    runOne (seed);

    for (std::size_t n = 0; n < seed.size(); ++n)
        runOne (std::vector<std::uint8_t> (seed.begin(), seed.begin() + (std::ptrdiff_t) n));

    static const std::uint8_t replacements[] = { 0, '-', '.', ',', '9', 'n', 0xff };
    for (std::size_t i = 0; i < seed.size(); ++i)
        for (auto b : replacements)
        {
            auto changed = seed;
            changed[i] = b;
            runOne (changed);
        }
}
} // namespace

int main (int argc, char** argv)
{
    int files = 0;

    for (int a = 1; a < argc; ++a)
    {
        std::filesystem::path root (argv[a]);
        std::vector<std::filesystem::path> paths;

        if (std::filesystem::is_directory (root))
        {
            for (const auto& entry : std::filesystem::directory_iterator (root))
                if (entry.is_regular_file())
                    paths.push_back (entry.path());
        }
        else
        {
            paths.push_back (root);
        }

        for (const auto& path : paths)
        {
            std::ifstream in (path, std::ios::binary);
            std::vector<std::uint8_t> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
            runVariants (bytes);
            ++files;
        }
    }

    std::printf ("replayed %d seed files\n", files);
    return files > 0 ? 0 : 1;
}
