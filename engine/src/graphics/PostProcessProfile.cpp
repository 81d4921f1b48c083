/*
 * Finds a profile's first effect of a type, or null if none.
 */
#include "engine/graphics/PostProcessProfile.h"

namespace engine {

const PostProcessEffect* PostProcessProfile::Find(const std::string& type) const {
    for (const auto& e : effects)
        if (e.type == type) return &e;
    return nullptr;
}

}  // namespace engine
