#pragma once
// Base of the physics shapes: each knows its world-space box.
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class Collider : public Component {
  public:
    Collider() = default;
    Collider(const Collider&) = default;

    bool isTrigger = false;

    [[nodiscard]] virtual Bounds bounds() const = 0;

    static void Fields(serialize::FieldList<Collider>& f);
};

}  // namespace engine
