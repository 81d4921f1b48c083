/*
 * One target name is shared by three gestures, and each gesture has its own switch: canScale,
 * canRotate and canMove. All three are on by default, so a record that wants fewer gestures has to
 * turn the others off.
 */
#pragma once
// Lets the user move, turn and scale an object of the experience.
#include <cstdint>
#include <string>

#include "engine/math/Vector2.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class TransformManipulatorModule : public ExperienceModule {
  public:
    enum class RotationType : std::int32_t { TurnTable = 0, Free = 1 };
    std::string targetName = "[root]";
    bool canScale = true;
    engine::Vector2 scaleRange{0.1f, 1};
    float scaleSpeed = 0.0025f;
    bool canRotate = true;
    RotationType rotationType = RotationType::TurnTable;
    float rotationSpeed = 10;
    bool canMove = true;
    float maxDistance = 100;
    static void Fields(engine::serialize::FieldList<TransformManipulatorModule>& f);
};

}  // namespace velmora
