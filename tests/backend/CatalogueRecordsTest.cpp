#include <gtest/gtest.h>

#include "backend/CatalogueRecords.h"
#include "backend/LegacyRecords.h"
#include "engine/core/Log.h"

using namespace velmora;

namespace {

Json J(const char* text) {
    return Json::parse(text);
}

std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

const char* kFullExperience = R"({
  "id": "e1", "name": "Moon", "description": "A moon", "channelId": "c1", "keyword": "MOON",
  "updatedAt": "2024-01-02T03:04:05Z", "properties": {"videoUrl": "v.mp4"},
  "thumbnail": {"url": "http://t/1.png", "id": "t1", "updatedAt": "u1"},
  "zorv": {"url": "http://z/1.zorv", "id": "z1", "updatedAt": "u2", "name": "moon"},
  "streamUrl": "rtmp://s", "streamLive": true
})";

TEST(ExperienceRecord, FillsEveryFieldAndLogsTheJson) {
    engine::LogCapture log;
    ExperienceMenuObject e;
    e.channelName = "kept";
    e.PopulateData(J(kFullExperience));
    EXPECT_EQ(e.id, "e1");
    EXPECT_EQ(e.name, "Moon");
    EXPECT_EQ(e.description, "A moon");
    EXPECT_EQ(e.channelId, "c1");
    EXPECT_EQ(e.keyword, "MOON");
    EXPECT_EQ(e.channelName, "kept");
    EXPECT_EQ(e.updatedAt, "2024-01-02T03:04:05Z");
    EXPECT_EQ(e.properties["videoUrl"], "v.mp4");
    EXPECT_EQ(e.experienceAsset, (ExperienceAsset{"http://z/1.zorv", "z1", "u2"}));
    EXPECT_EQ(e.thumbnail, (MenuAsset{"http://t/1.png", "t1", "u1"}));
    ASSERT_TRUE(e.streamInfo.has_value());
    EXPECT_TRUE(e.streamInfo->live);
    EXPECT_EQ(e.streamInfo->url, "rtmp://s");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text.rfind("populating experience with: {\"id\":\"e1\"", 0), 0u);
}

TEST(ExperienceRecord, MissingKeysGiveTheirDefaults) {
    ExperienceMenuObject e;
    e.PopulateData(J(R"({"id":"e2","streamUrl":"http://live"})"));
    EXPECT_EQ(e.experienceAsset, (ExperienceAsset{"null", "null", "null"}));
    EXPECT_EQ(e.thumbnail, MenuAsset{});
    EXPECT_EQ(e.name, "");
    EXPECT_TRUE(e.properties.is_null());
    ASSERT_TRUE(e.streamInfo.has_value());
    EXPECT_FALSE(e.streamInfo->live);  // "streamUrl" without "streamLive"

    ExperienceMenuObject none;
    none.PopulateData(J(R"({"id":"e3"})"));
    EXPECT_FALSE(none.streamInfo.has_value());
}

TEST(ExperienceRecord, TheCachedFormKeepsDeclarationOrderAndLeavesOutProperties) {
    ExperienceMenuObject e;
    e.PopulateData(J(kFullExperience));
    e.channelName = "Space";
    Json out;
    ASSERT_TRUE(engine::serialize::Write(e, out));
    EXPECT_EQ(Keys(out),
              (std::vector<std::string>{"isReady", "id", "name", "description", "channelId",
                                        "keyword", "channelName", "updatedAt", "experienceAsset",
                                        "thumbnail", "streamInfo"}));
    EXPECT_EQ(Keys(out["experienceAsset"]), (std::vector<std::string>{"url", "id", "updatedAt"}));
    ExperienceMenuObject back;
    ASSERT_TRUE(engine::serialize::Read(out, back));
    EXPECT_EQ(back.channelName, "Space");
    EXPECT_EQ(back.experienceAsset, e.experienceAsset);
    EXPECT_EQ(back.streamInfo, e.streamInfo);
}

TEST(ChannelRecord, ExperienceCountPrefersTheNumberThenTheGalleryLength) {
    struct Case {
        const char* json;
        double expected;
    };
    for (const Case& c : {Case{R"({"experiences":12,"galleryItems":[{},{},{}]})", 12},
                          Case{R"({"galleryItems":[{},{},{}]})", 3}, Case{R"({})", 0},
                          Case{R"({"experiences":"12","galleryItems":[{}]})", 1},
                          Case{R"({"experiences":0,"galleryItems":[{}]})", 0}}) {
        FeaturedChannelMenuObject f;
        f.PopulateData(J(c.json));
        EXPECT_EQ(f.experiences, c.expected) << c.json;
        WhiteLabelChannelObject w;
        w.PopulateData(J(c.json));
        EXPECT_EQ(w.experiences, c.expected) << c.json;
    }
}

TEST(ChannelRecord, HeaderRemainingAndTheirLogLines) {
    engine::LogCapture log;
    const char* withHeader = R"({"id":"c1","name":"N","keyword":"K","description":"D",
        "updatedAt":"U","header":{"url":"h","id":"hid","updatedAt":"hu"},"remaining":4})";
    FeaturedChannelMenuObject f;
    f.PopulateData(J(withHeader));
    EXPECT_EQ(f.headerImageAsset, (MenuAsset{"h", "hid", "hu"}));
    EXPECT_EQ(f.name, "N");
    WhiteLabelChannelObject w;
    w.PopulateData(J(withHeader));
    EXPECT_EQ(w.remaining, 4);
    EXPECT_EQ(w.headerImageAsset, (MenuAsset{"h", "hid", "hu"}));
    FeaturedObject feature;
    feature.PopulateData(J(withHeader));
    EXPECT_EQ(feature.logoImageAsset, (MenuAsset{"h", "hid", "hu"}));  // from "header"

    FeaturedChannelMenuObject bare;
    bare.PopulateData(J(R"({"id":"c2"})"));
    EXPECT_EQ(bare.headerImageAsset, MenuAsset{});
    WhiteLabelChannelObject bareWl;
    bareWl.PopulateData(J(R"({"id":"c2"})"));
    EXPECT_EQ(bareWl.remaining, -1);
    EXPECT_FALSE(bareWl.headerImageAsset.has_value());

    EXPECT_EQ(log.entries()[0].text.rfind("populating channel with: ", 0), 0u);
    EXPECT_EQ(log.entries()[1].text.rfind("populating fresh cool channel with: ", 0), 0u);
}

