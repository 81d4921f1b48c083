#pragma once
// An experience's content bundle record: download URL, the bundle id that names its cache folder
// and the backend's timestamp. These three fields are its cached form; the storage layer adds
// downloading and loading around them.
#include <string>

#include "backend/JsonRead.h"
#include "engine/serialize/Serialize.h"

namespace velmora {

struct ExperienceAsset {
    std::string url;
    std::string id;
    std::string updatedAt;

    // From a bundle reference {"url","id","updatedAt"}; missing keys give empty texts.
    static ExperienceAsset FromJson(const Json& bundleReference);
    // The record of an experience without a bundle: each field the text "null".
    static ExperienceAsset Missing();
    bool operator==(const ExperienceAsset&) const = default;

    static void Fields(engine::serialize::FieldList<ExperienceAsset>& f) {
        f("url", &ExperienceAsset::url)("id", &ExperienceAsset::id)("updatedAt",
                                                                    &ExperienceAsset::updatedAt);
    }
};

}  // namespace velmora
