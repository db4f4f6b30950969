// Feeds any bytes to the link receiver as a message body: the parser must reject or accept
// without undefined behaviour, and what it accepts goes through the receiver into two engines,
// whose output must stay finite and sane.
#include "engine/dsp/MirovaneFilter.h"
#include "engine/link/LinkMessage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto message = parseLinkText (data, size);
    if (! message.has_value())
        return 0;

    // What is accepted must write back to the same text and read back to the same values.
    const auto text = toLinkText (*message);
    const auto again = parseLinkText (text.data(), text.size());
    if (! again.has_value() || again->values != message->values)
        std::abort();

    static MirovaneFilter left (1, 44100.0), right (2, 44100.0);
    static LinkReceiver receiver;

    for (int channel = 0; channel <= 9; ++channel)
    {
        LinkInstance me { channel, 4, 4001 };
        receiver.receive (*message, 1, me, left, right);
    }

    // Whatever the message set up, the audio path hands out finite samples of a sane level
    // (within +36 dB of a full-scale input).
    for (int i = 0; i < 64; ++i)
    {
        float l = (i & 1) != 0 ? 0.25f : -1.0f, r = (i & 2) != 0 ? 1.0f : -0.5f;
        left.process (&l, &r);
        if (! left.isStereoLinked())
            right.process (&r, &l);

        if (! (std::fabs (l) <= 64.0f && std::fabs (r) <= 64.0f))
            std::abort();
    }

    return 0;
}
