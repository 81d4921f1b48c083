/*
 * Builds a tree of game objects from JSON and keeps the registry that maps component type names to
 * factories. ReadTemplate runs a Builder in three passes: the first creates objects and components
 * and notes their ids, the second fills in component fields, the third copies mesh bounds to
 * renderers. The order matters, as fields may refer to objects anywhere in the tree and bounds
 * need the meshes those fields name. Problems travel as exceptions inside Builder and become a
 * failed Result in ReadTemplate.
 */
#include "engine/assets/TemplateReader.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/Transform.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/SkinnedMeshRenderer.h"

namespace engine {

namespace {

struct Factories {
    std::mutex mutex;
    std::unordered_map<std::string, ComponentFactory> byName;
};
Factories& TheFactories() {
    static Factories f;
    return f;
}

// Holds the starting values for keys the JSON leaves out: scale begins at one so that an object
// without "scale" keeps its size, and euler is optional so that BuildNode can tell given angles
// from absent ones.
struct TransformData {
    Vector3 position;
    Quaternion rotation;
    std::optional<Vector3> euler;
    Vector3 scale = Vector3::one();
    static void Fields(serialize::FieldList<TransformData>& f) {
        f("position", &TransformData::position)("rotation", &TransformData::rotation)(
            "euler", &TransformData::euler)("scale", &TransformData::scale);
    }
};

class Builder {
  public:
    // Only a reference is kept, so the options must outlive the builder.
    Builder(const serialize::ReadOptions& options) : options_(options) {}

    std::unique_ptr<GameObject> Build(const serialize::Json& root) {
        // top owns the root while the passes run, so a throw from one of them releases it.
        std::unique_ptr<GameObject> top = GameObject::CreateTemplate(NameOf(root, ""));
        BuildNode(root, top.get(), "", 0);
        ReadComponents();
        FitRendererBounds();
        return top;
    }

  private:
    // A component that exists but whose fields are still unread. node points into the caller's
    // JSON, which must stay alive and unchanged until Build returns; path serves error messages,
    // as in children[0].components[1].
    struct Pending {
        Component* component;
        const ComponentFactory* factory;
        const serialize::Json* node;
        std::string path;
    };

    // Hides the namespace's Fail inside this class. It throws instead of returning a Result, so
    // the recursion can stop at any depth without each level handing the error up.
    [[noreturn]] void Fail(const std::string& path, const std::string& problem) {
        throw serialize::Error((path.empty() ? "(root)" : path) + ": " + problem);
    }

    // Runs before BuildNode for the root and for each child; its object check is what lets
    // BuildNode call find on the node without testing it again.
    std::string NameOf(const serialize::Json& node, const std::string& path) {
        if (!node.is_object()) Fail(path, "expected an object");
        auto n = node.find("name");
        if (n == node.end()) return "GameObject";
        if (!n->is_string()) Fail(path + (path.empty() ? "" : ".") + "name", "expected a string");
        return n->get<std::string>();
    }

    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

    // Objects and components share one id table, so a component may not reuse an object's id. A
    // node without "$id" is fine, but no reference can reach it by id.
    void Register(const serialize::Json& node, Object* object, const std::string& path) {
        auto id = node.find("$id");
        if (id == node.end()) return;
        std::string key = Key(*id);
        if (key.empty()) Fail(Join(path, "$id"), "must be a string or an integer");
        if (!ids_.emplace(key, object).second)
            Fail(Join(path, "$id"), "\"" + key + "\" is used twice in this tree");
    }

    // Integers become text, so 7 and "7" are the same id and a reference may use either form. An
    // empty result stands for an empty string as well as an unsupported type, and Register refuses
    // both.
    static std::string Key(const serialize::Json& id) {
        if (id.is_string()) return id.get<std::string>();
        if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
        return {};
    }

