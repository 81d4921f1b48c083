#pragma once
// glTF binary files (.glb) to meshes, through tinygltf.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/graphics/Mesh.h"

namespace engine {

// The first mesh of a self-contained glTF binary (.glb); every primitive of it becomes a
// sub-mesh. References to outside files are refused. Null with `error` set on failure.
[[nodiscard]] std::shared_ptr<Mesh> MeshFromGlb(std::span<const std::uint8_t> bytes,
                                                std::uint64_t maxVertices, std::string& error);

}  // namespace engine
