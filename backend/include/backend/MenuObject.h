#pragma once
// Base of the menu data records: a record is built from its JSON on the scene-independent routine
// host and reports when it is ready.
#include <string>

#include "engine/core/Routine.h"
#include "engine/serialize/Serialize.h"

namespace velmora {

class MenuObject {
  public:
    virtual ~MenuObject() = default;

    bool isReady = false;

    // Starts BuildRoutine(json) on the shared routine host.
    void Build(std::string json);
    // Every catalogue record only waits one frame here.
    virtual engine::Routine BuildRoutine(std::string json);

    static void Fields(engine::serialize::FieldList<MenuObject>& f) {
        f("isReady", &MenuObject::isReady);
    }
};

}  // namespace velmora
