#pragma once
// A shader name and its named properties: textures, floats and colours.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/graphics/Texture2D.h"
#include "engine/math/Color.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class Material : public Asset {
  public:
    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string shader;  // e.g. "Standard"
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;

    [[nodiscard]] bool HasProperty(std::string_view name) const;
    [[nodiscard]] std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
    [[nodiscard]] float GetFloat(std::string_view name) const;  // 0 when absent
    [[nodiscard]] Color GetColor(std::string_view name) const;  // white when absent
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture);
    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, const Color& value);

    // Bundle form: {"shader", "textures": {name: {"$asset"}}, "floats", "colors"}.
    static void Fields(serialize::FieldList<Material>& f);

  protected:
    void ReleaseData() override;
};

}  // namespace engine
