/*
 * Answers ray queries and drives the pointer and trigger callbacks for the colliders registered
 * with the engine's physics world. The world is created on first registration and hooks itself
 * into the engine: PointerFrame turns a touch into down, held and up calls, and FixedStep compares
 * overlapping pairs with those of the previous step to report enter, stay and exit. Queries and
 * steps walk the same flat collider list, so their cost grows with the number of enabled
 * colliders.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "PhysicsWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace detail {

PhysicsWorld* PhysicsWorld::Find() {
    return Engine::HasCurrent() ? Engine::Current().services().Find<PhysicsWorld>() : nullptr;
}

// Creates the world and its two pumps together, so that each engine gets them once. The pumps hold
// a plain pointer, so the world must live as long as they can run.
PhysicsWorld* PhysicsWorld::Get() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    if (auto* w = e.services().Find<PhysicsWorld>()) return w;
    PhysicsWorld* self = &e.services().Emplace<PhysicsWorld>();
    e.AddFramePump([self] { self->PointerFrame(); });
    e.AddFixedStepPump([self] { self->FixedStep(); });
    return self;
}

void PhysicsWorld::Register(Collider* c) {
    if (c->slot_ >= 0) return;
    // The collider remembers its index in the list, which lets Unregister work without a search.
    c->slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
}

void PhysicsWorld::Unregister(Collider* c) {
    const int slot = c->slot_;
    // Also covers a collider that was never registered, or whose slot belongs to another entry.
    if (slot < 0 || slot >= static_cast<int>(colliders_.size()) || colliders_[slot] != c) return;
    Collider* last = colliders_.back();
    // The last collider fills the gap: removing slot 1 of 0 to 3 moves the one in slot 3 there.
    // Removal is quick, but the list order is not stable.
    colliders_[slot] = last;
    last->slot_ = slot;
    colliders_.pop_back();
    // Has to come last: when c is itself the last entry, the line that updates `last` has just
    // given it a valid slot.
    c->slot_ = -1;
}

void PhysicsWorld::Register(Rigidbody* b) {
    if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    std::erase(bodies_, b);
}

namespace {

template <class Handler, class Fn>
void Notify(GameObject* object, Fn fn) {
    if (!object) return;
    for (Handler* h : object->GetComponents<Handler>()) {
        // The handler type need not be a component itself, so the cast finds the component behind
        // it; disabled ones get no call.
        auto* c = dynamic_cast<Component*>(h);
        if (c && c->isActiveAndEnabled()) fn(*h);
    }
}

}  // namespace

// Only a press casts a ray. Held and up calls then go to the collider that was pressed, even when
// the finger has since moved off it.
void PhysicsWorld::PointerFrame() {
    const Touch* t = Input::FindTouch(0);
    Collider* held = pressed_.get();
    if (!t) {
        // The press ended without a frame of its own (the engine lost the finger).
        if (held)
            Notify<ColliderPointerHandler>(held->gameObject(),
                                           [](auto& h) { h.OnColliderPointerUp(); });
        pressed_ = nullptr;
        return;
    }
    switch (t->phase) {
        case TouchPhase::Began: {
            // Forgets the previous press first, so that each early return below leaves nothing
            // pressed for the following frames.
            pressed_ = nullptr;
            // The UI takes the pointer first: a press over it never reaches the world.
            if (EventSystem::IsPointOverUI(t->position)) return;
            Camera* cam = Camera::main();
            if (!cam) return;
            RaycastHit hit;
            // Layers that the camera does not draw cannot be pressed.
            const std::uint32_t mask =
                static_cast<std::uint32_t>(cam->cullingMask) & Physics::kDefaultRaycastLayers;
            if (!Physics::Raycast(cam->ScreenPointToRay(Vector3(t->position.x, t->position.y, 0)),
                                  hit, Physics::kInfinity, mask))
                return;
            pressed_ = hit.collider;
            Notify<ColliderPointerHandler>(hit.collider->gameObject(),
                                           [](auto& h) { h.OnColliderPointerDown(); });
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (held)
                Notify<ColliderPointerHandler>(held->gameObject(),
                                               [](auto& h) { h.OnColliderPointerHeld(); });
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // Cleared before the calls, so a handler that asks for the pressed collider gets none.
            pressed_ = nullptr;
            if (held)
                Notify<ColliderPointerHandler>(held->gameObject(),
                                               [](auto& h) { h.OnColliderPointerUp(); });
            break;
    }
}

namespace {

// A collider's shape in world space for the contact test: a sphere, or an oriented box.
struct Shape {
    bool sphere = false;
    Vector3 center;
    float radius = 0;
    // Defaults to the world axes, which suits a box without a transform or one made from world
    // bounds.
    std::array<Vector3, 3> axis{Vector3::right(), Vector3::up(), Vector3::forward()};
    Vector3 half;
};

Shape BoxShape(const Transform* t, Vector3 center, Vector3 size) {
    Shape s;
    Vector3 scale = t ? t->lossyScale() : Vector3::one();
    s.center = t ? t->TransformPoint(center) : center;
    if (t) {
        Quaternion r = t->rotation();
        s.axis = {r * Vector3::right(), r * Vector3::up(), r * Vector3::forward()};
    }
    // Half the scaled edge lengths, made positive so that a mirrored scale still gives a valid
    // box.
    s.half = Vector3(std::fabs(size.x * scale.x), std::fabs(size.y * scale.y),
                     std::fabs(size.z * scale.z)) *
             0.5f;
    return s;
}

Shape ShapeOf(const Collider& c) {
    const Transform* t = c.transform();
    if (auto* sc = dynamic_cast<const SphereCollider*>(&c)) {
        Shape s;
        s.sphere = true;
        Bounds b = sc->bounds();
        s.center = b.center;
        s.radius = b.extents.x;
        return s;
    }
    if (auto* bc = dynamic_cast<const BoxCollider*>(&c)) return BoxShape(t, bc->center, bc->size);
    if (auto* mc = dynamic_cast<const MeshCollider*>(&c)) {
        // For contacts a mesh is just the oriented box around its local bounds, coarser than the
        // triangles its ray test uses.
        Bounds local =
            mc->sharedMesh && mc->sharedMesh->IsAlive() ? mc->sharedMesh->bounds() : Bounds();
        return BoxShape(t, local.center, local.size());
    }
    Shape s;
    // Another collider type falls back to its world-aligned bounds.
    Bounds b = c.bounds();
    s.center = b.center;
    s.half = b.extents;
    return s;
}

// Half the length of the box's shadow on `axis`. The axis may have any length, as long as the
// distance compared with the result uses the same one.
float Project(const Shape& box, const Vector3& axis) {
    return box.half.x * std::fabs(Vector3::Dot(box.axis[0], axis)) +
           box.half.y * std::fabs(Vector3::Dot(box.axis[1], axis)) +
           box.half.z * std::fabs(Vector3::Dot(box.axis[2], axis));
}

Vector3 ClosestOnBox(const Shape& box, const Vector3& p) {
    Vector3 d = p - box.center;
    Vector3 q = box.center;
    const float h[3] = {box.half.x, box.half.y, box.half.z};
    for (int i = 0; i < 3; ++i) {
        // Clamps the point to the box along each of its axes: with half sizes 1 at the origin, (3,
        // 0.5, 0) becomes (1, 0.5, 0). A point inside comes back as itself, so a sphere centred
        // there overlaps.
        float dist = std::clamp(Vector3::Dot(d, box.axis[i]), -h[i], h[i]);
        q = q + box.axis[i] * dist;
    }
    return q;
}

// Shapes that merely touch count as overlapping in each of the three cases.
bool Overlap(const Shape& a, const Shape& b) {
    if (a.sphere && b.sphere) {
        float r = a.radius + b.radius;
        return (a.center - b.center).sqrMagnitude() <= r * r;
    }
    if (a.sphere || b.sphere) {
        const Shape& s = a.sphere ? a : b;
        const Shape& box = a.sphere ? b : a;
        return (ClosestOnBox(box, s.center) - s.center).sqrMagnitude() <= s.radius * s.radius;
    }
    // Separating axes of two boxes: their 6 face normals and the 9 edge crossings.
    const Vector3 d = b.center - a.center;
    auto separated = [&](const Vector3& axis) {
        // Parallel edges have a cross product near zero, which is no direction to test; the face
        // normals settle that case.
        if (axis.sqrMagnitude() < 1e-10f) return false;
        // A gap between the two shadows on a single axis proves that the boxes are apart.
        return std::fabs(Vector3::Dot(d, axis)) > Project(a, axis) + Project(b, axis);
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(a.axis[i]) || separated(b.axis[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (separated(Vector3::Cross(a.axis[i], b.axis[j]))) return false;
        }
    }
    return true;
}

}  // namespace

// Three stages: find the body of each collider, test the pairs and mark those still in contact,
// then send the callbacks. Even without bodies the later stages run, so that open contacts end
// with an exit.
void PhysicsWorld::FixedStep() {
    // Contacts need a rigid body on at least one side: without bodies there is nothing to do.
    // Each collider's body (Rigidbody::Of) is found once a step, from the few objects that carry
    // one: asking every object on the way up for its components is what an experience root
    // with hundreds of actors above thousands of colliders cannot afford.
    std::vector<Rigidbody*> bodyOf(colliders_.size(), nullptr);
    std::vector<std::pair<Collider*, Rigidbody*>> withBody;
    if (!bodies_.empty()) {
        std::vector<std::pair<const GameObject*, Rigidbody*>> carriers;
        for (Rigidbody* b : bodies_) {
            const GameObject* o = b->gameObject();
            // Of takes an object's first body only, and only while it is enabled.
            if (o && b->isActiveAndEnabled() && o->GetComponent<Rigidbody>() == b)
                carriers.emplace_back(o, b);
        }
        // std::less gives a total order over unrelated pointers, which a plain < does not promise.
        // The sort and the lookup must share it.
        const std::less<const GameObject*> before;
        std::sort(carriers.begin(), carriers.end(),
                  [&](const auto& x, const auto& y) { return before(x.first, y.first); });
        auto carried = [&](const GameObject* o) -> Rigidbody* {
            auto it = std::lower_bound(
                carriers.begin(), carriers.end(), o,
                [&](const auto& e, const GameObject* k) { return before(e.first, k); });
            return it != carriers.end() && it->first == o ? it->second : nullptr;
        };
        for (size_t i = 0; i < colliders_.size(); ++i) {
            // Stops at the nearest carrier, as Rigidbody::Of does.
            for (const GameObject* o = colliders_[i]->gameObject(); o; o = o->parentObject()) {
                if (Rigidbody* b = carried(o)) {
                    bodyOf[i] = b;
                    break;
                }
            }
            if (bodyOf[i]) withBody.emplace_back(colliders_[i], bodyOf[i]);
        }
    }
    // Contacts that the pass does not mark again are the ones that have ended, including those
    // whose collider left the list.
    for (auto& [key, contact] : contacts_)
        contact.seen = false;

    std::vector<std::pair<Collider*, Collider*>> entered;
    for (auto& [a, bodyA] : withBody) {
        const Shape sa = ShapeOf(*a);
        const Bounds ba = a->bounds();
        for (size_t i = 0; i < colliders_.size(); ++i) {
            Collider* b = colliders_[i];
            if (b == a || b->gameObject() == a->gameObject()) continue;
            // Only trigger contacts are tracked, so one of the two must be a trigger.
            if (!a->isTrigger && !b->isTrigger) continue;
            Rigidbody* bodyB = bodyOf[i];
            if (bodyB == bodyA) continue;  // parts of one body do not touch each other
            // A pair of two bodies is met twice; the one with the lower id tests it.
            if (bodyB && b->GetInstanceID() < a->GetInstanceID()) continue;
            // The cheap bounds test comes first and spares most distant pairs the building of a
            // shape.
            if (!ba.Intersects(b->bounds())) continue;
            if (!Overlap(sa, ShapeOf(*b))) continue;
            Collider* lo = a->GetInstanceID() < b->GetInstanceID() ? a : b;
            Collider* hi = lo == a ? b : a;
            // Ordering by id gives a pair the same key whichever side is tested first, so it is
            // recognised in the next step.
            auto key = std::make_pair(lo->GetInstanceID(), hi->GetInstanceID());
            auto [it, fresh] = contacts_.try_emplace(key, Contact{lo, hi, false});
            it->second.seen = true;
            // A new pair is also marked as seen, so it gets its enter and its first stay call in
            // the same step.
            if (fresh) entered.emplace_back(lo, hi);
        }
    }

    // Reported after the pass, so a handler that moves or disables objects cannot disturb it.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> stay;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exited;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->second.seen) {
            stay.emplace_back(it->second.a, it->second.b);
            ++it;
        } else {
            exited.emplace_back(it->second.a, it->second.b);
            // erase returns the next entry, which keeps the walk valid while contacts are removed.
            it = contacts_.erase(it);
        }
    }
    // Each side's handlers get their own collider first and the other one second.
    auto both = [](Collider* x, Collider* y, auto call) {
        Notify<TriggerContactHandler>(x->gameObject(), [&](auto& h) { call(h, *x, *y); });
        Notify<TriggerContactHandler>(y->gameObject(), [&](auto& h) { call(h, *y, *x); });
    };
    for (auto& [x, y] : entered) {
        both(x, y, [](auto& h, Collider& own, Collider& other) { h.OnTriggerEnter(own, other); });
    }
    for (auto& [rx, ry] : stay) {
        Collider* x = rx.get();
        Collider* y = ry.get();
        // An earlier handler may have destroyed a side, so the references are looked up again
        // right before the calls.
        if (!x || !y) continue;
        both(x, y, [](auto& h, Collider& own, Collider& other) { h.OnTriggerStay(own, other); });
    }
    for (auto& [rx, ry] : exited) {
        Collider* x = rx.get();
        Collider* y = ry.get();
        if (!x || !y) continue;  // a destroyed side ends the contact silently
        both(x, y, [](auto& h, Collider& own, Collider& other) { h.OnTriggerExit(own, other); });
    }
}

}  // namespace detail

// Null while no collider has been hit, and so is gameObject().
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

namespace {

bool Eligible(const Collider* c, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) return false;
    const GameObject* o = c->gameObject();
    if (!o) return false;
    const int layer = o->layer;
    // The mask has 32 bits, and shifting it by a negative amount or by 32 and more is undefined. A
    // mask of 5 lets layers 0 and 2 through.
    if (layer < 0 || layer > 31) return false;
    return (layerMask >> layer) & 1u;
}

// Slab test of a world box; the entry distance (0 from inside) when within `maxDistance`.
bool RayBox(const Ray& ray, const Bounds& b, float maxDistance, float& enter) {
    float t0 = 0;
    float t1 = maxDistance;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const Vector3 mn = b.min();
    const Vector3 mx = b.max();
    const float lo[3] = {mn.x, mn.y, mn.z};
    const float hi[3] = {mx.x, mx.y, mx.z};
    for (int i = 0; i < 3; ++i) {
        // Avoids dividing by a direction near zero: the ray never crosses these two planes, so its
        // origin must lie between them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i];
        float c = (hi[i] - o[i]) / d[i];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        // The ray leaves one slab before it enters another, or the box begins beyond maxDistance.
        if (t0 > t1) return false;
    }
    enter = t0;
    return true;
}

}  // namespace

// Returns the nearest hit. `hit` is written only on success, so the caller's value survives a
// miss.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    detail::PhysicsWorld* w = detail::PhysicsWorld::Find();
    // Written as a negation so that a NaN distance is refused together with a negative one.
    if (!w || !(maxDistance >= 0)) return false;
    bool found = false;
    float best = maxDistance;
    RaycastHit candidate;
    const std::vector<Collider*>& all = w->colliders();
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        // Each collider's test follows collider, object and transform: ask for them ahead in
        // stages, so a scene larger than the caches does not wait on memory at every step.
        if (i + 16 < n) __builtin_prefetch(all[i + 16]);
        // Reads the collider that was requested eight rounds earlier, so the distances must keep
        // falling from stage to stage.
        if (i + 8 < n) __builtin_prefetch(all[i + 8]->gameObject());
        if (i + 4 < n) {
            if (const GameObject* o = all[i + 4]->gameObject()) __builtin_prefetch(o->transform());
        }
        Collider* c = all[i];
        if (!Eligible(c, layerMask, triggers)) continue;
        float enter = 0;
        // `best` shrinks with each hit, so colliders that begin farther away are dropped before
        // their exact test.
        if (!RayBox(ray, c->bounds(), best, enter)) continue;
        if (!c->RaycastShape(ray, best, candidate)) continue;
        // On equal distances the first collider found stays. Before any hit the check is off, so a
        // hit exactly at maxDistance still counts.
        if (found && candidate.distance >= best) continue;
        // The shape tests do not fill this in, so it has to be set before the copy.
        candidate.collider = c;
        hit = candidate;
        best = candidate.distance;
        found = true;
    }
    return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance,
                                            std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    detail::PhysicsWorld* w = detail::PhysicsWorld::Find();
    if (!w || !(maxDistance >= 0)) return out;
    for (Collider* c : w->colliders()) {
        if (!Eligible(c, layerMask, triggers)) continue;
        float enter = 0;
        // Uses the full distance throughout, since each hit is wanted and not just the nearest.
        if (!RayBox(ray, c->bounds(), maxDistance, enter)) continue;
        RaycastHit h;
        if (!c->RaycastShape(ray, maxDistance, h)) continue;
        h.collider = c;
        out.push_back(h);
    }
    // Nearest first; equal distances keep the order of the collider list, which can change when a
    // collider is removed.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

// Counts the registered colliders, so disabled ones are left out; without a world it is 0.
int Physics::colliderCount() {
    detail::PhysicsWorld* w = detail::PhysicsWorld::Find();
    return w ? static_cast<int>(w->colliders().size()) : 0;
}

// The collider that took the current press, or null when there is none or the press has ended.
Collider* Physics::pressedCollider() {
    detail::PhysicsWorld* w = detail::PhysicsWorld::Find();
    return w ? w->pressed() : nullptr;
}

}  // namespace engine
