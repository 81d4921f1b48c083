#pragma once
// The menu data holders: what a browsing menu shows, as lists of catalogue records. The
// white-label records are those of the white-label home and channel page.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "backend/CatalogueRecords.h"
#include "backend/MenuAsset.h"

namespace velmora {

class MenuData {
  public:
    using DateTime = std::chrono::system_clock::time_point;
    virtual ~MenuData() = default;

    // "YYYY-MM-DD HH:MM:SS" in UTC, whole seconds; GetDateTime reads that form back and
    // returns nothing for any other text.
    [[nodiscard]] static std::string GetDateTimeString(DateTime dateTime);
    [[nodiscard]] static std::optional<DateTime> GetDateTime(const std::string& text);
};

class HomeMenuData : public MenuData {
  public:
    std::vector<FeaturedObject> features;
    std::vector<FeaturedChannelMenuObject> channels;
};

class MyChannelsMenuData : public MenuData {
  public:
    std::vector<FeaturedChannelMenuObject> channels;
};

class FavoritesMenuData : public MenuData {
  public:
    std::vector<ExperienceMenuObject> experiences;
};

class ExperiencesSearchData : public MenuData {
  public:
    std::vector<ExperienceMenuObject> experiences;
};

class ChannelsSearchData : public MenuData {
  public:
    std::vector<FeaturedChannelMenuObject> channels;
};

class ChannelPageMenuData : public MenuData {
  public:
    std::string id, channelName, description;
    MenuAsset headerImage, logoImage;
    std::vector<ExperienceMenuObject> experiences;
};

class WhiteLabelChannelPageMenuData : public MenuData {
  public:
    std::string id, channelName, description;
    MenuAsset headerImage, logoImage;
    std::vector<WhiteLabelExperienceObject> experiences;
};

class WhiteLabelHomeMenuData : public MenuData {
  public:
    std::vector<WhiteLabelExperienceObject> features;
    std::vector<WhiteLabelChannelObject> channels;
};

}  // namespace velmora
