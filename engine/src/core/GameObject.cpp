/*
 * Builds, finds, copies and destroys game objects. An object owns its children and components
 * through unique_ptr, so the raw pointers passed around here do not own. Place() puts a live
 * object into a scene and gives it its transform, while templates skip the scene and the
 * lifecycle. Instantiate() copies a tree in two passes: it first creates the objects and
 * components, noting each original and its copy in a map, then lets the copied components remap
 * their references with it.
 */
#include "engine/core/GameObject.h"

#include "World.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string objectName) : Object(std::move(objectName)) {}

GameObject::~GameObject() {
    // Children first, then components: a component's destructor may still look at its object.
    children_.clear();
    components_.clear();
}

// Puts a new object in place (under `parent`, or as a root of the active scene) before its
// transform exists, so the transform's attach already sees the final scene.
GameObject* GameObject::Place(std::unique_ptr<GameObject> g, GameObject* parent) {
    GameObject* raw = g.get();
    detail::SceneSet& scenes = World::Get().scenes();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(g));
        scenes.SetSceneRecursive(raw, parent->scene_);
    } else {
        scenes.AdoptRoot(std::move(g), scenes.active());
    }
    // An object counts as active only if its parent does too: activeSelf_ true under an inactive
    // parent still gives false. Set before the transform attaches, since attaching tells the
    // lifecycle.
    raw->activeInHierarchy_ =
        !raw->isTemplate() && raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
    raw->transform_ = static_cast<Transform*>(
        raw->AttachComponent(std::make_unique<Transform>(), ComponentTypeOf<Transform>()));
    return raw;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> g(new GameObject(std::move(name)));
    return Place(std::move(g), parent ? parent->gameObject() : nullptr);
}

std::unique_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    std::unique_ptr<GameObject> g(new GameObject(std::move(name)));
    g->transform_ = static_cast<Transform*>(
        g->AttachComponent(std::make_unique<Transform>(), ComponentTypeOf<Transform>()));
    return g;
}

GameObject* GameObject::CreateDetached(std::string name, GameObject* parent, bool activeSelf) {
    std::unique_ptr<GameObject> g(new GameObject(std::move(name)));
    g->activeSelf_ = activeSelf;
    return Place(std::move(g), parent);
}

GameObject* GameObject::CreateChild(std::string childName) {
    if (!isTemplate()) return Create(std::move(childName), transform_);
    // Under a template the child is linked by hand: Create() would go through Place(), which needs
    // a running world and a scene.
    std::unique_ptr<GameObject> g(new GameObject(std::move(childName)));
    GameObject* raw = g.get();
    raw->parent_ = this;
    children_.push_back(std::move(g));
    raw->transform_ = static_cast<Transform*>(
        raw->AttachComponent(std::make_unique<Transform>(), ComponentTypeOf<Transform>()));
    return raw;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component,
                                       const ComponentType& type) {
    Component* raw = component.get();
    // Owner and type are set before the lifecycle hears of the component. Only the address of
    // `type` is kept, so it must outlive the component.
    raw->gameObject_ = this;
    raw->type_ = &type;
    components_.push_back(std::move(component));
    if (!isTemplate()) World::Get().lifecycle().OnComponentAttached(raw);
    return raw;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (!isTemplate()) World::Get().lifecycle().PropagateActive(this);
}

bool GameObject::SendMessage(std::string_view message, const std::any& arg) {
    bool handled = false;
    // A copy of the pointers, since a handler may attach components and so change the list during
    // the loop; those added now miss this message.
    std::vector<Component*> comps;
    for (auto& c : components_)
        comps.push_back(c.get());
    // The call comes first in the ||, so each component gets the message even after one has
    // handled it.
    for (Component* c : comps)
        handled = c->ReceiveMessage(message, arg) || handled;
    return handled;
}

void GameObject::DontDestroyOnLoad() {
    detail::SceneSet& scenes = World::Get().scenes();
    if (parent_) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + name + "'");
        return;
    }
    scenes.Keep(this);
}

