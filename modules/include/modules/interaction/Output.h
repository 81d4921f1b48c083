#pragma once
// Bases of the objects that carry out an interaction's action. Outputs are plain objects owned
// by the interaction actor, never attached to a scene object.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "modules/ModuleActor.h"

namespace velmora {

class Output : public ModuleActor {};

class TriggerOutput : public Output {
  public:
    virtual void Trigger() = 0;
};

// Declared categories with no concrete kind; Trigger takes the input's value.
class ValueOutput : public Output {
  public:
    virtual void Trigger(float value) = 0;
};
class Vector2Output : public Output {
  public:
    virtual void Trigger(engine::Vector2 value) = 0;
};
class Vector3Output : public Output {
  public:
    virtual void Trigger(engine::Vector3 value) = 0;
};

}  // namespace velmora
