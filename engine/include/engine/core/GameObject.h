#pragma once
// GameObject: a named node that owns its components and its children.
//
// Root objects belong to a scene; children belong to their parent. Objects made with
// CreateTemplate belong to whoever holds the returned pointer, live outside every scene and
// never run hooks; Instantiate copies them into the active scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
  public:
    // Creates an object in the active scene, or under `parent` (whose scene it joins).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Creates a template root: outside every scene, owned by the caller.
    static std::unique_ptr<GameObject> CreateTemplate(std::string name);
    // Creates a child of a template (or of any object) without running hooks when in a template.
    GameObject* CreateChild(std::string name);

    // Active objects only; `name` may be a path "a/b" below a root object.
    [[nodiscard]] static GameObject* Find(std::string_view nameOrPath);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    int layer = 0;
    std::string tag = "Untagged";

    [[nodiscard]] Transform* transform() const { return transform_; }
    [[nodiscard]] Scene* scene() const { return scene_; }
    [[nodiscard]] bool isTemplate() const { return scene_ == nullptr; }
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), ComponentTypeOf<T>());
        return raw;
    }
    // For factories that build a component from its type description (bundles).
    Component* AttachComponent(std::unique_ptr<Component> component, const ComponentType& type);

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (auto& child : children_)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parentObject()) {
            if (auto* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
        return components_;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& children() const {
        return children_;
    }
    [[nodiscard]] GameObject* parentObject() const { return parent_; }

    // Calls ReceiveMessage on each component; returns whether any handled it.
    bool SendMessage(std::string_view message, const std::any& arg = {});

    // Keeps this root object (and its children) alive across scene loads.
    void DontDestroyOnLoad();

  private:
    friend class detail::Lifecycle;
    friend class detail::SceneSet;
    friend class Transform;
    friend class Scene;
    explicit GameObject(std::string name);
    static GameObject* Place(std::unique_ptr<GameObject> g, GameObject* parent);

  public:
    // Engine use (instantiation): a new scene object with the given active flag.
    static GameObject* CreateDetached(std::string name, GameObject* parent, bool activeSelf);

  private:
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    std::vector<std::unique_ptr<GameObject>> children_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// Destruction takes effect at the end of the current frame; until then the object works.
void Destroy(Object* object);
inline void Destroy(Component* c) {
    Destroy(static_cast<Object*>(c));
}
inline void Destroy(GameObject* g) {
    Destroy(static_cast<Object*>(g));
}

// Deep-copies `original` (a template or a scene object) into the active scene, under `parent`
// when given. References inside the copied tree are remapped to the copy; hooks run once the
// whole tree is built.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

// Active objects in every loaded scene, in scene then tree order.
template <class T>
std::vector<T*> FindObjectsOfType();
template <class T>
T* FindObjectOfType() {
    auto all = FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
}

namespace detail {
std::vector<GameObject*> AllActiveRootObjects();
}

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* root : detail::AllActiveRootObjects())
        root->GetComponentsInChildren<T>(out);
    return out;
}

}  // namespace engine
