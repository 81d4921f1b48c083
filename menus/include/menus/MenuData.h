#pragma once
// The menu data holders: what a browsing menu shows, as lists of catalogue records. The
// white-label records are those of the white-label home and channel page.
//
// A holder's JSON form (its fields in declaration order, the records in their cached form) is
// what a data-driven menu writes to its cache file and reads back.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/CatalogueRecords.h"
#include "backend/MenuAsset.h"
#include "engine/core/Result.h"
#include "engine/serialize/Serialize.h"

namespace velmora {

class MenuData {
  public:
    using DateTime = std::chrono::system_clock::time_point;
    virtual ~MenuData() = default;

    // "YYYY-MM-DD HH:MM:SS" in UTC, whole seconds; GetDateTime reads that form back and
    // returns nothing for any other text.
    [[nodiscard]] static std::string GetDateTimeString(DateTime dateTime);
    [[nodiscard]] static std::optional<DateTime> GetDateTime(const std::string& text);

    // The JSON form of the holder; fails only when a record cannot be written.
    [[nodiscard]] virtual engine::Result<engine::serialize::Json> ToJson() const;
    // Replaces the holder's content with the JSON form in `text`. A text that is not JSON, or
    // whose values have the wrong kinds, fails and leaves the holder as it was.
    virtual engine::Result<void> FromJson(std::string_view text);

    static void Fields(engine::serialize::FieldList<MenuData>&) {}
};

// The two JSON operations of a holder, written once for every kind.
template <class Derived>
class MenuDataOf : public MenuData {
  public:
    [[nodiscard]] engine::Result<engine::serialize::Json> ToJson() const override {
        engine::serialize::Json out;
        if (auto r = engine::serialize::Write(static_cast<const Derived&>(*this), out); !r)
            return r.failure();
        return out;
    }
    engine::Result<void> FromJson(std::string_view text) override {
        engine::serialize::Json j;
        if (auto r = engine::serialize::ParseJson(text, j); !r) return r;
        Derived fresh;
        if (auto r = engine::serialize::Read(j, fresh); !r) return r;
        static_cast<Derived&>(*this) = std::move(fresh);
        return engine::Ok();
    }
};

class HomeMenuData : public MenuDataOf<HomeMenuData> {
  public:
    std::vector<FeaturedObject> features;
    std::vector<FeaturedChannelMenuObject> channels;

    static void Fields(engine::serialize::FieldList<HomeMenuData>& f) {
        f.Base<MenuData>()("features", &HomeMenuData::features)("channels",
                                                                &HomeMenuData::channels);
    }
};

class MyChannelsMenuData : public MenuDataOf<MyChannelsMenuData> {
  public:
    std::vector<FeaturedChannelMenuObject> channels;

    static void Fields(engine::serialize::FieldList<MyChannelsMenuData>& f) {
        f.Base<MenuData>()("channels", &MyChannelsMenuData::channels);
    }
};

class FavoritesMenuData : public MenuDataOf<FavoritesMenuData> {
  public:
    std::vector<ExperienceMenuObject> experiences;

    static void Fields(engine::serialize::FieldList<FavoritesMenuData>& f) {
        f.Base<MenuData>()("experiences", &FavoritesMenuData::experiences);
    }
};

class ExperiencesSearchData : public MenuDataOf<ExperiencesSearchData> {
  public:
    std::vector<ExperienceMenuObject> experiences;

    static void Fields(engine::serialize::FieldList<ExperiencesSearchData>& f) {
        f.Base<MenuData>()("experiences", &ExperiencesSearchData::experiences);
    }
};

class ChannelsSearchData : public MenuDataOf<ChannelsSearchData> {
  public:
    std::vector<FeaturedChannelMenuObject> channels;

    static void Fields(engine::serialize::FieldList<ChannelsSearchData>& f) {
        f.Base<MenuData>()("channels", &ChannelsSearchData::channels);
    }
};

class ChannelPageMenuData : public MenuDataOf<ChannelPageMenuData> {
  public:
    std::string id, channelName, description;
    MenuAsset headerImage, logoImage;
    std::vector<ExperienceMenuObject> experiences;

    static void Fields(engine::serialize::FieldList<ChannelPageMenuData>& f) {
        f.Base<MenuData>()("id", &ChannelPageMenuData::id)("channelName",
                                                           &ChannelPageMenuData::channelName)(
            "description", &ChannelPageMenuData::description)("headerImage",
                                                              &ChannelPageMenuData::headerImage)(
            "logoImage", &ChannelPageMenuData::logoImage)("experiences",
                                                          &ChannelPageMenuData::experiences);
    }
};

class WhiteLabelChannelPageMenuData : public MenuDataOf<WhiteLabelChannelPageMenuData> {
  public:
    std::string id, channelName, description;
    MenuAsset headerImage, logoImage;
    std::vector<WhiteLabelExperienceObject> experiences;

    static void Fields(engine::serialize::FieldList<WhiteLabelChannelPageMenuData>& f) {
        f.Base<MenuData>()("id", &WhiteLabelChannelPageMenuData::id)(
            "channelName", &WhiteLabelChannelPageMenuData::channelName)(
            "description", &WhiteLabelChannelPageMenuData::description)(
            "headerImage", &WhiteLabelChannelPageMenuData::headerImage)(
            "logoImage", &WhiteLabelChannelPageMenuData::logoImage)(
            "experiences", &WhiteLabelChannelPageMenuData::experiences);
    }
};

class WhiteLabelHomeMenuData : public MenuDataOf<WhiteLabelHomeMenuData> {
  public:
    std::vector<WhiteLabelExperienceObject> features;
    std::vector<WhiteLabelChannelObject> channels;

    static void Fields(engine::serialize::FieldList<WhiteLabelHomeMenuData>& f) {
        f.Base<MenuData>()("features", &WhiteLabelHomeMenuData::features)(
            "channels", &WhiteLabelHomeMenuData::channels);
    }
};

}  // namespace velmora
