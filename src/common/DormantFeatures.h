#pragma once

/** The features this build carries but does not run, listed in one place so that each can be
    switched on again without hunting for it:

    - The REAPER project scan (host/ReaperHostBridge): the VST3 controller looks the host's
      functions up, but the window's timer step scans the project, copies what it found into the
      processor's ReaperHostInfo and carries out queued preset requests only while
      ReaperScanStep::reaperScanEnabled is set; it starts as reaperProjectScan below.
    - The exercise presets as the host's program list (engine/state/Presets): offered only under
      the VST (version 2) wrapper, which the plug-in's FORMATS in CMakeLists.txt leave out; every
      other wrapper shows one program, "Core 1".
    - The link's debug-level message: every instance accepts it and the window's timer shows the
      debug line it asks for, but no control of the window sends it.
*/
namespace LirnDormant
{
/** The starting value of ReaperScanStep::reaperScanEnabled. */
constexpr bool reaperProjectScan = false;
} // namespace LirnDormant
