#pragma once
// Records of the legacy panel menus. The menu classes that own them alias these types
// (`ChannelGallery::ChannelData`, `MenuManager::FeaturedChannelsData`).
#include <string>
#include <vector>

#include "backend/JsonRead.h"
#include "engine/serialize/Serialize.h"

namespace velmora {

struct ChannelGalleryChannelData {
    struct Experience {
        std::string id;
        std::string title;
        std::string zorvUrl;
        std::string imageUrl;
        std::string json;  // the item's JSON text

        // From a gallery item: "zorv" gives id, title ("name") and zorvUrl ("url"),
        // "thumbnail"."url" the image.
        static Experience FromGalleryItem(const Json& item);

        static void Fields(engine::serialize::FieldList<Experience>& f) {
            f("id", &Experience::id)("title", &Experience::title)("zorvUrl", &Experience::zorvUrl)(
                "imageUrl", &Experience::imageUrl)("json", &Experience::json);
        }
    };

    std::vector<Experience> experiences;
    std::string channelKeyword;
    std::string channelId;
    std::string channelName;
    std::string headerUrl;
    std::string logoUrl;
    std::string description;

    static void Fields(engine::serialize::FieldList<ChannelGalleryChannelData>& f) {
        using R = ChannelGalleryChannelData;
        f("experiences", &R::experiences)("channelKeyword", &R::channelKeyword)(
            "channelId", &R::channelId)("channelName", &R::channelName)("headerUrl", &R::headerUrl)(
            "logoUrl", &R::logoUrl)("description", &R::description);
    }
};

struct MenuManagerFeaturedChannelsData {
    struct Channel {
        std::string channelName;     // "name"
        std::string channelId;       // "id"
        std::string channelKeyword;  // "keyword"
        std::string logoUrl;         // "logo"."url", or empty
        std::string headerUrl;       // "header"."url", or empty

        static Channel FromJson(const Json& channel);

        static void Fields(engine::serialize::FieldList<Channel>& f) {
            f("channelName", &Channel::channelName)("channelId", &Channel::channelId)(
                "channelKeyword", &Channel::channelKeyword)("logoUrl", &Channel::logoUrl)(
                "headerUrl", &Channel::headerUrl);
        }
    };

    std::vector<Channel> channels;

    static void Fields(engine::serialize::FieldList<MenuManagerFeaturedChannelsData>& f) {
        f("channels", &MenuManagerFeaturedChannelsData::channels);
    }
};

}  // namespace velmora
