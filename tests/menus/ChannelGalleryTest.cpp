// The legacy channel gallery of the panel menu: built from a brand reached by keyword, with a
// delete button for the items whose bundle is on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "core/Velm.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Texture2D.h"
#include "engine/settings/StoredSettings.h"
#include "menus/ChannelGallery.h"
#include "menus/MenuManager.h"
#include "menus/ScreensState.h"
#include "spine/AppManager.h"
#include "storage/FileManager.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using velmora::ChannelGallery;
using velmora::ExperienceButton;
using velmora::MenuManager;

// Each test boots the menu scene against a local fake backend. The server is declared before the
// scene, and members are destroyed in reverse order, so the server outlives the objects that send
// requests to it.
struct Gallery : ::testing::Test {
    testsupport::FakeBackend server;
    menutest::MenuScene scene;
    MenuManager* manager = nullptr;
    velmora::Velm* velm = nullptr;

    void SetUp() override {
        auto& s = velmora::BackendBuildSettings::Current();
        // Both addresses lead to the same prod/ routes. ArcClient::production is set only after
        // the boot, so whichever address is picked until then still meets the same fake answers.
        s.productionApi = server.Url("prod/");
        s.developmentApi = server.Url("prod/");
        ASSERT_TRUE(engine::StoredSettings::SetInt("HasSeenTutorial1", 1));
        // Every load of the menu scene builds the panel menu again, as the scene does.
        scene.Boot(false, [this](menutest::SceneParts& p) {
            // The builder can run more than once in a test, so an AppManager is created only when
            // no instance exists. The fixture's manager and velm pointers, by contrast, are
            // replaced at every build, and pointers taken from an earlier build must not be used
            // afterwards.
            if (!velmora::AppManager::Instance())
                GameObject::Create("AppManager")->AddComponent<velmora::AppManager>();
            manager = &velmora::BuildMenuManager(screentest::SafeArea(p));
            velm = GameObject::Create("_main")->AddComponent<velmora::Velm>();
            // The instance is static, so it has to be set at each build; otherwise it would keep
            // naming the controller of the previous one.
            velmora::Velm::SetInstance(velm);
            velm->menuMgr = manager;
        });
        scene.Settle();
        velmora::ArcClient::production = true;
        ServePictures();
    }
    void TearDown() override {
        // The build settings are static and would carry this server's addresses into the next
        // test.
        velmora::BackendBuildSettings::Current() = {};
        velmora::ResetScreensState();
    }
    // Any picture path answers with a 4 x 2 PNG, and missing.png is the one exception with a 404.
    // The odd size lets a test recognise the decoded picture in the log.
    void ServePictures() {
        engine::Texture2D picture(4, 2);
        const auto png = engine::ImageConversion::EncodeToPNG(picture);
        testsupport::FakeResponse answer;
        answer.body = std::string(png.begin(), png.end());
        answer.contentType = "image/png";
        server.Serve("pictures/*", answer);
        server.ServeError("pictures/missing.png", 404, "no");
    }
    // The brand "harbour" with two items; the channel record names the header.
    void ServeBrand(bool channelAnswers = true) {
        // The keyword gives only the id b7, which then names both the brand and the channel
        // record. With channelAnswers false the channel record answers 500 while the brand still
        // arrives.
        server.ServeJson("prod/keywords/harbour", R"({"id":"b7"})");
        server.ServeJson("prod/brands/b7", BrandJson());
        if (channelAnswers)
            server.ServeJson("prod/channels/b7", R"({"id":"b7","header":{"url":")" +
                                                     server.Url("pictures/h.png") + R"("}})");
        else
            server.ServeError("prod/channels/b7", 500, "down");
    }
    // The text depends only on the server's address, so a second call gives the same string and a
    // test can compare it with what the controller stored. The second item points at the picture
    // that answers 404.
    std::string BrandJson() const {
        return R"({"id":"b7","name":"Harbour","description":"Boats and piers","keyword":"harbour",)"
               R"("logo":{"url":")" +
               server.Url("pictures/logo.png") +
               R"("},"galleryItems":[)"
               R"({"zorv":{"id":"e1","name":"Lighthouse","url":"z1"},"thumbnail":{"url":")" +
               server.Url("pictures/t1.png") +
               R"("}},)"
               R"({"zorv":{"id":"e2","name":"Ferry","url":"z2"},"thumbnail":{"url":")" +
               server.Url("pictures/missing.png") + R"("}}]})";
    }
    // Gives false when the panel does not become current before the stepping gives up. Tests that
    // look at pictures or press buttons run two more frames first.
    bool OpenHarbour() {
        manager->OnChangeChannel("harbour");
        return testsupport::StepUntil(scene.eng(), [&] {
            return manager->CurrentPanel() == MenuManager::kChannelGalleryPanel;
        });
    }
    ChannelGallery& gallery() { return *manager->channelGallery.get(); }
    // The buttons are searched for anew at each call, so after a rebuild the result holds the new
    // ones. Vectors kept from before the rebuild do not.
    std::vector<ExperienceButton*> Buttons() {
        return gallery().scrollContentRT->gameObject()->GetComponentsInChildren<ExperienceButton>();
    }
    void PutBundleOnDisk(const std::string& id) {
        const std::string file = velmora::FileManager::GetFilePath(id);
        fs::create_directories(fs::path(file).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when the helper returns.
        std::ofstream(file) << "bundle";
    }
};

