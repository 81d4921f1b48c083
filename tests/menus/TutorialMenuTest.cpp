/*
 * Walks the real tutorial screen inside the menu scene, by taps on its button or by calling its
 * handler. Each continue moves one page on, and the one on the last page stores that the tutorial
 * was seen and opens the featured channels. The tests read the number of pages from the screen, so
 * pages can be added without changing them, but some need at least two or three.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/settings/StoredSettings.h"
#include "menus/TutorialMenu.h"

namespace {

using engine::GameObject;

using engine::StoredSettings;
using screentest::Shows;
using velmora::TutorialMenu;

constexpr const char* kContinue = "MenuCanvas/SafeArea/TutorialMenu/ContinueButton";

struct Tutorial : ::testing::Test {
    menutest::MenuScene scene;
    TutorialMenu* tutorial = nullptr;

    // The real screen is put in while the scene is being set up, so it is already in place when
    // the director picks its first menu. Settings that influence the start must be stored before
    // this call.
    void Boot() {
        scene.Boot(false, [this](menutest::SceneParts& p) {
            tutorial =
                &screentest::Replace(p, p.director->tutorialMenu, velmora::BuildTutorialMenu);
        });
        scene.Settle();
    }
};

TEST_F(Tutorial, AFreshStartShowsTheFirstPageAndContinueWalksEveryPageOnce) {
    Boot();
    ASSERT_EQ(scene.current(), "tutorialMenu");
    ASSERT_GE(tutorial->tutorialSets.size(), 2u);
    const auto& sets = tutorial->tutorialSets;
    for (size_t page = 0; page < sets.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(Shows(sets[page].headerText));
        EXPECT_TRUE(Shows(sets[page].bodyText));
        for (size_t d = 0; d < tutorial->dotImages.size(); ++d) {
            // Only the opacity of the dots is compared: the dot of the current page has the active
            // colour's alpha, the others the inactive one's.
            engine::Color want = d == page ? tutorial->activeDotColor : tutorial->inactiveDotColor;
            EXPECT_EQ(tutorial->dotImages[d]->color.a, want.a) << "dot " << d;
        }
        // Checked before each tap, the last page's included: only continuing from that page may
        // store the key.
        EXPECT_FALSE(StoredSettings::HasKey("HasSeenTutorial1"));
        screentest::Tap(scene.eng(), kContinue);
        scene.Settle();
    }
    EXPECT_EQ(StoredSettings::GetInt("HasSeenTutorial1"), 1);
    EXPECT_EQ(scene.current(), "featuredChannelsMenu");
    EXPECT_EQ(tutorial->dotImages.size(), sets.size());
}

TEST_F(Tutorial, APageShowsItsPictureAndAPageWithoutOneShowsNoImage) {
    Boot();
    ASSERT_GE(tutorial->tutorialSets.size(), 3u);
    auto created = engine::Sprite::Create(std::make_shared<engine::Texture2D>(8, 8),
                                          engine::Rect(0, 0, 8, 8), {0.5f, 0.5f});
    ASSERT_TRUE(created) << created.error();
    std::shared_ptr<engine::Sprite> sprite = *created;
    // None, picture, none: this covers the picture appearing and also disappearing again, so a
    // sprite left from the page before would be noticed.
    tutorial->tutorialSets[0].imageSprite = nullptr;
    tutorial->tutorialSets[1].imageSprite = sprite;
    tutorial->tutorialSets[2].imageSprite = nullptr;
    const bool shown[] = {false, true, false};
    // The first page was already drawn with its old content, so it has to be shown again to pick
    // up the change.
    tutorial->ShowTutorial(0);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        engine::Image* image = tutorial->graphicImage.get();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->isActiveAndEnabled(), shown[page]);
        EXPECT_EQ(image->sprite, tutorial->tutorialSets[static_cast<size_t>(page)].imageSprite);
        tutorial->OnButton_ContinueTutorial();
    }
}

TEST_F(Tutorial, FinishingInWhiteLabelModeShowsThePublicFeaturedMenu) {
    // Stored before Boot, because the director is already in white label mode when Boot returns.
    ASSERT_TRUE(StoredSettings::SetString("auth_token", "tok"));
    ASSERT_TRUE(StoredSettings::SetString("brand_id", "b1"));
    Boot();
    ASSERT_TRUE(scene.director().whiteLabelMode);
    ASSERT_EQ(scene.current(), "tutorialMenu");
    for (size_t i = 0; i < tutorial->tutorialSets.size(); ++i)
        tutorial->OnButton_ContinueTutorial();
    scene.Settle();
    EXPECT_EQ(scene.current(), "featuredChannelsMenu");
    EXPECT_EQ(StoredSettings::GetInt("HasSeenTutorial1"), 1);
}

TEST_F(Tutorial, ShowingItAgainStartsAtTheFirstPage) {
    Boot();
    tutorial->OnButton_ContinueTutorial();
    ASSERT_EQ(tutorial->currentTutorial(), 1);
    // Leaves from the second page by way of another menu, so the return is a real showing and must
    // start again at 0.
    scene.director().ChangeMenu(scene.director().aboutMenu.get());
    scene.Settle();
    scene.director().ChangeMenu(tutorial);
    scene.Settle();
    EXPECT_EQ(tutorial->currentTutorial(), 0);
    EXPECT_TRUE(Shows(tutorial->tutorialSets[0].headerText));
}

}  // namespace
