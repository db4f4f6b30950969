#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

/** REAPER's extension of the VST3 host interfaces: the host context of a VST3 plug-in in REAPER
    hands it out when it is queried for kReaperHostExtensionId. Only the name look-up, its first
    operation after the VST3 base interface's three, is declared; objects of this type are the
    host's and are released, never deleted.

    The host context itself, and this interface's base, are the VST3 SDK's Steinberg::FUnknown,
    as the framework's bundled VST3 headers declare it.
*/
class ReaperHostExtension : public Steinberg::FUnknown
{
public:
    /** The host function called name, or null. */
    virtual void* PLUGIN_API getApiFunction (const char* name) = 0;
};

/** {79655E36-77EE-4267-A573-FEF74912C27C}: REAPER's published id of the extension, in the byte
    order of the platform's VST3 interface ids.
*/
inline constexpr Steinberg::TUID kReaperHostExtensionId = INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);
