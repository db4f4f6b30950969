#pragma once

#include "engine/link/LinkMessage.h"

/** The side of a processor that the link's connections talk to. */
class LinkHost
{
public:
    virtual ~LinkHost() = default;

    /** A message whose body had the exact text form (see parseLinkText), and the connection it
        came by. Message thread.
    */
    virtual void receiveLinkMessage (const LinkMessage& message, LinkSenderId sender) = 0;
};
