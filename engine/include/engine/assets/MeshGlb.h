#pragma once
// glTF binary files (.glb) to meshes, through tinygltf.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/MemoryBudget.h"
#include "engine/core/Result.h"
#include "engine/graphics/Mesh.h"

namespace engine {

// The first mesh of a self-contained glTF binary (.glb); every primitive of it becomes a
// sub-mesh. References to outside files are refused.
// The vertex and index arrays are charged to `budget`, when given, before they are filled.
Result<std::shared_ptr<Mesh>> MeshFromGlb(std::span<const std::uint8_t> bytes,
                                          std::uint64_t maxVertices,
                                          MemoryBudget* budget = nullptr);

}  // namespace engine