TEST(WhiteLabelExperienceRecord, FileUrlOnlyWithoutABundleAndAccessibleByDefault) {
    WhiteLabelExperienceObject plain;
    plain.PopulateData(J(R"({"id":"w1","type":"video","completed":true,
                            "file":{"url":"http://f/1.mp4"}})"));
    EXPECT_EQ(plain.fileUrl, "http://f/1.mp4");
    EXPECT_TRUE(plain.completed);
    EXPECT_TRUE(plain.isAccessible);
    EXPECT_EQ(plain.experienceType, "video");
    EXPECT_EQ(plain.experienceAsset, ExperienceAsset{});  // empty fields, not "null"

    WhiteLabelExperienceObject bundled;
    bundled.PopulateData(J(R"({"id":"w2","zorv":{"url":"z","id":"zid"},"file":{"url":"f"}})"));
    EXPECT_EQ(bundled.fileUrl, "");
    EXPECT_FALSE(bundled.completed);
    EXPECT_EQ(bundled.experienceAsset, (ExperienceAsset{"z", "zid", ""}));
}

// Outside input of any shape leaves each parser with its missing-key result.
TEST(RecordParsers, WrongShapesGiveTheMissingKeyResult) {
    for (const char* text :
         {"[]", "42", "\"text\"", "null", "true", R"({"id":5,"name":["x"],"zorv":"z",
          "thumbnail":7,"experiences":1e308,"galleryItems":{},"remaining":"3","streamLive":1,
          "header":[],"file":{"url":9},"properties":[1]})",
          R"({"experiences":-1e400})"}) {
        Json j = Json::parse(text, nullptr, false);
        ExperienceMenuObject e;
        e.PopulateData(j);
        EXPECT_EQ(e.id, "");
        EXPECT_EQ(e.experienceAsset, ExperienceAsset::Missing()) << text;
        EXPECT_EQ(e.thumbnail, MenuAsset{});
        EXPECT_TRUE(e.properties.is_null());
        FeaturedChannelMenuObject f;
        f.PopulateData(j);
        EXPECT_EQ(f.headerImageAsset, MenuAsset{});
        WhiteLabelChannelObject w;
        w.PopulateData(j);
        EXPECT_EQ(w.remaining, -1) << text;
        WhiteLabelExperienceObject x;
        x.PopulateData(j);
        EXPECT_EQ(x.fileUrl, "");
    }
    FeaturedChannelMenuObject huge;
    huge.PopulateData(J(R"({"experiences":1e308})"));
    EXPECT_EQ(huge.experiences, 1e308);
}

TEST(LegacyRecords, ChannelAndGalleryItemTakeTheirNestedKeys) {
    auto c = MenuManagerFeaturedChannelsData::Channel::FromJson(
        J(R"({"name":"N","id":"I","keyword":"K","logo":{"url":"L"}})"));
    EXPECT_EQ(c.channelName, "N");
    EXPECT_EQ(c.channelId, "I");
    EXPECT_EQ(c.channelKeyword, "K");
    EXPECT_EQ(c.logoUrl, "L");
    EXPECT_EQ(c.headerUrl, "");
    auto item = ChannelGalleryChannelData::Experience::FromGalleryItem(
        J(R"({"zorv":{"id":"z","name":"Title","url":"u"},"thumbnail":{"url":"t"}})"));
    EXPECT_EQ(item.id, "z");
    EXPECT_EQ(item.title, "Title");
    EXPECT_EQ(item.zorvUrl, "u");
    EXPECT_EQ(item.imageUrl, "t");
    EXPECT_EQ(item.json, R"({"zorv":{"id":"z","name":"Title","url":"u"},"thumbnail":{"url":"t"}})");
}

}  // namespace

#include "backend/WhiteLabelInfo.h"

namespace {

TEST(WhiteLabelSkin, DefaultsAreGreenWhiteBlueWhite) {
    velmora::WhiteLabelInfo skin;
    EXPECT_EQ(skin.color1, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(skin.color2, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(skin.color3, engine::Color(0, 0, 1, 1));
    EXPECT_EQ(skin.color4, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(skin.splashImage, nullptr);
}

}  // namespace
