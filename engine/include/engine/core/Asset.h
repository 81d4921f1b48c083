#pragma once
// Base of the data objects a bundle yields (textures, meshes, materials, clips, ...). They are
// shared (std::shared_ptr) by whoever uses them; unloading a bundle with its objects destroys
// them: their data is released and Refs to them read as null.
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
  public:
    using Object::Object;
    // Marks asset types for the field registry: fields of these types are written as
    // {"$asset": name} references, never inline.
    using IsBundleAsset = void;

    // What AssetBundle::Unload(true) does to every asset it loaded.
    void DestroyAsset() {
        ReleaseData();
        MarkDead();
    }

  protected:
    virtual void ReleaseData() {}
};

}  // namespace engine
