#pragma once

#include <array>
#include <cstdint>

/** Our own declaration of the interface through which REAPER offers its API to a VST3 plug-in.
    The host hands it out from its host context: query the context for kReaperHostExtensionId.
    Only the name look-up is used; the interface's later operations are not declared.

    The classes mirror the binary layout of a VST3 interface: the three base operations in their
    order (query interface, add reference, release), then the extension's own. They have no
    virtual destructor, which would add a slot; objects are released, never deleted.
*/

#if defined(_WIN32)
    #define LIRN_HOST_CALL __stdcall
#else
    #define LIRN_HOST_CALL
#endif

/** An interface id: 16 bytes in the order the host compares them. */
using ReaperInterfaceId = std::array<char, 16>;

/** Builds an id from the four 32-bit words it is published as. On Windows the bytes follow the
    COM layout (the first word and the next two 16-bit halves little-endian), elsewhere the words
    are stored big-endian, as VST3 hosts on each platform lay them out.
*/
constexpr ReaperInterfaceId makeReaperInterfaceId (std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4) noexcept
{
    ReaperInterfaceId id {};
    const std::uint32_t words[4] = { w1, w2, w3, w4 };

    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            id[(std::size_t) (4 * w + b)] = (char) (std::uint8_t) (words[w] >> (24 - 8 * b));

#if defined(_WIN32)
    const auto swap = [&id] (std::size_t i, std::size_t j)
    {
        const auto t = id[i];
        id[i] = id[j];
        id[j] = t;
    };
    swap (0, 3);
    swap (1, 2);
    swap (4, 5);
    swap (6, 7);
#endif

    return id;
}

/** {79655E36-77EE-4267-A573-FEF74912C27C}: REAPER's published id of the extension. */
constexpr ReaperInterfaceId kReaperHostExtensionId = makeReaperInterfaceId (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);

/** Result of queryInterface: 0 is success. */
using ReaperResult = std::int32_t;
constexpr ReaperResult kReaperResultOk = 0;

/** The VST3 base interface, as far as it is needed here. */
class ReaperUnknown
{
public:
    /** On success stores the interface (with a reference added) in *object and returns 0. */
    virtual ReaperResult LIRN_HOST_CALL queryInterface (const char* interfaceId, void** object) = 0;
    virtual std::uint32_t LIRN_HOST_CALL addRef() = 0;
    virtual std::uint32_t LIRN_HOST_CALL release() = 0;

protected:
    ~ReaperUnknown() = default;
};

/** REAPER's extension: its first operation returns the address of a host function by name. */
class ReaperHostExtension : public ReaperUnknown
{
public:
    /** The host function called name, or null. */
    virtual void* LIRN_HOST_CALL getApiFunction (const char* name) = 0;

protected:
    ~ReaperHostExtension() = default;
};
