#pragma once

#include <cstddef>
#include <string>

namespace lirn
{
/** Standard Base64 (RFC 4648 alphabet, "=" padding to a multiple of four, no line breaks) of
    the bytes of text.
*/
std::string toBase64 (const std::string& bytes);

/** The same for raw bytes. */
std::string toBase64 (const void* data, std::size_t size);
} // namespace lirn
