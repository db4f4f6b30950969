// Feeds any bytes to the reader of a downloaded archive's directory: it must refuse or accept
// without undefined behaviour, and what it accepts must describe entries that lie apart, each
// within the file.
#include "editor/web/ZipDirectory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The reader pulls bytes through this callback, which copies from the fuzz input and reports
    // false for any range past its end.
    const auto contents = ZipDirectory::read (size, [data, size] (std::uint64_t offset, void* destination, std::size_t length)
                                              {
                                                  // Written as a subtraction so a huge offset or
                                                  // length cannot wrap around and pass.
                                                  if (offset > size || length > size - offset)
                                                      return false;
                                                  if (length > 0)
                                                      std::memcpy (destination, data + offset, length);
                                                  return true; });

    if (contents.problem != ZipDirectory::Problem::none)
        return 0;

    if (contents.entries.empty() || contents.entries.size() > 65534)
        std::abort();

    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const auto& entry : contents.entries)
    {
        const auto end = entry.dataOffset + entry.compressedSize;
        // Since dataOffset may not come before the name's end and end must stay within size, the
        // name read below lies inside the input.
        if (entry.dataOffset < entry.headerOffset + 30 + entry.name.size() || end > size)
            std::abort();
        if (std::memcmp (data + entry.headerOffset + 30, entry.name.data(), entry.name.size()) != 0)
            std::abort();
        ranges.emplace_back (entry.headerOffset, end);
    }

    // Sorted by start, each entry's span from header to data end must begin no earlier than the
    // previous one ends, so no two entries overlap.
    std::sort (ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            std::abort();

    return 0;
}
