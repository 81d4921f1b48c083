/*
 * Keeps a material's textures, floats and colours in three separate maps by name; reading a
 * missing name gives a default instead of an error.
 */
#include "engine/graphics/Material.h"

namespace engine {

bool Material::HasProperty(std::string_view n) const {
    // A texture set to null still counts, as only the key is looked at.
    return textures.count(n) || floats.count(n) || colors.count(n);
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view n) const {
    auto it = textures.find(n);
    // Null therefore means either no entry or an entry holding null.
    return it == textures.end() ? nullptr : it->second;
}

float Material::GetFloat(std::string_view n) const {
    auto it = floats.find(n);
    return it == floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view n) const {
    auto it = colors.find(n);
    return it == colors.end() ? Color::white() : it->second;
}

void Material::SetTexture(std::string_view n, std::shared_ptr<Texture2D> t) {
    textures.insert_or_assign(std::string(n), std::move(t));
}
void Material::SetFloat(std::string_view n, float v) {
    floats.insert_or_assign(std::string(n), v);
}
void Material::SetColor(std::string_view n, const Color& c) {
    colors.insert_or_assign(std::string(n), c);
}

void Material::ReleaseData() {
    textures.clear();
    floats.clear();
    colors.clear();
}

}  // namespace engine
