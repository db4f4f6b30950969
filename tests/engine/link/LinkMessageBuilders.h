#pragma once

#include "engine/link/LinkMessage.h"

namespace lirntest
{
/** A message of the given type and number with every other field 0. */
inline LinkMessage blankLinkMessage (int type, float number)
{
    LinkMessage m;
    m[LinkField::sentinel] = kLinkMessageSentinel;
    m[LinkField::type] = (float) type;
    m[LinkField::number] = number;
    return m;
}

/** A message addressed to every channel, with its code field (A/B mode, debug level) set. */
inline LinkMessage linkMessageToAll (int type, int code, float number)
{
    auto m = blankLinkMessage (type, number);
    for (int k = 1; k <= 9; ++k)
        m[k] = 1.0f;
    m[LinkField::code] = (float) code;
    return m;
}
} // namespace lirntest
