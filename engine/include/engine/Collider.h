#pragma once
// Base of the physics shapes.
#include "engine/Component.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class Collider : public Component {
  public:
    bool isTrigger = false;

    static void Fields(serialize::FieldList<Collider>& f);
};

}  // namespace engine