namespace {

GameObject* FindByName(GameObject* g, std::string_view name) {
    // An inactive object hides its whole subtree; otherwise the object itself is tried before its
    // children, depth first.
    if (!g->activeInHierarchy()) return nullptr;
    if (g->name == name) return g;
    for (auto& k : g->children()) {
        if (GameObject* f = FindByName(k.get(), name)) return f;
    }
    return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    const auto slash = nameOrPath.find('/');
    for (GameObject* root : detail::AllActiveRootObjects()) {
        if (slash == std::string_view::npos) {
            if (GameObject* f = FindByName(root, nameOrPath)) return f;
            continue;
        }
        // For A/B/C the root must be named A, and its transform looks for B/C. A missing or
        // inactive match moves on to the next root.
        if (root->name != nameOrPath.substr(0, slash)) continue;
        Transform* t = root->transform()->Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> detail::AllActiveRootObjects() {
    World* w = World::Running();
    return w ? w->scenes().ActiveRoots() : std::vector<GameObject*>{};
}

void Destroy(Object* object) {
    // Does nothing for null or when no world is running.
    if (World* w = World::Running(); object && w) w->lifecycle().RequestDestroy(object);
}

namespace {

struct SourceNode {
    const GameObject* src;
    size_t parent;  // index of the parent's node; npos for the copied root
};

void CollectSources(const GameObject& g, size_t parent, std::vector<SourceNode>& out) {
    // Parents are listed before their children: a root with children A and C, and B below A, gives
    // root npos, A 0, B 1, C 0.
    const size_t self = out.size();
    out.push_back({&g, parent});
    for (auto& k : g.children())
        CollectSources(*k, self, out);
}

GameObject* CloneOne(const GameObject& src, GameObject* parent, ReferenceMap& map,
                     std::vector<Component*>& clones) {
    GameObject* g = GameObject::CreateDetached(src.name, parent, src.activeSelf());
    g->layer = src.layer;
    g->tag = src.tag;
    map[&src] = g;
    // The transform came with the new object, so it is mapped and its fields are copied here, and
    // the loop below skips it.
    map[src.transform()] = g->transform();
    g->transform()->localPosition = src.transform()->localPosition;
    g->transform()->localRotation = src.transform()->localRotation;
    g->transform()->localScale = src.transform()->localScale;
    for (auto& c : src.components()) {
        if (c.get() == src.transform()) continue;
        const ComponentType& type = c->componentType();
        // A type without a clone function is logged and left out of the copy and the map; the
        // other components are still copied.
        if (!type.clone) {
            Log::Error("Component of type " + std::string(type.info->name()) + " on '" + src.name +
                       "' cannot be copied");
            continue;
        }
        Component* copy = g->AttachComponent(type.clone(*c), type);
        map[c.get()] = copy;
        clones.push_back(copy);
    }
    return g;
}

// The source tree is listed before anything is created, so a copy placed inside the original
// (below itself or one of its children) is not copied again.
GameObject* CloneTree(const GameObject& src, GameObject* parent, ReferenceMap& map,
                      std::vector<Component*>& clones) {
    std::vector<SourceNode> nodes;
    CollectSources(src, std::string::npos, nodes);
    std::vector<GameObject*> made;
    made.reserve(nodes.size());
    for (const SourceNode& n : nodes) {
        // `made` has the same indexes as `nodes`, and parents come first, so the parent's copy
        // exists by now.
        GameObject* under = n.parent == std::string::npos ? parent : made[n.parent];
        made.push_back(CloneOne(*n.src, under, map, clones));
    }
    return made.front();
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    detail::Lifecycle& lifecycle = World::Get().lifecycle();
    lifecycle.BeginDeferral();
    ReferenceMap map;
    std::vector<Component*> clones;
    GameObject* copy = CloneTree(original, parent ? parent->gameObject() : nullptr, map, clones);
    // A second pass, because a component may refer to one copied after it, which the map does not
    // hold until the whole tree is done.
    for (Component* c : clones)
        c->RemapReferences(map);
    lifecycle.EndDeferral();  // hooks run now, once the whole copy exists
    return copy;
}

}  // namespace engine
