#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

/** The embedded mains-hum recording that the hum operation adds (resources/hum.wav). */
namespace HumSample
{
const void* getWavData() noexcept;
std::size_t getWavSize() noexcept;

/** Decodes a WAV file's first channel, at most ten seconds of it. Returns null and sets
    length to 0 when the bytes are not a readable WAV file or hold no audio.
*/
std::unique_ptr<float[]> decode (const void* data, std::size_t size, std::uint64_t& length);

/** The embedded recording, decoded once for every instance in the process that holds it (the
    table never changes), and again only after the last holder let it go. Sets length as
    decode does.
*/
std::shared_ptr<const float[]> getShared (std::uint64_t& length);
} // namespace HumSample
