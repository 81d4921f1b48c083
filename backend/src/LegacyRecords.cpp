/*
 * Flattens nested catalogue JSON into records of plain strings. A missing or wrongly typed member
 * leaves its field empty, so a partial item still yields a record and callers must check the
 * fields they need.
 */
#include "backend/LegacyRecords.h"

namespace velmora {

ChannelGalleryChannelData::Experience ChannelGalleryChannelData::Experience::FromGalleryItem(
    const Json& item) {
    Experience e;
    e.id = json::NestedString(item, "zorv", "id");
    e.title = json::NestedString(item, "zorv", "name");
    e.zorvUrl = json::NestedString(item, "zorv", "url");
    e.imageUrl = json::NestedString(item, "thumbnail", "url");
    // The whole item is kept as text, so members not copied above stay available.
    e.json = json::Text(item);
    return e;
}

MenuManagerFeaturedChannelsData::Channel MenuManagerFeaturedChannelsData::Channel::FromJson(
    const Json& channel) {
    Channel c;
    c.channelName = json::String(channel, "name");
    c.channelId = json::String(channel, "id");
    c.channelKeyword = json::String(channel, "keyword");
    c.logoUrl = json::NestedString(channel, "logo", "url");
    c.headerUrl = json::NestedString(channel, "header", "url");
    return c;
}

}  // namespace velmora
