#include "engine/graphics/PostProcessProfile.h"

#include "engine/serialize/Serialize.h"

namespace engine {

void PostProcessEffect::Fields(serialize::FieldList<PostProcessEffect>& f) {
    f("type", &PostProcessEffect::type)("enabled", &PostProcessEffect::enabled)(
        "settings", &PostProcessEffect::settings);
}

void PostProcessProfile::Fields(serialize::FieldList<PostProcessProfile>& f) {
    f("effects", &PostProcessProfile::effects);
}

const PostProcessEffect* PostProcessProfile::Find(const std::string& type) const {
    for (const auto& e : effects)
        if (e.type == type) return &e;
    return nullptr;
}

}  // namespace engine
