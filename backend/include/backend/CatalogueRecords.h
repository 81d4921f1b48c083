#pragma once
// The in-app records built from the backend's channel and experience objects. Each parser takes
// one parsed JSON value and never fails: missing keys, or values of the wrong kind, give the
// defaults below. Fields are declared in their cached order (base-class fields first); fields
// that are not cached are left out of `Fields`.
#include <optional>
#include <string>

#include "backend/ExperienceAsset.h"
#include "backend/JsonRead.h"
#include "backend/MenuAsset.h"
#include "backend/MenuObject.h"

namespace velmora {

struct StreamInfo {
    bool live = false;  // "streamLive"
    std::string url;    // "streamUrl"

    StreamInfo() = default;
    explicit StreamInfo(const Json& experience);
    bool operator==(const StreamInfo&) const = default;

    static void Fields(engine::serialize::FieldList<StreamInfo>& f) {
        f("live", &StreamInfo::live)("url", &StreamInfo::url);
    }
};

// The app-wide experience record; also what the experience loader receives.
struct ExperienceMenuObject : MenuObject {
    std::string id, name, description, channelId, keyword;
    std::string channelName;  // not in the JSON: the channel page sets it
    std::string updatedAt;
    Json properties;                  // "properties" when it is an object, else null; not cached
    ExperienceAsset experienceAsset;  // "zorv"; every field "null" when absent
    MenuAsset thumbnail;              // "thumbnail"; empty fields when absent
    std::optional<StreamInfo> streamInfo;  // only when "streamUrl" is present

    // Logs "populating experience with: " + the JSON, then fills every field but channelName.
    void PopulateData(const Json& json);

    static void Fields(engine::serialize::FieldList<ExperienceMenuObject>& f);
};

// A channel in a list.
struct FeaturedChannelMenuObject : MenuObject {
    std::string id, description, keyword, name, updatedAt;
    // "experiences" when present, else the length of "galleryItems", else 0.
    double experiences = 0;
    MenuAsset headerImageAsset;  // "header"; empty fields when absent

    // Logs "populating channel with: " + the JSON, then fills the fields.
    void PopulateData(const Json& json);

    static void Fields(engine::serialize::FieldList<FeaturedChannelMenuObject>& f);
};

// An entry of the featured carousel.
struct FeaturedObject : MenuObject {
    std::string id, description, keyword, name, updatedAt;
    MenuAsset logoImageAsset;  // filled from "header"; empty when absent

    void PopulateData(const Json& json);

    static void Fields(engine::serialize::FieldList<FeaturedObject>& f);
};

// A channel in a white-label list.
struct WhiteLabelChannelObject : MenuObject {
    std::string id, description, keyword, name, updatedAt;
    double experiences = 0;
    std::optional<MenuAsset> headerImageAsset;  // stays unset when "header" is absent
    double remaining = -1;                      // "remaining" when present

    // Logs "populating fresh cool channel with: " + the JSON, then fills the fields.
    void PopulateData(const Json& json);

    static void Fields(engine::serialize::FieldList<WhiteLabelChannelObject>& f);
};

// An experience in a white-label list.
struct WhiteLabelExperienceObject : MenuObject {
    std::string id, name, description, channelId, keyword, channelName, updatedAt;
    std::string fileUrl;  // "file"."url" when there is no "zorv"
    bool completed = false;
    bool isAccessible = true;         // the ordered channel page clears it
    std::string experienceType;       // "type"
    ExperienceAsset experienceAsset;  // "zorv"; empty fields when absent
    MenuAsset thumbnail;
    std::optional<StreamInfo> streamInfo;

    // Logs "populating experience with: " + the JSON, then fills every field but channelName.
    void PopulateData(const Json& json);

    static void Fields(engine::serialize::FieldList<WhiteLabelExperienceObject>& f);
};

}  // namespace velmora
