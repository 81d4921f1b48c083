#pragma once
// Object trees from JSON: the form a bundle stores its templates in (docs/zorv-format.md).
//
//   {"name": "Root", "active": true, "layer": 0, "tag": "Untagged", "$id": "root",
//    "transform": {"position": {...}, "rotation": {...}, "scale": {...}},
//    "components": [{"$type": "MeshFilter", "mesh": {"$asset": "Cube"}}, ...],
//    "children": [ ...objects of the same form... ]}
//
// Component fields that refer to objects of the same tree use {"$ref": id}, naming the "$id"
// of an object or of a component. The result is a template (GameObject::CreateTemplate):
// outside every scene, no hooks run; Instantiate copies it.
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/core/Result.h"
#include "engine/serialize/Serialize.h"

namespace engine {

// Fails ("path: problem") when the JSON is not a sound tree.
Result<std::unique_ptr<GameObject>> ReadTemplate(const serialize::Json& json,
                                                 const serialize::ReadOptions& options);

// Components a template may carry, by "$type" name. Each class also needs a static `Fields`.
struct ComponentFactory {
    const serialize::ClassInfo* info = nullptr;
    Component* (*add)(GameObject&) = nullptr;  // returns the most-derived object as Component
    void* (*self)(Component*) = nullptr;       // Component* -> the class's own pointer
};
bool RegisterComponentFactory(std::string name, ComponentFactory factory);
const ComponentFactory* FindComponentFactory(std::string_view name);

template <class T>
bool RegisterComponent(std::string name) {
    serialize::RegisterType<T>(name);
    return RegisterComponentFactory(
        std::move(name),
        {&serialize::ClassOf<T>(), [](GameObject& g) -> Component* { return g.AddComponent<T>(); },
         [](Component* c) -> void* { return static_cast<T*>(c); }});
}

// Registers the engine's own component kinds (idempotent; ReadTemplate calls it).
void RegisterEngineComponents();

}  // namespace engine
