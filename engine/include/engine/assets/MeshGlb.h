#pragma once
// glTF binary files (.glb) to meshes, through tinygltf.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/MemoryBudget.h"
#include "engine/graphics/Mesh.h"

namespace engine {

// The first mesh of a self-contained glTF binary (.glb); every primitive of it becomes a
// sub-mesh. References to outside files are refused. Null with `error` set on failure.
// The vertex and index arrays are charged to `budget`, when given, before they are filled.
[[nodiscard]] std::shared_ptr<Mesh> MeshFromGlb(std::span<const std::uint8_t> bytes,
                                                std::uint64_t maxVertices, std::string& error,
                                                MemoryBudget* budget = nullptr);

}  // namespace engine
