#pragma once
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/ClassInfo.h"

namespace engine {

// One loaded asset: the object as the bundle hands it out, and what it is.
struct AssetBundle::Entry {
    std::string name;
    std::shared_ptr<void> object;
    std::type_index type = typeid(void);
    const serialize::ClassInfo* info = nullptr;  // JSON-read classes: for base-class requests
    std::shared_ptr<Asset> asset;                // engine assets: destroyed by Unload(true)
    std::shared_ptr<GameObject> templateRoot;    // templates: freed by Unload(true)
};

}  // namespace engine
