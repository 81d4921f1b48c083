#pragma once
// Making and reading experience bundles outside the player: `velmora pack` and `velmora
// inspect` are thin wrappers around these.
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Result.h"

namespace velmora {

// Builds a bundle from a folder holding manifest.json and the files it names. The folder is
// checked first (every manifest path exists, "Data" is an ExperienceInfo, "AnchorForAR" a
// GameObject), then the packed result is loaded exactly as the player would load it, so an
// unknown "$type", a dangling "$ref" or a damaged file fails here. The reason names the file
// and the field. On failure no file is written at `outFile`.
engine::Result<void> PackBundle(const std::string& folder, const std::string& outFile);

// The descriptor's fields, the assets and the module list (one module per line with its class
// name and fields), as `velmora inspect` prints them. Fails when the bundle has no readable
// descriptor.
engine::Result<std::string> DescribeBundle(const engine::AssetBundle& bundle);

}  // namespace velmora
