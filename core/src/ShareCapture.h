#pragma once
// The screenshot both controllers share: the frame as it is now, written where the share sheet
// can read it.
#include <string>

#include "engine/core/ShareSheet.h"

namespace velmora::share {

// Captures the screen to "shared img.png" in the temporary cache folder (owner-only) and
// returns the file's path; a write that fails is logged, and the sheet then finds no file.
std::string WriteScreenshot();

// The share sheet's outcome, one log line.
void LogResult(bool success, const std::string& message);

}  // namespace velmora::share