    void BuildNode(const serialize::Json& node, GameObject* g, const std::string& path, int depth) {
        // The root has depth 0, so a maxDepth of 2 admits children and grandchildren and fails at
        // the next level down.
        if (depth > options_.maxDepth) Fail(path, "objects nested too deeply");
        Register(node, g, path);
        if (auto layer = node.find("layer"); layer != node.end()) {
            if (!layer->is_number_integer() || layer->get<std::int64_t>() < 0 ||
                layer->get<std::int64_t>() > 31)
                Fail(Join(path, "layer"), "must be an integer 0 to 31");
            g->layer = static_cast<int>(layer->get<std::int64_t>());
        }
        if (auto tag = node.find("tag"); tag != node.end()) {
            if (!tag->is_string()) Fail(Join(path, "tag"), "expected a string");
            g->tag = tag->get<std::string>();
        }
        // An explicit null counts as absent here and for components and children, while a null
        // layer, tag or active is an error.
        if (auto t = node.find("transform"); t != node.end() && !t->is_null()) {
            TransformData data;
            if (auto r = serialize::ReadInto(*t, data, options_); !r)
                Fail(Join(path, "transform"), r.error());
            Transform* tr = g->transform();
            tr->localPosition = data.position;
            // Euler angles win when both forms are given. A quaternion is normalized because a
            // hand-written one need not have unit length: (0, 0, 0, 2) becomes (0, 0, 0, 1).
            tr->localRotation =
                data.euler ? Quaternion::Euler(*data.euler) : data.rotation.normalized();
            tr->localScale = data.scale;
        }
        if (auto comps = node.find("components"); comps != node.end() && !comps->is_null()) {
            if (!comps->is_array()) Fail(Join(path, "components"), "expected an array");
            for (std::size_t i = 0; i < comps->size(); ++i) {
                const serialize::Json& c = (*comps)[i];
                std::string at = Join(path, "components") + "[" + std::to_string(i) + "]";
                if (!c.is_object()) Fail(at, "expected an object");
                auto type = c.find("$type");
                if (type == c.end() || !type->is_string()) Fail(at, "missing \"$type\"");
                std::string name = type->get<std::string>();
                if (name == "Transform")
                    Fail(at, "the transform is given by the object's \"transform\" key");
                const ComponentFactory* factory = FindComponentFactory(name);
                if (!factory) Fail(at, "unknown component \"$type\" \"" + name + "\"");
                // The component is created now but its fields wait, so that its id is already
                // known when another component, earlier or later in the tree, refers to it.
                Component* component = factory->add(*g);
                Register(c, component, at);
                pending_.push_back({component, factory, &c, at});
            }
        }
        if (auto kids = node.find("children"); kids != node.end() && !kids->is_null()) {
            if (!kids->is_array()) Fail(Join(path, "children"), "expected an array");
            for (std::size_t i = 0; i < kids->size(); ++i) {
                std::string at = Join(path, "children") + "[" + std::to_string(i) + "]";
                const serialize::Json& k = (*kids)[i];
                GameObject* child = g->CreateChild(NameOf(k, at));
                BuildNode(k, child, at, depth + 1);
            }
        }
        if (auto active = node.find("active"); active != node.end()) {
            if (!active->is_boolean()) Fail(Join(path, "active"), "expected true or false");
            g->SetActive(active->get<bool>());
        }
    }

    // Fields are read once the whole tree exists, so references may point anywhere in it.
    void ReadComponents() {
        serialize::ReadOptions options = options_;
        options.requireAllRefsResolve = false;  // object ids live outside the component
        // The void* is made from an Object*, so the receiver has to cast it back to Object* before
        // going to a derived type. An unknown id gives null.
        options.objectRefs = [this](const serialize::Json& ref) -> void* {
            auto it = ids_.find(Key(ref["$ref"]));
            return it == ids_.end() ? nullptr : it->second;
        };
        for (const Pending& p : pending_) {
            try {
                serialize::ReadContext ctx(*p.node, options.maxDepth);
                ctx.assets = options.assets;
                ctx.objectRefs = options.objectRefs;
                p.factory->info->ReadFields(p.factory->self(p.component), *p.node, ctx);
            } catch (const std::exception& e) {
                Fail(p.path, e.what());
            }
            // Stays outside the try block: this Fail already adds the path, and the handler above
            // would add it a second time.
            if (auto en = p.node->find("enabled"); en != p.node->end()) {
                if (!en->is_boolean()) Fail(Join(p.path, "enabled"), "expected true or false");
                p.component->SetEnabled(en->get<bool>());
            }
        }
    }

    // A renderer's local box is its mesh's: the skinned renderer's own, else the mesh filter's.
    void FitRendererBounds() {
        // Must follow ReadComponents, since sharedMesh is itself one of the things a component's
        // fields supply.
        for (const Pending& p : pending_) {
            auto* renderer = dynamic_cast<Renderer*>(p.component);
            if (!renderer) continue;
            std::shared_ptr<Mesh> mesh;
            // A skinned renderer without a mesh does not fall back to a MeshFilter beside it; its
            // bounds stay as they were.
            if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) {
                mesh = skinned->sharedMesh;
            } else if (auto* filter = renderer->gameObject()->GetComponent<MeshFilter>()) {
                mesh = filter->sharedMesh;
            }
            if (mesh && !mesh->vertices.empty()) renderer->localBounds = mesh->bounds();
        }
    }

    const serialize::ReadOptions& options_;
    std::unordered_map<std::string, Object*> ids_;
    std::vector<Pending> pending_;
};

}  // namespace

// Registering a name again succeeds if the info is the same and fails if it differs; either way
// the first factory stays in place.
bool RegisterComponentFactory(std::string name, ComponentFactory factory) {
    Factories& f = TheFactories();
    std::lock_guard lock(f.mutex);
    auto it = f.byName.find(name);
    if (it != f.byName.end()) return it->second.info == factory.info;
    f.byName.emplace(std::move(name), factory);
    return true;
}

const ComponentFactory* FindComponentFactory(std::string_view name) {
    Factories& f = TheFactories();
    std::lock_guard lock(f.mutex);
    auto it = f.byName.find(std::string(name));
    // The pointer is used after the lock is gone. That works because unordered_map does not move
    // its elements when it grows, and no entry is erased or replaced here.
    return it == f.byName.end() ? nullptr : &it->second;
}

Result<std::unique_ptr<GameObject>> ReadTemplate(const serialize::Json& json,
                                                 const serialize::ReadOptions& options) {
    // Comes before the build because BuildNode looks up each "$type" in the registry as it goes.
    RegisterEngineComponents();
    try {
        Builder builder(options);
        return builder.Build(json);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

}  // namespace engine
