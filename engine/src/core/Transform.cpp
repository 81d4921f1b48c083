/*
 * Derives world poses from local values by walking up the parents, and edits the object tree.
 * Nothing in world space is cached: each query recomputes from the chain, so a change to a parent
 * shows at once in its children. The tree itself lives in the game objects, where a parent owns
 * its children and a scene owns its roots. SetParent is the central edit: it checks, moves
 * ownership, restores the world pose if asked, updates the active state and then notifies
 * components.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "World.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Null for an object without a parent; callers then turn to the root list of its scene.
std::vector<std::unique_ptr<GameObject>>* Siblings(GameObject* g) {
    if (GameObject* p = g->parentObject()) {
        return &const_cast<std::vector<std::unique_ptr<GameObject>>&>(p->children());
    }
    return nullptr;
}

// Hooks run on a snapshot of the components: a hook may add or remove some.
void NotifyChildrenChanged(GameObject* g) {
    std::vector<Component*> now;
    for (auto& c : g->components())
        now.push_back(c.get());
    for (Component* c : now)
        c->OnTransformChildrenChanged();
}

void NotifyParentChanged(GameObject* g) {
    std::vector<Component*> now;
    for (auto& c : g->components())
        now.push_back(c.get());
    for (Component* c : now)
        c->OnTransformParentChanged();
    // The children are copied too, since a hook may reparent them. An object's own components hear
    // of the change before those of its descendants.
    std::vector<GameObject*> kids;
    for (auto& k : g->children())
        kids.push_back(k.get());
    for (GameObject* k : kids)
        NotifyParentChanged(k);
}

}  // namespace

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parentObject();
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* g = gameObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np == g->parent_) return;
    // IsChildOf counts the transform itself, so this refuses both a cycle and an object as its own
    // parent.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot parent '" + g->name + "' below itself");
        return;
    }
    if (np && np->isTemplate() != g->isTemplate()) {
        Log::Error("Cannot move '" + g->name + "' between a template and a scene");
        return;
    }
    if (g->isTemplate() && !np) {
        Log::Error("A template child cannot become a root; copy it with Instantiate");
        return;
    }
    // Read while the old parent is still linked; after the move the same calls would give the pose
    // under the new parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();

    GameObject* oldParent = g->parent_;
    // Must come before parent_ changes, because Detach uses it to find the list that owns the
    // object.
    std::unique_ptr<GameObject> owned = detail::SceneSet::Detach(g);
    if (!owned) return;
    if (np) {
        g->parent_ = np;
        np->children_.push_back(std::move(owned));
        detail::SceneSet::SetSceneRecursive(g, np->scene_);
    } else {
        g->parent_ = nullptr;
        detail::SceneSet& scenes = World::Get().scenes();
        // An object that becomes a root stays in the scene it was in, which may be the kept one;
        // the active scene is used only when it has none.
        Scene* target = g->scene_ ? g->scene_ : scenes.active();
        scenes.AdoptRoot(std::move(owned), target);
    }
    // Otherwise the local values stay as they are and the object moves along with its new parent.
    if (worldPositionStays) {
        SetPositionAndRotation(wp, wr);
        const Vector3 ps = np ? np->transform()->lossyScale() : Vector3::one();
        // World scale 4 under a parent of scale 2 gives local scale 2. On an axis where the
        // parent's scale is 0, the world value is taken over as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // The hooks below run last, when links, pose and active state are already settled.
    if (!g->isTemplate()) World::Get().lifecycle().PropagateActive(g);
    NotifyParentChanged(g);
    if (oldParent) NotifyChildrenChanged(oldParent);
    if (np) NotifyChildrenChanged(np);
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->children().size());
}

Transform* Transform::GetChild(int index) const {
    auto& kids = gameObject()->children();
    // An index out of range gives null rather than an error.
    if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
    return kids[static_cast<size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject* g = gameObject();
    const std::vector<std::unique_ptr<GameObject>>* v = Siblings(g);
    // Roots are ordered within their scene. An object with neither parent nor scene reports 0.
    if (!v && g->scene()) v = &g->scene()->roots_;
    if (!v) return 0;
    for (size_t i = 0; i < v->size(); ++i) {
        if ((*v)[i].get() == g) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* g = gameObject();
    std::vector<std::unique_ptr<GameObject>>* v = Siblings(g);
    if (!v && g->scene()) v = &g->scene()->roots_;
    if (!v || v->empty()) return;
    int cur = GetSiblingIndex();
    // Any integer is accepted and brought into range, which SetAsLastSibling relies on.
    index = std::clamp(index, 0, static_cast<int>(v->size()) - 1);
    if (cur == index) return;
    auto owned = std::move((*v)[static_cast<size_t>(cur)]);
    v->erase(v->begin() + cur);
    // The index is the final position, counted after removal: moving A to 2 in A, B, C, D leaves
    // B, C, D and then gives B, C, A, D.
    v->insert(v->begin() + index, std::move(owned));
    // Only a parent is told; reordering scene roots raises no hook.
    if (GameObject* p = g->parentObject()) NotifyChildrenChanged(p);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == other) return true;
    }
    return false;
}

// Descends one name per step: "a/b" takes child a, then its child b. The first child of a matching
// name is taken with no return to later namesakes, inactive children count too, and an empty path
// gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& k : cur->gameObject()->children()) {
            if (k->name == part) {
                next = k->transform();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        // The last part has no slash after it. With a trailing slash the remaining path is empty,
        // so the loop ends and "a/" also finds a.
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    // Recursive: the parent's TransformPoint asks for its own position in turn, up to the root.
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    // Normalized at each level so that rounding does not build up along a deep chain.
    return p ? (p->rotation() * localRotation).normalized() : localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* p = parent();
    // Solves parent * local = world for local, hence the inverse on the left.
    localRotation = p ? (Quaternion::Inverse(p->rotation()) * world).normalized() : world;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplied axis by axis, without regard to rotations between the levels.
    return p ? Vector3::Scale(p->lossyScale(), localScale) : localScale;
}

void Transform::GetWorldPose(Vector3& worldPosition, Quaternion& worldRotation,
                             Vector3& worldScale) const {
    // The chain from this transform up; composed from the root down with the very operations
    // of position(), rotation() and lossyScale(), so the results are the same to the bit.
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = this; t; t = t->parent()) {
        // Tested before storing, so a chain of exactly 64 still fits and the 65th transform
        // switches to the recursive forms.
        if (n == 64) {  // deeper than any scene builds: the recursive forms
            worldPosition = position();
            worldRotation = rotation();
            worldScale = lossyScale();
            return;
        }
        chain[n++] = t;
    }
    const Transform* root = chain[--n];
    worldPosition = root->localPosition;
    worldRotation = root->localRotation;
    worldScale = root->localScale;
    while (n > 0) {
        const Transform* t = chain[--n];
        // Position comes first, then rotation, then scale: at this point worldRotation and
        // worldScale must still be those of the parent.
        worldPosition =
            worldRotation * Vector3::Scale(worldScale, t->localPosition) + worldPosition;
        worldRotation = (worldRotation * t->localRotation).normalized();
        worldScale = Vector3::Scale(worldScale, t->localScale);
    }
}

// Scales, then rotates, then moves: with scale 2, no rotation and position (5, 0, 0), the point
// (1, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(const Vector3& local) const {
    return rotation() * Vector3::Scale(lossyScale(), local) + position();
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Vector3 s = lossyScale();
    // Undoes TransformPoint in reverse order: 7 - 5 = 2, and divided by scale 2 gives 1 again.
    const Vector3 d = Quaternion::Inverse(rotation()) * (world - position());
    // An axis scaled to 0 cannot be inverted, so its coordinate becomes 0.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

// Rotation only: neither scale nor position affects a direction, so its length is kept.
Vector3 Transform::TransformDirection(const Vector3& local) const {
    return rotation() * local;
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(rotation()) * world;
}

}  // namespace engine
