/*
 * A settings record with no behaviour of its own: two object names and a rotation mode.
 */
#pragma once
// Keeps an object of the experience turned towards another.
#include <cstdint>
#include <string>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class LookAtModule : public ExperienceModule {
  public:
    // The numbers are written out, so reordering the names does not change any value.
    enum class RotationType : std::int32_t {
        horizontalOnly = 0,
        verticalOnly = 1,
        upright = 2,
        free = 3
    };
    std::string targetName;
    std::string lookTargetName = "[user]";
    RotationType rotationType = RotationType::horizontalOnly;
    static void Fields(engine::serialize::FieldList<LookAtModule>& f);
};

}  // namespace velmora
