#pragma once
// A menu picture's record: where to download it and the id that names its cached copy. The
// storage layer adds loading and caching around these fields.
#include <string>

#include "backend/JsonRead.h"
#include "engine/serialize/Serialize.h"

namespace velmora {

struct MenuAsset {
    std::string url;
    std::string id;
    std::string updatedAt;

    // From an image reference {"url","id","updatedAt"}; missing keys give empty texts.
    static MenuAsset FromJson(const Json& imageReference);
    bool operator==(const MenuAsset&) const = default;

    static void Fields(engine::serialize::FieldList<MenuAsset>& f) {
        f("url", &MenuAsset::url)("id", &MenuAsset::id)("updatedAt", &MenuAsset::updatedAt);
    }
};

}  // namespace velmora
