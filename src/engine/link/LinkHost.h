#pragma once

#include "engine/link/LinkMessage.h"

/** The side of a processor that the link's connections talk to. */
class LinkHost
{
public:
    virtual ~LinkHost() = default;

    /** A message whose body had the exact text form (see parseLinkText). Message thread. */
    virtual void receiveLinkMessage (const LinkMessage& message) = 0;
};
