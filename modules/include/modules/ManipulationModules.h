/*
 * Holds the settings of the manipulation modules as plain data with defaults; nothing here moves
 * an object. Each class declares a static Fields that takes a FieldList of its own type, and
 * objects are referred to by name, following the name rule in ModuleActor.h.
 */
#pragma once
// Modules that move, turn, scale and point objects of the experience.
#include <cstdint>
#include <string>

#include "engine/math/Vector2.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
// A declaration is enough because Fields takes the list by reference; the full template is needed
// only where Fields is defined.
template <class T>
class FieldList;
}

namespace velmora {

class TransformManipulatorModule : public ExperienceModule {
  public:
    // The numbers are written out because they are the stored form: renumbering would change the
    // meaning of existing bundles.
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

class LookAtModule : public ExperienceModule {
  public:
    enum class RotationType : std::int32_t {
        horizontalOnly = 0,
        verticalOnly = 1,
        upright = 2,
        free = 3
    };
    std::string targetName;
    // "[user]" resolves to the main camera.
    std::string lookTargetName = "[user]";
    RotationType rotationType = RotationType::horizontalOnly;
    static void Fields(engine::serialize::FieldList<LookAtModule>& f);
};

class PinchToZoomModule : public ExperienceModule {
  public:
    std::string targetName = "[root]";
    bool canPinchToZoom = true;
    engine::Vector2 scaleRange{0.1f, 1};
    // The default equals the upper end of the default scaleRange, 0.1 to 1.
    float startScale = 1;
    float scaleSpeed = 0.0025f;
    bool canRotate = true;
    float rotationSpeed = 20;
    static void Fields(engine::serialize::FieldList<PinchToZoomModule>& f);
};

class RotatorModule : public ExperienceModule {
  public:
    std::string targetName;
    // At 90, a full turn about this axis takes 360 / 90 = 4 seconds.
    float xRotationSpeed = 0;  // degrees per second
    float yRotationSpeed = 0;
    float zRotationSpeed = 0;
    static void Fields(engine::serialize::FieldList<RotatorModule>& f);
};

// With the default names the experience root is the follower and the main camera its target.
class FollowTargetModule : public ExperienceModule {
  public:
    enum class Orientation : std::int32_t { Flying = 0, HorizontalOnly = 1 };
    enum class SpeedMode : std::int32_t { Constant = 0, Relative = 1 };
    std::string targetName = "[user]";
    std::string followerName = "[root]";
    Orientation followOrientation = Orientation::Flying;
    float followDistance = 0;
    SpeedMode speedMode = SpeedMode::Constant;
    float followSpeed = 10;
    float acceleration = 0.1f;  // stored, not read by the player
    float followSmoothFactor = 0.01f;
    static void Fields(engine::serialize::FieldList<FollowTargetModule>& f);
};

}  // namespace velmora
