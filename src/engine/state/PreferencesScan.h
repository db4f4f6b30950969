#pragma once

#include <cstddef>
#include <string_view>

/** A look at a preferences file's bytes before the framework's XML reader is given them.

    That reader descends once per nested element on the stack, and it adds each key after a search
    through the keys before it. The file this program writes is flat and holds a few dozen values,
    so a file far larger, deeper or fuller than that is damaged: read as it is, it would crash or
    stall every start.

    The scan follows the XML that the framework writes: elements, attributes in quotes, the five
    named entities and character references, comments, processing instructions and CDATA, in
    UTF-8. Anything else (a document type, another entity, a lead byte without its continuation,
    markup out of place) is refused as well, since a depth it cannot follow it cannot bound.
*/
namespace PreferencesScan
{
struct Limits
{
    std::size_t maxBytes = 64 * 1024; // the file as written is under 3 KiB
    int maxDepth = 16;                // elements inside each other; the file as written has 2 levels
    int maxElements = 1024;           // the file as written has 38
};

/** True when the text is XML of the plain kind described above, within the limits. */
bool isWithinLimits (std::string_view text, const Limits& limits = {}) noexcept;
} // namespace PreferencesScan
