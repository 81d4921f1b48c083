#pragma once
// The device's shader programs: one source, one variant per kind of material.
#include <array>
#include <string>

#include "engine/core/Result.h"
#include "gl/Gl.h"

namespace engine::gl {

// Lit: colour x texture under one directional light plus ambient. Unlit: colour x texture.
// Preview: the placement preview's see-through tint, brighter at grazing angles.
enum class ShaderKind { Lit = 0, Unlit = 1, Preview = 2 };
inline constexpr int kShaderKinds = 3;

struct Program {
    GLuint id = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, mainTex = -1,
          mainTexST = -1, lightDirection = -1, lightColor = -1, ambient = -1, cameraPosition = -1;
};

class ShaderSet {
  public:
    ShaderSet() = default;
    ~ShaderSet();
    ShaderSet(const ShaderSet&) = delete;
    ShaderSet& operator=(const ShaderSet&) = delete;

    // Compiles and links every variant; the failure carries the driver's log line.
    [[nodiscard]] Result<void> Build();
    [[nodiscard]] const Program& get(ShaderKind kind) const {
        return programs_[static_cast<size_t>(kind)];
    }

  private:
    std::array<Program, kShaderKinds> programs_{};
};

}  // namespace engine::gl
