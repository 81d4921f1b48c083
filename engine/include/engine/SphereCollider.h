/*
 * Describes a sphere-shaped collider, with a default radius of 0.5 and so one unit across.
 */
#pragma once
#include "engine/Collider.h"
#include "engine/math/Vector3.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class SphereCollider : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;

    static void Fields(serialize::FieldList<SphereCollider>& f);
};

}  // namespace engine
