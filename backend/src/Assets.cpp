/*
 * Builds asset references from the "url", "id" and "updatedAt" values of a JSON object; Missing
 * marks an absent asset with the text "null", not empty strings.
 */
#include "backend/ExperienceAsset.h"
#include "backend/MenuAsset.h"

namespace velmora {

MenuAsset MenuAsset::FromJson(const Json& ref) {
    return {json::String(ref, "url"), json::String(ref, "id"), json::String(ref, "updatedAt")};
}

ExperienceAsset ExperienceAsset::FromJson(const Json& ref) {
    return {json::String(ref, "url"), json::String(ref, "id"), json::String(ref, "updatedAt")};
}

ExperienceAsset ExperienceAsset::Missing() {
    return {"null", "null", "null"};
}

}  // namespace velmora
