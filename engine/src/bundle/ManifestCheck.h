#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/graphics/Mesh.h"
#include "engine/serialize/ClassInfo.h"

namespace engine::bundle {

struct ManifestAsset {
    std::string name, type, path;
    std::optional<PrimitiveType> primitive;
    const serialize::ClassInfo* jsonClass = nullptr;  // registered classes read from JSON
    int phase = 0;  // load order: files, then assets made of assets, then descriptors, templates
};

// Checks manifest.json and lists its assets; the problem reads "assets[2].path: ...".
Result<std::vector<ManifestAsset>> CheckManifest(const serialize::Json& manifest);

}  // namespace engine::bundle
