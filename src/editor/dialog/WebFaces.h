#pragma once

#include "editor/dialog/DialogFace.h"
#include "editor/web/ContentArchive.h"
#include "editor/web/WebForms.h"

/** The dialog faces that report the web exchanges. None of them sets dialogMode. */
namespace WebFaces
{
/** The version check's outcome for the reply text ("-1" when the service was not reached). */
DialogFace version (const juce::String& reply, int ownPackedVersion = WebForms::kOwnPackedVersion);

/** The results post's outcome for the reply text. */
DialogFace results (const juce::String& reply);

/** The content download's outcome. */
DialogFace download (const ContentArchive::Outcome& outcome);
} // namespace WebFaces
