/*
 * Describes a box-shaped collider, one unit along each side unless size is set, with Fields as its
 * serialization hook.
 */
#pragma once
#include "engine/Collider.h"
#include "engine/math/Vector3.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class BoxCollider : public Collider {
  public:
    Vector3 center;
    Vector3 size = Vector3::one();

    static void Fields(serialize::FieldList<BoxCollider>& f);
};

}  // namespace engine
