/*
 * Converts catalogue JSON into the records the menus use. Each PopulateData copies one JSON object
 * into its record, with small helpers settling counts, images and streams that may be absent. Each
 * Fields separately names the members for the serializer, and those names differ in places from
 * the catalogue's keys, so a new member usually needs a line in both. PopulateData can be run
 * again on the same record, since it also resets optional parts that the new JSON lacks.
 */
#include "backend/CatalogueRecords.h"

#include "engine/core/Log.h"

namespace velmora {
namespace {

using engine::serialize::FieldList;

// An explicit number wins, even 0, over the gallery length. With no number and three gallery items
// the result is 3; with neither it is 0.
double ExperienceCount(const Json& channel) {
    if (auto n = json::Number(channel, "experiences")) return *n;
    if (const Json* items = json::Array(channel, "galleryItems")) return double(items->size());
    return 0;
}

// Gives a default MenuAsset when the key holds no object, so callers need no null check.
MenuAsset AssetOrEmpty(const Json& object, std::string_view key) {
    const Json* ref = json::Object(object, key);
    return ref ? MenuAsset::FromJson(*ref) : MenuAsset{};
}

// The presence of "streamUrl" alone decides whether there is a stream; "streamLive" without it is
// ignored.
std::optional<StreamInfo> StreamOf(const Json& experience) {
    if (!json::Has(experience, "streamUrl")) return std::nullopt;
    return StreamInfo(experience);
}

}  // namespace

StreamInfo::StreamInfo(const Json& experience)
    : live(json::Bool(experience, "streamLive")), url(json::String(experience, "streamUrl")) {}

// Sets every member listed in Fields except channelName, which keeps its earlier value because it
// is not read from this JSON.
void ExperienceMenuObject::PopulateData(const Json& j) {
    engine::Log::Info("populating experience with: " + engine::LogExcerpt(json::Text(j)));
    id = json::String(j, "id");
    name = json::String(j, "name");
    description = json::String(j, "description");
    channelId = json::String(j, "channelId");
    keyword = json::String(j, "keyword");
    updatedAt = json::String(j, "updatedAt");
    const Json* props = json::Object(j, "properties");
    // Copies the object, so the record does not depend on the lifetime of the source JSON. Without
    // one, properties becomes a null Json, not an empty object.
    properties = props ? *props : Json();
    const Json* zorv = json::Object(j, "zorv");
    // Without "zorv" the asset holds the text "null" in all three fields, so testing for an empty
    // url does not detect it. WhiteLabelExperienceObject uses an empty asset for the same case.
    experienceAsset = zorv ? ExperienceAsset::FromJson(*zorv) : ExperienceAsset::Missing();
    thumbnail = AssetOrEmpty(j, "thumbnail");
    streamInfo = StreamOf(j);
}

// These are the record's own names: the asset read from "zorv" is listed as "experienceAsset". The
// properties member is not listed, so it does not pass through this field list.
void ExperienceMenuObject::Fields(FieldList<ExperienceMenuObject>& f) {
    using R = ExperienceMenuObject;
    f.Base<MenuObject>()("id", &R::id)("name", &R::name)("description", &R::description)(
        "channelId", &R::channelId)("keyword", &R::keyword)("channelName", &R::channelName)(
        "updatedAt", &R::updatedAt)("experienceAsset", &R::experienceAsset)(
        "thumbnail", &R::thumbnail)("streamInfo", &R::streamInfo);
}

void FeaturedChannelMenuObject::PopulateData(const Json& j) {
    engine::Log::Info("populating channel with: " + engine::LogExcerpt(json::Text(j)));
    id = json::String(j, "id");
    description = json::String(j, "description");
    keyword = json::String(j, "keyword");
    name = json::String(j, "name");
    updatedAt = json::String(j, "updatedAt");
    experiences = ExperienceCount(j);
    // The catalogue calls this image "header"; Fields lists it as "headerImageAsset", so output of
    // one form cannot be fed to the other unchanged.
    headerImageAsset = AssetOrEmpty(j, "header");
}

void FeaturedChannelMenuObject::Fields(FieldList<FeaturedChannelMenuObject>& f) {
    using R = FeaturedChannelMenuObject;
    f.Base<MenuObject>()("id", &R::id)("description", &R::description)("keyword", &R::keyword)(
        "name", &R::name)("updatedAt", &R::updatedAt)("experiences", &R::experiences)(
        "headerImageAsset", &R::headerImageAsset);
}

// Reads the same "header" object as the channel records but stores it as the logo, and takes no
// experience count.
void FeaturedObject::PopulateData(const Json& j) {
    id = json::String(j, "id");
    description = json::String(j, "description");
    keyword = json::String(j, "keyword");
    name = json::String(j, "name");
    updatedAt = json::String(j, "updatedAt");
    logoImageAsset = AssetOrEmpty(j, "header");
}

void FeaturedObject::Fields(FieldList<FeaturedObject>& f) {
    using R = FeaturedObject;
    f.Base<MenuObject>()("id", &R::id)("description", &R::description)("keyword", &R::keyword)(
        "name", &R::name)("updatedAt", &R::updatedAt)("logoImageAsset", &R::logoImageAsset);
}

void WhiteLabelChannelObject::PopulateData(const Json& j) {
    engine::Log::Info("populating fresh cool channel with: " + engine::LogExcerpt(json::Text(j)));
    id = json::String(j, "id");
    description = json::String(j, "description");
    keyword = json::String(j, "keyword");
    name = json::String(j, "name");
    updatedAt = json::String(j, "updatedAt");
    experiences = ExperienceCount(j);
    // The image is optional here, unlike in FeaturedChannelMenuObject, so a missing header can be
    // told from an empty one. The reset drops an image left by an earlier call.
    if (const Json* header = json::Object(j, "header"))
        headerImageAsset = MenuAsset::FromJson(*header);
    else
        headerImageAsset.reset();
    // -1 means the catalogue gave no number, which keeps that case apart from a real 0.
    remaining = json::Number(j, "remaining").value_or(-1);
}

void WhiteLabelChannelObject::Fields(FieldList<WhiteLabelChannelObject>& f) {
    using R = WhiteLabelChannelObject;
    f.Base<MenuObject>()("id", &R::id)("description", &R::description)("keyword", &R::keyword)(
        "name", &R::name)("updatedAt", &R::updatedAt)("experiences", &R::experiences)(
        "headerImageAsset", &R::headerImageAsset)("remaining", &R::remaining);
}

void WhiteLabelExperienceObject::PopulateData(const Json& j) {
    engine::Log::Info("populating experience with: " + engine::LogExcerpt(json::Text(j)));
    id = json::String(j, "id");
    name = json::String(j, "name");
    description = json::String(j, "description");
    channelId = json::String(j, "channelId");
    keyword = json::String(j, "keyword");
    updatedAt = json::String(j, "updatedAt");
    const Json* zorv = json::Object(j, "zorv");
    // The file url is read only when there is no "zorv" object, so at most one of fileUrl and
    // experienceAsset is filled from the JSON.
    fileUrl = zorv ? std::string() : json::NestedString(j, "file", "url");
    completed = json::Bool(j, "completed");
    // Set to true whatever the JSON says; code that restricts access has to change it after this
    // call.
    isAccessible = true;
    experienceType = json::String(j, "type");
    // Left empty when "zorv" is absent, in which case fileUrl may hold the address instead.
    experienceAsset = zorv ? ExperienceAsset::FromJson(*zorv) : ExperienceAsset{};
    thumbnail = AssetOrEmpty(j, "thumbnail");
    streamInfo = StreamOf(j);
}

// Covers channelName and isAccessible too, so values given to them after PopulateData are part of
// the field list.
void WhiteLabelExperienceObject::Fields(FieldList<WhiteLabelExperienceObject>& f) {
    using R = WhiteLabelExperienceObject;
    f.Base<MenuObject>()("id", &R::id)("name", &R::name)("description", &R::description)(
        "channelId", &R::channelId)("keyword", &R::keyword)("channelName", &R::channelName)(
        "updatedAt", &R::updatedAt)("fileUrl", &R::fileUrl)("completed", &R::completed)(
        "isAccessible", &R::isAccessible)("experienceType", &R::experienceType)(
        "experienceAsset", &R::experienceAsset)("thumbnail", &R::thumbnail)("streamInfo",
                                                                            &R::streamInfo);
}

}  // namespace velmora
