// The older scanner path: the URL check of scanned texts and the hand-over of a code to the
// menu scene through the stored settings.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/settings/StoredSettings.h"
#include "menus/ScanMenuManager.h"
#include "menus/UtilityQR.h"
#include "spine/SettingsKeys.h"
#include "spine/SpineState.h"

using namespace velmora;
using engine::StoredSettings;

namespace {

TEST(UtilityQR, AnyDottedWordCountsAsAUrl) {
    struct Case {
        std::string text;
        bool url;
    };
    const Case cases[] = {
        {"velmora.example", true},
        {"http://velmora.example/path?a=1", true},
        {"https://x.example", true},
        {"a.b", true},
        {"see a.b here", true},  // anywhere in the text
        {"  a.b  ", true},       // the untrimmed text is searched
        {"my-site.co_uk", true},
        {"brand.exp", true},  // a keyword code reads as one too
        {"ABC123", false},
        {"a.", false},
        {".b", false},
        {"a . b", false},
        {"...", false},
        {"", false},
        {"   ", false},
        {"\t\n", false},
        {"http://", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtilityQR::CheckIsUrlFormat(c.text), c.url) << '"' << c.text << '"';
        // The hand-made match agrees with the pattern itself on these texts.
        EXPECT_EQ(UtilityQR::CheckIsFormat(UtilityQR::kUrlPattern, c.text), c.url)
            << '"' << c.text << '"';
    }
}

TEST(UtilityQR, LettersOfAnyScriptAreWordCharactersAndLongTextsAreCheap) {
    EXPECT_TRUE(UtilityQR::CheckIsUrlFormat("caf\xc3\xa9.fr"));
    EXPECT_TRUE(UtilityQR::CheckIsUrlFormat("\xc3\xa9.\xc3\xa9"));
    // The longest QR text without and with a dot at its very end.
    std::string big(7089, 'a');
    EXPECT_FALSE(UtilityQR::CheckIsUrlFormat(big));
    big += ".b";
    EXPECT_TRUE(UtilityQR::CheckIsUrlFormat(big));
}

TEST(UtilityQR, APatternThatDoesNotCompileMatchesNothing) {
    EXPECT_FALSE(UtilityQR::CheckIsFormat("(unclosed", "unclosed"));
    EXPECT_TRUE(UtilityQR::CheckIsFormat("b+", "abbb"));
    EXPECT_FALSE(UtilityQR::CheckIsFormat("b+", " "));
}

class ScanMenuManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSpineState();
        eng.RegisterScene(0, "staging", [](engine::Scene&) {});
        eng.RegisterScene(1, "scanner", [this](engine::Scene&) {
            manager = engine::GameObject::Create("ScanMenu")->AddComponent<ScanMenuManager>();
        });
        eng.Start(1);
        eng.RunFrames(1);
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override { ResetSpineState(); }
    std::string SceneName() const {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    engine::Engine eng;
    ScanMenuManager* manager = nullptr;
};

TEST_F(ScanMenuManagerTest, ACodeIsStoredForTheMenuSceneWhichIsLoadedThroughStaging) {
    manager->OnCode("brand.exp");
    eng.RunFrames(1);
    EXPECT_EQ(StoredSettings::GetString(keys::CodeToLoad), "brand.exp");
    EXPECT_EQ(StoredSettings::GetString(keys::NextAction), "loadExperience");
    EXPECT_TRUE(StoredSettings::HasKey(keys::Staging_NextScene));
    EXPECT_EQ(StoredSettings::GetInt(keys::Staging_NextScene), 0) << "the menu scene";
    EXPECT_EQ(SceneName(), "staging");
}

TEST_F(ScanMenuManagerTest, TheButtonsNameTheMenuToOpen) {
    struct Case {
        const char* message;
        const char* action;
    };
    const Case cases[] = {{"OnButton_Channels", "homeMenu"},
                          {"OnButton_Gallery", "channelMenu"},
                          {"OnButton_Code", "codeMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(StoredSettings::DeleteKey(keys::NextAction));
        ASSERT_TRUE(manager->ReceiveMessage(c.message, {}));
        EXPECT_EQ(StoredSettings::GetString(keys::NextAction), c.action);
        EXPECT_FALSE(StoredSettings::HasKey(keys::CodeToLoad));
    }
}

}  // namespace
