/*
 * Owns the active scene and the kept scene, and moves objects between their root lists. A load
 * request is held until LoadPending, which empties the active scene through the lifecycle, runs
 * the registered builder and raises the loaded event. Kept roots live in their own scene, so a
 * load does not destroy them. Ownership follows the tree: a root belongs to its scene's list, a
 * child to its parent's.
 */
#include "SceneSet.h"

#include <algorithm>

#include "Lifecycle.h"
#include "engine/core/Log.h"

namespace engine::detail {

// Both scenes exist from the start, with index -1 because no builder made them.
SceneSet::SceneSet()
    : active_(std::make_unique<Scene>("Untitled", -1)),
      kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

void SceneSet::AddBuilder(int buildIndex, std::string name, SceneBuilder builder) {
    builders_[buildIndex] = Builder{std::move(name), std::move(builder)};
}

std::vector<GameObject*> SceneSet::ActiveRoots() const {
    std::vector<GameObject*> out;
    for (const Scene* s : {active_.get(), kept_.get()}) {
        if (!s) continue;
        for (auto& r : s->roots_) {
            if (r->activeInHierarchy_) out.push_back(r.get());
        }
    }
    return out;
}

void SceneSet::SetSceneRecursive(GameObject* g, Scene* scene) {
    g->scene_ = scene;
    for (auto& k : g->children_)
        SetSceneRecursive(k.get(), scene);
}

void SceneSet::AdoptRoot(std::unique_ptr<GameObject> g, Scene* scene) {
    // The plain pointer is taken before the move empties g.
    GameObject* raw = g.get();
    scene->roots_.push_back(std::move(g));
    SetSceneRecursive(raw, scene);
}

// Only roots move. A child object is not found in the root list, so the call leaves it where it
// is.
void SceneSet::Keep(GameObject* root) {
    if (!root->scene_ || root->scene_ == kept_.get()) return;
    auto& roots = root->scene_->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() == root) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            roots.erase(it);
            AdoptRoot(std::move(owned), kept_.get());
            return;
        }
    }
}

// Leaves parent_ and scene_ of the object as they were; the caller sets them when it places the
// object again.
std::unique_ptr<GameObject> SceneSet::Detach(GameObject* g) {
    std::vector<std::unique_ptr<GameObject>>* v = nullptr;
    if (g->parent_) {
        v = &g->parent_->children_;
    } else if (g->scene_) {
        v = &g->scene_->roots_;
    }
    if (!v) return nullptr;
    auto it = std::find_if(v->begin(), v->end(), [g](auto& p) { return p.get() == g; });
    if (it == v->end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    v->erase(it);
    return owned;
}

void SceneSet::LoadPending(Lifecycle& lifecycle) {
    if (!pending_) return;
    const int index = *pending_;
    // Cleared before loading, so a request made by a hook or by the builder is kept for the next
    // call.
    pending_.reset();
    Load(index, lifecycle);
}

void SceneSet::Load(int buildIndex, Lifecycle& lifecycle) {
    // A std::map iterator stays valid when further scenes are registered during the load.
    auto it = builders_.find(buildIndex);
    if (it == builders_.end()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build");
        return;
    }
    // Objects made by destroyed hooks land in the old scene again; a few passes clear them.
    for (int pass = 0; pass < 4 && active_ && active_->rootCount() > 0; ++pass) {
        for (GameObject* r : active_->GetRootGameObjects())
            lifecycle.RequestDestroy(r);
        lifecycle.ProcessDestroyQueue();
    }
    active_ = std::make_unique<Scene>(it->second.name, buildIndex);
    lifecycle.BeginDeferral();
    try {
        it->second.build(*active_);
    } catch (const std::exception& e) {
        Log::Error("Building scene '" + it->second.name + "' failed: " + e.what());
    }
    // Reached after a caught build failure too, so the deferral is closed and the loaded event is
    // raised with whatever was built.
    lifecycle.EndDeferral();
    loaded_.Invoke(*active_);
}

}  // namespace engine::detail