TEST_F(Gallery, ABrandBuildsOneButtonPerItemWithItsPictures) {
    ServeBrand();
    // Written before the gallery opens, so the file is already there when the buttons are built.
    PutBundleOnDisk("e1");
    engine::LogCapture log;
    ASSERT_TRUE(OpenHarbour());
    scene.eng().RunFrames(2);

    EXPECT_EQ(gallery().titleText->text(), "Harbour");
    EXPECT_EQ(gallery().aboutCopy->text(), "Boats and piers");
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->buttonText->text(), "Lighthouse");
    EXPECT_EQ(buttons[1]->buttonText->text(), "Ferry");
    EXPECT_EQ(buttons[0]->channelTitle->text(), "Harbour");
    // Only the item on disk can be deleted.
    EXPECT_TRUE(buttons[0]->deleteButton->gameObject()->activeSelf());
    EXPECT_TRUE(buttons[0]->deleteButton->interactable);
    EXPECT_FALSE(buttons[1]->deleteButton->gameObject()->activeSelf());
    EXPECT_FALSE(buttons[1]->deleteButton->interactable);
    // Pictures: the header from the channel record, the logo on every item, the thumbnails in
    // order, a missing one only logged.
    ASSERT_NE(gallery().headerImage->activeSprite(), nullptr);
    EXPECT_EQ(gallery().headerImage->activeSprite()->pivot(), engine::Vector2(0, 0));
    EXPECT_NE(buttons[0]->logoImage->activeSprite(), nullptr);
    EXPECT_NE(buttons[0]->buttonImage->activeSprite(), nullptr);
    EXPECT_EQ(buttons[1]->buttonImage->activeSprite(), nullptr);
    EXPECT_TRUE(log.Contains("Downloading logo for " + server.Url("pictures/logo.png")));
    // 4x2 is the size ServePictures encoded, so this line shows that the picture was decoded and
    // not merely received.
    EXPECT_TRUE(log.Contains("Got image for thing . 4x2"));
    EXPECT_TRUE(log.Contains("Channel experience: Lighthouse"));
    EXPECT_TRUE(log.Contains("Downloading thumb for Lighthouse: " + server.Url("pictures/t1.png")));
    EXPECT_TRUE(log.Contains("Got image for Lighthouse. 4x2"));
    EXPECT_TRUE(log.ContainsSubstring("Error loading image (maybe no image): "));
    // The bar still aims for full although one of the thumbnails failed.
    EXPECT_FLOAT_EQ(manager->loadingBar->targetProgress(), 1);
    // The controller keeps the channel for the panel path's loads.
    EXPECT_EQ(velmora::Velm::currentChannelJson, BrandJson());
    // The brand is kept in two forms: the text as it was received, and the item list parsed from
    // it.
    ASSERT_NE(velm->currentChannelItems, nullptr);
    ASSERT_EQ(velm->currentChannelItems->experiences.size(), 2u);
    EXPECT_EQ(velm->currentChannelItems->experiences[0].id, "e1");
    EXPECT_EQ(manager->menuToReturnTo, MenuManager::kChannelGalleryPanel);
    // The list starts at the divider.
    const auto* list = gallery().sizeGallery.get();
    const auto* divider = list->divider.get();
    // The two top edges are compared in canvas space, so the check does not depend on which parent
    // each rect has.
    EXPECT_NEAR(engine::RectOf(list)->canvasRect().yMax(), divider->canvasRect().yMax(), 0.01);
}

TEST_F(Gallery, AFailedChannelRequestStillBuildsTheGalleryWithoutHeader) {
    ServeBrand(false);
    ASSERT_TRUE(OpenHarbour());
    EXPECT_EQ(gallery().headerImage->activeSprite(), nullptr);
    // The header address comes from the channel record alone, so the failed request leaves it
    // empty while the two items still come from the brand.
    EXPECT_EQ(gallery().currentChannelData.headerUrl, "");
    EXPECT_EQ(Buttons().size(), 2u);
}

TEST_F(Gallery, TappingAnItemLoadsItThroughThePanelMenu) {
    ServeBrand();
    ASSERT_TRUE(OpenHarbour());
    scene.eng().RunFrames(2);
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    engine::LogCapture log;
    // The capture above starts only now, so it holds what this press logs and nothing from the
    // opening.
    ASSERT_TRUE(buttons[1]->selectButton->Press());
    // The panel path looks the item up in the channel the gallery stored.
    EXPECT_FALSE(log.ContainsSubstring("Couldn't find channel item with id"));
    EXPECT_EQ(manager->CurrentPanel(), velmora::PanelPresenter::kLoadingPanel);
}

TEST_F(Gallery, DeletingACachedItemRemovesItsFolderAndItsButtonAfterTheRebuild) {
    ServeBrand();
    PutBundleOnDisk("e1");
    ASSERT_TRUE(OpenHarbour());
    scene.eng().RunFrames(2);
    // The path is taken before the deletion, and it is the bundle's folder that must go, not just
    // the file in it.
    const std::string folder = fs::path(velmora::FileManager::GetFilePath("e1")).parent_path();
    ASSERT_TRUE(fs::exists(folder));
    ASSERT_TRUE(Buttons()[0]->deleteButton->Press());
    EXPECT_FALSE(fs::exists(folder));
    // Deleting leaves for the menus, which are built again.
    ASSERT_TRUE(testsupport::StepUntil(
        scene.eng(), [] { return engine::SceneManager::GetActiveScene()->name() == "staging"; }));
    // The test loads the menu scene itself. That runs the builder from SetUp again, so manager,
    // and with it OpenHarbour and Buttons below, refer to the rebuilt menu.
    engine::SceneManager::LoadScene(1);
    scene.Settle();
    ASSERT_TRUE(OpenHarbour());
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    // The brand still lists both items. What has gone is the delete button of the first, since its
    // bundle is no longer on disk.
    EXPECT_FALSE(buttons[0]->deleteButton->gameObject()->activeSelf());
}

}  // namespace
